// The file list's columns and captions command and the column header's menu.
#include "mainwindow/filelist/ColumnsDialog.h"
#include "mainwindow/filelist/ui/FileListPanel.h"
#include "mainwindow/window/ui/MainWindow.h"

#include <QAction>
#include <QHeaderView>
#include <QMenu>
#include <QTreeView>

namespace quorvel {

// Builds the header menu around the same action that runs the command, so hiding or disabling that
// action affects both. The menu is entered in FMenus even without a file list; only the header's
// hookup is skipped then.
void TfrmQuorvelMain::CreateColumnsCommands() {
  QAction *columns = Action(QStringLiteral("acFilesSetColumnsAndCaptions"));
  connect(columns, &QAction::triggered, this, [this] { SetColumnsAndCaptionsCommand(); });
  auto *menu = new QMenu(this);
  menu->setObjectName(QStringLiteral("popmnuColumnHeaders"));
  FMenus.insert(menu->objectName(), menu);
  menu->addAction(columns);
  if (!FFileList) return;
  QHeaderView *header = FFileList->ReportView()->header();
  header->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(header, &QWidget::customContextMenuRequested, this, [this, header, menu](const QPoint &at) {
    // The states are refreshed first so that the visibility test below sees a current value; a
    // hidden action shows no menu, as it is the menu's sole entry.
    UpdateActionStates();
    if (Action(QStringLiteral("acFilesSetColumnsAndCaptions"))->isVisible()) menu->popup(header->mapToGlobal(at));
  });
}

// Passing null withdraws the dialog and hides the command.
void TfrmQuorvelMain::SetColumnsDialog(std::shared_ptr<IColumnsAndCaptionsDialog> dialog) {
  FColumnsDialog = std::move(dialog);
  Action(QStringLiteral("acFilesSetColumnsAndCaptions"))->setVisible(FColumnsDialog != nullptr);
}

void TfrmQuorvelMain::SetColumnsAndCaptionsCommand() {
  if (!FColumnsDialog || !FFileList) return;
  TFileListPanel &list = *FFileList;
  list.StoreColumnLayout();
  TColumnsDialogValues values{list.ThumbnailSize(), list.ThumbnailLinesCount(), FSettings->ShowThumbnailCaption,
                              FSettings->LayoutName};
  // Captures the locals by reference: each call reads values as they stand at that moment, and the
  // callback must not outlive this method.
  const auto apply = [this, &list, &values] {
    list.SetShowCaption(values.ShowCaption);
    list.SetThumbnailSize(values.ThumbnailSize);
    list.SetThumbnailLinesCount(values.LinesCount);
    list.ApplyColumnLayout();
    list.Layouts().Store(*FSettings);
    // Read back from the list rather than from values, so the settings hold what the list reports
    // after its setters ran.
    FSettings->ThumbnailSize = list.ThumbnailSize();
    FSettings->ThumbnailLinesCount = list.ThumbnailLinesCount();
    FSettings->ShowThumbnailCaption = values.ShowCaption;
    FSettings->LayoutName = values.LayoutName;
  };
  const bool confirmed = FColumnsDialog->Execute(list.Layouts(), values, list.ViewMode() == 1, apply);
  // What the dialog left in the sets is shown either way; only a confirmed change is saved.
  apply();
  UpdateRatingShortcuts();
  // apply() has already updated FSettings in both cases; a cancel skips just this write.
  if (confirmed) SaveSettings();
}

}  // namespace quorvel
