// The preview panel of the window: the image view with its toolbar and submenu, the fit and zoom
// commands, the preview settings, and the person regions of the focused image.
#include "mainwindow/window/ui/PreviewHost.h"

#include "common/files/Logger.h"
#include "common/text/Translation.h"
#include "imagedata/record/ImageData.h"
#include "mainwindow/filelist/MyExplorerItem.h"
#include "preview/ui/ImageView.h"
#include "preview/ui/PictureView.h"
#include "preview/ZoomSteps.h"
#include "mainwindow/context/ui/PanelContext.h"
#include "mainwindow/context/WindowState.h"
#include "settings/Settings.h"

#include <QAction>
#include <QActionGroup>
#include <QDockWidget>
#include <QMenu>
#include <QPointer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace quorvel {

namespace {

// The fit-mode commands in the order of the view's fit modes 0 to 3.
const char *const kFitModeCommands[] = {"acPreviewFitModeWidthAndHeight", "acPreviewFitModeWidth",
                                        "acPreviewFitModeHeight", "acPreviewFitModeWidthOrHeight"};

// The commands of the preview submenu and the preview toolbar.
const char *const kPreviewCommands[] = {"acPreviewAutofit", "acPreviewAutoCenter", "acPreviewFitModeWidthAndHeight",
                                        "acPreviewFitModeWidth", "acPreviewFitModeHeight",
                                        "acPreviewFitModeWidthOrHeight", "acPreview100", "acPreviewFit"};

const QString kPreviewDock = QStringLiteral("aqdockPreview");

// The record of the focused file when the preview shows that file.
TImageDataPtr PreviewedFocusedRecord(const TPanelContext &context, const TImageView &view) {
  TMyExplorerItem *item = context.HasSelection() ? context.Selection().FocusedItem() : nullptr;
  // The view can still show an earlier file after the focus has moved on. Comparing the paths
  // keeps the new record's person regions off the old picture; the image data test comes first,
  // before the item is used.
  if (!HasImageData(item) || view.IsEmpty() || item->GetFilePath() != view.GetShownFile()) return nullptr;
  return item->GetImageDataPtr();
}

}  // namespace

// Builds the panel in the dock, then the view on it, then the commands. The dock and the commands
// must exist already, as they are used here without a test.
TPreviewHost::TPreviewHost(TPanelContext &context) : QObject(context.Window().Widget()), FContext(context) {
  // The dock holds the preview toolbar above the panel the picture is shown on.
  auto *host = new QWidget;
  host->setObjectName(QStringLiteral("pnlPreview"));
  host->setAutoFillBackground(true);
  auto *layout = new QVBoxLayout(host);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  auto *toolbar = new QToolBar(host);
  toolbar->setObjectName(QStringLiteral("tbPreview"));
  toolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
  layout->addWidget(toolbar);
  auto *previewPanel = new QWidget(host);
  previewPanel->setObjectName(QStringLiteral("pnlPreview2"));
  layout->addWidget(previewPanel, 1);
  QDockWidget *dock = context.Window().Dock(kPreviewDock);
  // QDockWidget does not delete a widget that setWidget replaces, so the old one is deleted here.
  // With no old widget the delete does nothing.
  delete dock->widget();
  dock->setWidget(host);

  FView = std::make_unique<TImageView>();
  FView->SetParentPanel(previewPanel);
  FView->SetLoadMode(kLoadModeFullRaw);
  FView->SetBackgroundColor(host->palette().color(QPalette::Window));
  // The view reports back through these callbacks: a picture shown gets its person regions, a
  // point under the mouse gets its names, and leaving the picture clears the message.
  FView->OnImageShown = [this](TImageView *) { ImageShown(); };
  FView->OnImagePoint = [this](double x, double y) { ImagePoint(x, y); };
  FView->OnImageMouseLeave = [this](TImageView *) {
    if (ShowMessage) ShowMessage(QString());
  };
  // The preview counts as idle only when no picture is being loaded.
  context.Window().AddIdleCheck(QStringLiteral("preview"), [this] { return !FView->IsLoading(); });
  CreateCommands(toolbar);

  // The panel shown again shows the focused file; a panel put in its place shows nothing of it.
  connect(dock, &QDockWidget::visibilityChanged, host, [this](bool visible) {
    // Showing the panel catches up on focus changes made while it was hidden, for which
    // ShowFocused loaded nothing. While the window closes, no load is started.
    if (visible && FContext.HasSelection() && !FContext.Window().Closing()) ShowFocused(FContext.Selection().FocusedItem());
  });
  // A focused file under a new name is read from there, and one read again is shown as it is now.
  context.AddRecordsListener([host = QPointer<TPreviewHost>(this)](const TRecordsChange &change) {
    // The listener is not removed when this object goes, so it holds a QPointer, which is null
    // from then on. Changes other than a new name or a new reading are ignored.
    if (!host || !(change.What & (TRecordChange::Renamed | TRecordChange::Reread)) || !host->FContext.HasSelection())
      return;
    TMyExplorerItem *item = host->FContext.Selection().FocusedItem();
    // Only a change that concerns the focused file's record loads the picture again.
    if (HasImageData(item) && item->HasRecord() && change.Concerns(&item->GetImageData())) host->ShowFocused(item);
  });
}

