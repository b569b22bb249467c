// The window side of the editing dialogs: the command that edits the selected images' data, the data
// templates and the metadata panel's field selection.
#include "common/Translation.h"
#include "editing/TimeZoneChoices.h"
#include "editing/ui/EditLocation.h"
#include "editing/ui/ImageDataTemplateTools.h"
#include "editing/ui/ImageInfoSelectFields.h"
#include "editing/ui/TemplatesEdit.h"
#include "exiftool/ExifTool.h"
#include "geo/GeoValues.h"
#include "imagedata/history/ChangesHistory.h"
#include "imagedata/record/ImageData.h"
#include "locations/ui/LocationFavorites.h"
#include "mainwindow/commands/DataCommands.h"
#include "mainwindow/filelist/MyExplorerItem.h"
#include "mainwindow/filelist/ui/FileListPanel.h"
#include "mainwindow/metadata/ui/MetadataPanel.h"
#include "mainwindow/window/ui/MainWindow.h"
#include "map/ui/MapEditPanel.h"
#include "map/ui/MapWindowHost.h"
#include "settings/Settings.h"

#include <QAction>

namespace quorvel {

namespace {

// Gathers what the editing dialogs take from the settings into one aggregate. The third member
// turns the length unit into a flag, true for unit 1 and false for any other value.
// TimeZoneConsiderDst is used twice, as a member and to build the zone choices, so the flag and
// the offered list agree.
TEditDataOptions EditDataOptions(const TSettings &settings, const TOlsonTZData &zones) {
  return {GetCurrentLanguage(), settings.DisplaySexagesimalSeconds, settings.GetLengthUnit() == 1,
          {settings.TimeZoneConsiderDst, settings.DefaultTimeZoneID,
           OlsonTimeZoneChoices(zones, settings.TimeZoneConsiderDst)}};
}

}  // namespace

void TfrmQuorvelMain::CreateEditingCommands() {
  connect(Action(QStringLiteral("acFilesEditLocation")), &QAction::triggered, this, [this] { EditDataCommand(); });
  if (FFileList) FFileList->OnEditLocation = [this] { EditDataCommand(); };
  connect(Action(QStringLiteral("acImageDataSaveAsTemplate")), &QAction::triggered, this, [this] {
    // Without a file list the item is null, and the null goes through the same HasImageData test
    // as an item that has no record.
    TMyExplorerItem *item = FFileList ? FFileList->FocusedItem() : nullptr;
    if (!HasImageData(item)) return;
    // The template is made from a copy: the field choice must not touch the listed record.
    auto copy = TImageData::CreateCopy(item->GetImageData(), true);
    SaveDataTemplate(this, *copy, *FSettings);
  });
  connect(Action(QStringLiteral("acImageDataEditTemplates")), &QAction::triggered, this, [this] {
    TfrmTemplatesEdit dialog(this, FSettings->DataFolder(), FSettings->GetExifToolPath(),
                             EditDataOptions(*FSettings, TimeZoneData()), FSettings.get());
    dialog.exec();
  });
  // Both live in the data-template submenu rather than a main menu of their own.
  for (const char *name : {"acImageDataSaveAsTemplate", "acImageDataEditTemplates"})
    Action(QString::fromLatin1(name))->setVisible(true);
  if (FMetadataPanel && FExifTool) {
    FMetadataPanel->EditCustomFields = [this](QWidget *owner) {
      TfrmImageInfoSelectFields dialog(owner, FSettings->InfoFieldSets(), *FExifTool);
      // True is returned only for an accepted dialog, so the caller can tell a confirmed choice
      // from Cancel.
      return dialog.exec() == QDialog::Accepted;
    };
  }
}

// Keeps two lists in step: records[i] is the listed record and copies[i] the one the dialog edits.
// An item without data is left out of both, so one index fits both lists down to the final Assign.
void TfrmQuorvelMain::EditDataCommand() {
  std::vector<TMyExplorerItem *> items;
  if (!FFileList || !FFileList->GetSelectedItems(items, true)) return;
  TRecordList records;
  TRecordList copies;
  int start = 0;
  const TMyExplorerItem *focused = FFileList->FocusedItem();
  for (TMyExplorerItem *item : items) {
    if (!HasImageData(item)) continue;
    // The index is taken before the push, so it is the place this record is about to get. With A
    // having no data, then B and a focused C, A is skipped, B gets 0 and start becomes 1 for C. A
    // focused item outside the selection leaves start at 0.
    if (item == focused) start = static_cast<int>(records.size());
    records.push_back(item->GetImageDataPtr());
    // The dialog edits copies: Cancel leaves the list's records as they were.
    copies.push_back(TImageData::CreateCopy(*records.back(), true));
  }
  if (records.empty()) return;
  TfrmEditLocation dialog(this, EditDataOptions(*FSettings, TimeZoneData()), copies);
  dialog.UseSettings(FSettings.get());
  if (FMapHost) {
    TMapEditPanel *panel = &FMapHost->EditPanel();
    dialog.OnShowInMap = [panel](TfrmLocationFavorites &shown) {
      const double latitude = shown.GetFocusedLatitude();
      const double longitude = shown.GetFocusedLongitude();
      if (IsValidCoordinate(latitude, longitude)) panel->ShowFavoriteInDialogOnMap(latitude, longitude);
    };
  }
  dialog.LoadFromImage(*copies[start]);
  if (dialog.exec() != QDialog::Accepted) return;
  if (dialog.FavoritesChanged() && FMapHost) FMapHost->EditPanel().FavoritesChanged();
  {
    // One group spans the changes of all records, and the block ends it before AfterRecordsChanged
    // runs.
    TChangeGroup group(*FChangesHistory);
    for (size_t i = 0; i < records.size(); ++i) {
      // The history must get the record while it still holds its old values; Assign overwrites
      // them.
      FChangesHistory->AddChange(records[i]);
      records[i]->Assign(*copies[i], false, true);
    }
  }
  AfterRecordsChanged();
}

}  // namespace quorvel
