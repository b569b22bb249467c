// The window side of the edit dialog: the command that edits the selected images' data.
#include "common/Translation.h"
#include "editing/TimeZoneChoices.h"
#include "editing/ui/EditLocation.h"
#include "imagedata/history/ChangesHistory.h"
#include "imagedata/record/ImageData.h"
#include "mainwindow/commands/DataCommands.h"
#include "mainwindow/filelist/MyExplorerItem.h"
#include "mainwindow/filelist/ui/FileListPanel.h"
#include "mainwindow/window/ui/MainWindow.h"

#include <QAction>

namespace quorvel {

void TfrmQuorvelMain::CreateEditingCommands() {
  connect(Action(QStringLiteral("acFilesEditLocation")), &QAction::triggered, this, [this] { EditDataCommand(); });
  if (FFileList) FFileList->OnEditLocation = [this] { EditDataCommand(); };
}

void TfrmQuorvelMain::EditDataCommand() {
  std::vector<TMyExplorerItem *> items;
  if (!FFileList || !FFileList->GetSelectedItems(items, true)) return;
  TRecordList records;
  TRecordList copies;
  int start = 0;
  const TMyExplorerItem *focused = FFileList->FocusedItem();
  for (TMyExplorerItem *item : items) {
    if (!HasImageData(item)) continue;
    if (item == focused) start = static_cast<int>(records.size());
    records.push_back(item->GetImageDataPtr());
    // The dialog edits copies: Cancel leaves the list's records as they were.
    copies.push_back(TImageData::CreateCopy(*records.back(), true));
  }
  if (records.empty()) return;
  const TEditDataOptions options{GetCurrentLanguage(), FSettings->DisplaySexagesimalSeconds,
                                 FSettings->GetLengthUnit() == 1,
                                 {FSettings->TimeZoneConsiderDst, FSettings->DefaultTimeZoneID,
                                  OlsonTimeZoneChoices(TimeZoneData(), FSettings->TimeZoneConsiderDst)}};
  TfrmEditLocation dialog(this, options, copies);
  dialog.LoadFromImage(*copies[start]);
  if (dialog.exec() != QDialog::Accepted) return;
  {
    TChangeGroup group(*FChangesHistory);
    for (size_t i = 0; i < records.size(); ++i) {
      FChangesHistory->AddChange(records[i]);
      records[i]->Assign(*copies[i], false, true);
    }
  }
  AfterRecordsChanged();
}

}  // namespace quorvel