// Defined here, where ImageView.h makes TImageView complete: std::unique_ptr needs the full type
// to delete the view.
TPreviewHost::~TPreviewHost() = default;

void TPreviewHost::CreateCommands(QToolBar *toolbar) {
  // The handlers here use triggered, not toggled. Setting a check mark from code, as ApplySettings
  // does, therefore does not run them.
  connect(FContext.Action(QStringLiteral("acPreviewAutofit")), &QAction::triggered, this,
          [this](bool checked) { FView->SetAutoFit(checked); });
  connect(FContext.Action(QStringLiteral("acPreviewAutoCenter")), &QAction::triggered, this,
          [this](bool checked) { FView->SetAutoCenter(checked); });
  // The group is exclusive by default, so checking one fit mode unchecks the other three.
  auto *fitModes = new QActionGroup(this);
  // The index into kFitModeCommands is itself the view's fit mode, so the order of that table must
  // not change.
  for (int mode = 0; mode < 4; ++mode) {
    QAction *action = FContext.Action(QString::fromLatin1(kFitModeCommands[mode]));
    fitModes->addAction(action);
    connect(action, &QAction::triggered, this, [this, mode] { SetFitMode(mode); });
  }
  connect(FContext.Action(QStringLiteral("acPreview100")), &QAction::triggered, this, [this] { FView->SetZoom(100); });
  connect(FContext.Action(QStringLiteral("acPreviewFit")), &QAction::triggered, this, [this] { FView->FitImage(); });

  // The View menu's preview submenu, with the zoom steps as a submenu of its own.
  QMenu *view = FContext.Menu(QStringLiteral("mnuView"));
  // Created without a title; SetCaptions finds the menu by its object name and sets the text,
  // again after each change of language.
  QMenu *submenu = view->addMenu(QString());
  submenu->setObjectName(QStringLiteral("subPreviewPopup"));
  FContext.Commands().AddMenu(submenu);
  view->menuAction()->setVisible(true);
  for (const char *name : kPreviewCommands) {
    submenu->addAction(FContext.Action(QString::fromLatin1(name)));
    // Separates the switches and fit modes from the two commands after them, 100 % and Fit.
    if (QString::fromLatin1(name) == QLatin1String("acPreviewFitModeWidthOrHeight")) submenu->addSeparator();
  }
  QMenu *zoomMenu = submenu->addMenu(QString());
  zoomMenu->setObjectName(QStringLiteral("subPreviewZoomPopup"));
  FContext.Commands().AddMenu(zoomMenu);
  // The steps are filled in at each opening, so the tick follows a zoom changed in the meantime.
  connect(zoomMenu, &QMenu::aboutToShow, this, [this, zoomMenu] { RebuildZoomMenu(zoomMenu); });

  // The toolbar, narrow enough for the panel: the fit modes and switches behind one button, Fit, and
  // 100 % with the zoom steps.
  auto *fitButton = new QToolButton(toolbar);
  fitButton->setObjectName(QStringLiteral("btnPreviewFitMode"));
  // The button has no action of its own; a click anywhere on it opens the menu.
  fitButton->setPopupMode(QToolButton::InstantPopup);
  // The button must stay the menu's parent, because SetCaptions reaches it through the menu to set
  // its text.
  auto *fitMenu = new QMenu(fitButton);
  fitMenu->setObjectName(QStringLiteral("pmPreviewFitMode"));
  FContext.Commands().AddMenu(fitMenu);
  for (const char *name : kFitModeCommands) fitMenu->addAction(FContext.Action(QString::fromLatin1(name)));
  fitMenu->addSeparator();
  fitMenu->addAction(FContext.Action(QStringLiteral("acPreviewAutofit")));
  fitMenu->addAction(FContext.Action(QStringLiteral("acPreviewAutoCenter")));
  fitButton->setMenu(fitMenu);
  toolbar->addWidget(fitButton);
  toolbar->addAction(FContext.Action(QStringLiteral("acPreviewFit")));
  auto *zoomButton = new QToolButton(toolbar);
  zoomButton->setObjectName(QStringLiteral("btnPreview100"));
  zoomButton->setDefaultAction(FContext.Action(QStringLiteral("acPreview100")));
  // A click on the button itself zooms to 100 %, and only the arrow beside it opens the zoom
  // steps.
  zoomButton->setPopupMode(QToolButton::MenuButtonPopup);
  auto *zoomPopup = new QMenu(zoomButton);
  zoomPopup->setObjectName(QStringLiteral("btnPreview100Popup"));
  FContext.Commands().AddMenu(zoomPopup);
  connect(zoomPopup, &QMenu::aboutToShow, this, [this, zoomPopup] { RebuildZoomMenu(zoomPopup); });
  zoomButton->setMenu(zoomPopup);
  toolbar->addWidget(zoomButton);
}

