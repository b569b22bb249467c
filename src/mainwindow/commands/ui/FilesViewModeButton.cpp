/*
 * Turns the view-mode command into a split button with a menu and keeps the thumbnail-size control
 * beside it in the toolbar. The constructor builds both and then calls ToolbarGroupsChanged, which
 * has to run again after the toolbar is rearranged, because the control's place depends on the
 * button's. The sort menu arrives later through AddSortMenu, and its icon is brought up to date
 * whenever the button's menu opens.
 */
#include "mainwindow/commands/ui/FilesViewModeButton.h"

#include "common/text/Translation.h"
#include "common/ui/ImageListIcon.h"
#include "mainwindow/filelist/ui/FileListPanel.h"
#include "mainwindow/context/ui/PanelContext.h"

#include <QAction>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <QWidgetAction>

namespace quorvel {

namespace {

// Images of the 16-pixel primary list.
constexpr int kReportImage = 92;
constexpr int kThumbnailImage = 93;
constexpr int kSortAscendingImage = 50;
constexpr int kSortDescendingImage = 168;

}  // namespace

TFilesViewModeButton::TFilesViewModeButton(TPanelContext &context, QToolBar &toolbar,
                                           TToolbarImage toolbarImage)
    : QObject(&toolbar), FContext(context), FToolbar(toolbar), FToolbarImage(std::move(toolbarImage)) {
  QAction *viewMode = context.Action(QStringLiteral("acFilesViewMode"));
  FMenu = new QMenu(context.Window().Widget());
  FMenu->setObjectName(QStringLiteral("subTBFilesViewMode"));
  context.Commands().AddMenu(FMenu);
  QAction *report = context.Action(QStringLiteral("acFilesViewReport"));
  QAction *thumbs = context.Action(QStringLiteral("acFilesViewThumbnails"));
  report->setIcon(ImageListIcon(FToolbarImage, kReportImage));
  thumbs->setIcon(ImageListIcon(FToolbarImage, kThumbnailImage));
  FMenu->addAction(report);
  FMenu->addAction(thumbs);
  FMenu->addSeparator();
  FMenu->addAction(context.Action(QStringLiteral("acFilesSetColumnsAndCaptions")));
  FMenu->addAction(context.Action(QStringLiteral("acFilesShowHint")));
  connect(FMenu, &QMenu::aboutToShow, this, [this] { UpdateSortImage(); });
  viewMode->setMenu(FMenu);
  viewMode->setVisible(true);

  // The list's own size controls move into the toolbar.
  FSizeControl = new QWidgetAction(&context.FileList());
  FSizeControl->setObjectName(QStringLiteral("tbctrlThumbsSizes"));
  // The caption the toolbar's settings list it by.
  FSizeControl->setText(TranslateText(QStringLiteral("Thumbnail Size")));
  // The action takes ownership of the size controls and deletes them with itself.
  FSizeControl->setDefaultWidget(context.FileList().ThumbnailControls());
  const QList<QAction *> items = toolbar.actions();
  const qsizetype at = items.indexOf(viewMode);
  // indexOf gives -1 when the button is not in the toolbar. In that case, and when the button
  // stands last, the null position appends the control at the end.
  toolbar.insertAction(at >= 0 && at + 1 < items.size() ? items[at + 1] : nullptr, FSizeControl);
  context.FileList().OnThumbnailControlsShown = [this](bool) { UpdateSizeControl(); };
  ToolbarGroupsChanged();
}

// The first menu given is kept; null or a second menu is ignored, so the entry cannot appear
// twice.
void TFilesViewModeButton::AddSortMenu(QMenu *sort) {
  if (!sort || FSort) return;
  FSort = sort;
  FMenu->addSeparator();
  FMenu->addMenu(sort);
  UpdateSortImage();
}

void TFilesViewModeButton::ToolbarGroupsChanged() {
  QAction *viewMode = FContext.Action(QStringLiteral("acFilesViewMode"));
  // The pointer turns null when the list, the action's parent, is destroyed.
  if (!FSizeControl) return;
  // A control the user hid in the toolbar's settings stays out.
  const bool shown = FToolbar.actions().contains(FSizeControl);
  // Taken out before the button's index is looked up: if the control already stood right behind
  // the button, items[at + 1] would be the control itself, which cannot serve as its own insert
  // position. Without the button in the toolbar the control is not put back.
  FToolbar.removeAction(FSizeControl);
  const QList<QAction *> items = FToolbar.actions();
  const qsizetype at = items.indexOf(viewMode);
  if (shown && at >= 0) FToolbar.insertAction(at + 1 < items.size() ? items[at + 1] : nullptr, FSizeControl);
  // A click switches the view; the arrow beside it opens the menu.
  if (auto *button = qobject_cast<QToolButton *>(FToolbar.widgetForAction(viewMode)))
    button->setPopupMode(QToolButton::MenuButtonPopup);
  UpdateSizeControl();
}

void TFilesViewModeButton::UpdateSizeControl() {
  if (!FSizeControl || !FContext.HasFileList()) return;
  QAction *viewMode = FContext.Action(QStringLiteral("acFilesViewMode"));
  // The button can be missing in two ways: taken out of the toolbar, or still in it with its
  // action hidden. Either one hides the size control.
  const bool buttonShown = FToolbar.actions().contains(viewMode) && viewMode->isVisible();
  FSizeControl->setVisible(buttonShown && FContext.FileList().ViewMode() == 1);
}

void TFilesViewModeButton::UpdateSortImage() {
  if (!FSort || !FContext.HasFileList()) return;
  const bool descending = FContext.FileList().SortState().Descending;
  FSort->menuAction()->setIcon(ImageListIcon(FToolbarImage, descending ? kSortDescendingImage : kSortAscendingImage));
}

}  // namespace quorvel