// The mode must be 0 to 3, as it is used as an index unchecked. Checking the action does not emit
// triggered, so this does not call itself again.
void TPreviewHost::SetFitMode(int mode) {
  FContext.Action(QString::fromLatin1(kFitModeCommands[mode]))->setChecked(true);
  FView->SetFitMode(mode);
}

void TPreviewHost::RebuildZoomMenu(QMenu *menu) {
  // Also deletes the actions of the last opening, which belong to the menu, along with their
  // connections.
  menu->clear();
  const int current = FView->GetZoom();
  for (int index = 0; index < kZoomStepCount; ++index) {
    const int percent = ZoomStep(index);
    QAction *item = menu->addAction(QStringLiteral("%1%").arg(percent));
    item->setCheckable(true);
    // Only an exact match is ticked. When the current zoom lies between two steps, no entry has a
    // tick.
    item->setChecked(percent == current);
    connect(item, &QAction::triggered, this, [this, percent] { FView->SetZoom(percent); });
  }
}

void TPreviewHost::SetCaptions() {
  if (QMenu *submenu = FContext.Menu(QStringLiteral("subPreviewPopup"))) submenu->setTitle(TranslateText(QStringLiteral("Preview")));
  if (QMenu *zoom = FContext.Menu(QStringLiteral("subPreviewZoomPopup"))) zoom->setTitle(TranslateText(QStringLiteral("Zoom")));
  if (QMenu *fit = FContext.Menu(QStringLiteral("pmPreviewFitMode"))) {
    // The button has no entry of its own in the lookup, so it is found as the parent of its menu.
    auto *button = qobject_cast<QToolButton *>(fit->parent());
    if (button) {
      button->setText(TranslateText(QStringLiteral("Fit Mode")));
      button->setToolTip(TranslateText(QStringLiteral("Fit mode")));
    }
  }
}

void TPreviewHost::ApplySettings() {
  const TSettings &settings = FContext.Settings();
  // A stored value above 3 becomes 3, which keeps the index inside the table: 2 stays 2, while 7
  // gives 3.
  const int mode = settings.PreviewFitMode <= 3 ? settings.PreviewFitMode : 3;
  FContext.Action(QString::fromLatin1(kFitModeCommands[mode]))->setChecked(true);
  FContext.Action(QStringLiteral("acPreviewAutofit"))->setChecked(settings.PreviewAutoFit);
  FContext.Action(QStringLiteral("acPreviewAutoCenter"))->setChecked(settings.PreviewAutoCenter);
  // Checking the actions above changes only their marks, so the view has to be given each value as
  // well.
  FView->SetFitMode(mode);
  FView->SetAutoFit(settings.PreviewAutoFit);
  FView->SetAutoCenter(settings.PreviewAutoCenter);
  FView->SetTransitionEffect(settings.PreviewUseTransition ? 1 : 0);
}

// Reads the state back from the view, not from the check marks. The transition setting is not
// written, as no command here changes it.
void TPreviewHost::StoreSettings() {
  TSettings &settings = FContext.Settings();
  settings.PreviewFitMode = static_cast<quint8>(FView->GetFitMode());
  settings.PreviewAutoFit = FView->GetAutoFit();
  settings.PreviewAutoCenter = FView->GetAutoCenter();
}

void TPreviewHost::SetBackground(const QColor &colour) { FView->SetBackgroundColor(colour); }

// Runs when the view reports a picture shown. When the focus has already moved to another file
// there is no record, and no region is marked.
void TPreviewHost::ImageShown() {
  try {
    const TImageDataPtr record = PreviewedFocusedRecord(FContext, *FView);
    if (!record) return;
    const int orientation = FView->GetOrientation();
    for (int index = 0; index < record->GetPersonCount(); ++index) {
      const TImageDataPerson *person = record->GetPerson(index);
      // The region is asked for in the view's orientation, so that it lies on the person in a
      // turned picture too.
      FView->MarkRegion(person->GetLeft(orientation), person->GetTop(orientation), person->GetWidth(orientation),
                             person->GetHeight(orientation));
    }
  } catch (const std::exception &error) {
    // A record that cannot be read shows the picture without its regions.
    GLog(lcError, QStringLiteral("PreviewImageShown"), &error);
  }
}

// The names stay empty without a matching record, where no person is at the point, or when reading
// fails. The empty text is passed on as well, which clears the previous message and hint.
void TPreviewHost::ImagePoint(double x, double y) {
  QString names;
  try {
    if (const TImageDataPtr record = PreviewedFocusedRecord(FContext, *FView))
      names = record->GetPersonNamesAt(x, y, FView->GetOrientation());
  } catch (const std::exception &error) {
    GLog(lcError, QStringLiteral("PreviewImagePoint"), &error);
  }
  if (ShowMessage) ShowMessage(names);
  FView->SetHint(names);
}

// A missing dock counts as not shown, and so does one whose window is hidden.
bool TPreviewHost::DockShown() const {
  const QDockWidget *dock = FContext.Window().Dock(kPreviewDock);
  return dock && dock->isVisible();
}

void TPreviewHost::ShowFocused(TMyExplorerItem *item) {
  if (!FContext.HasSelection()) return;
  const IFileSelection &files = FContext.Selection();
  const int row = item ? files.RowOfItem(item) : -1;
  // Moving up the list gives -1, anything else 1, including the same row again. From row 5 to row
  // 4 the direction is -1 and the next file is the one in row 3; from 5 to 6 it is 1 and the next
  // is in row 7.
  FScrollDirection = row < FLastFocusRow ? -1 : 1;
  // Stored before the dock is tested, so that the direction is right for the first picture after
  // the panel is shown again.
  FLastFocusRow = row;
  if (!DockShown()) return;
  // Without a focused file the preview is empty rather than keep the picture of a folder left.
  if (!HasImageData(item)) {
    FView->LoadImage(QString(), QString(), FScrollDirection);
    return;
  }
  QString next;
  const int nextRow = row + FScrollDirection;
  // At either end of the list there is no next file and the name stays empty: in row 0 with
  // direction -1 the next row would be -1. An item without a row gets none either, though -1 + 1
  // would point at row 0.
  if (row >= 0 && nextRow >= 0 && nextRow < files.ItemRowCount()) {
    const TMyExplorerItem *nextItem = files.ItemAtRow(nextRow);
    if (HasImageData(nextItem)) next = nextItem->GetFilePath();
  }
  try {
    FView->LoadImage(item->GetFilePath(), next, FScrollDirection);
  } catch (const std::exception &error) {
    // A picture that cannot be shown leaves the preview as it was.
    GLog(lcError, QStringLiteral("ShowFocusedInPreview"), &error);
  }
}

void TPreviewHost::FillState(TWindowState &state) const {
  state.PreviewFile = FView->GetShownFile();
  state.PreviewZoom = FView->GetZoom();
}

}  // namespace quorvel
