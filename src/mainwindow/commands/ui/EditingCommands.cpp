// The window side of the editing dialogs: the command that edits the selected images' data and the
// data templates.
#include "mainwindow/commands/ui/EditingCommands.h"

#include "common/interaction/WaitCursor.h"
#include "common/text/Translation.h"
#include "editing/TimeZoneChoices.h"
#include "editing/ui/EditLocation.h"
#include "editing/ui/ImageDataTemplateTools.h"
#include "editing/ui/TemplatesEdit.h"
#include "geo/GeoValues.h"
#include "imagedata/history/ChangesHistory.h"
#include "imagedata/record/ImageData.h"
#include "locations/ui/LocationFavoritesDialog.h"
#include "mainwindow/commands/DataCommands.h"
#include "mainwindow/context/ImageDataReads.h"
#include "mainwindow/filelist/MyExplorerItem.h"
#include "mainwindow/filelist/ui/FileListPanel.h"
#include "mainwindow/context/ui/PanelContext.h"
#include "map/ui/MapEditPanel.h"
#include "settings/Settings.h"

#include <QAction>

namespace quorvel {

namespace {

TEditDataOptions EditDataOptions(const TSettings &settings, const TOlsonTZData &zones) {
  return {GetCurrentLanguage(), settings.DisplaySexagesimalSeconds, settings.GetLengthUnit() == 1,
          {settings.TimeZoneConsiderDst, settings.DefaultTimeZoneID,
           OlsonTimeZoneChoices(zones, settings.TimeZoneConsiderDst)}};
}

}  // namespace

TEditingCommands::TEditingCommands(TPanelContext &context) : QObject(context.Window().Widget()), FContext(context) {
  connect(context.Action(QStringLiteral("acFilesEditLocation")), &QAction::triggered, this, [this] { EditData(); });
  if (context.HasFileList()) context.FileList().OnEditLocation = [this] { EditData(); };
  connect(context.Action(QStringLiteral("acImageDataSaveAsTemplate")), &QAction::triggered, this, [this] {
    TMyExplorerItem *item = FContext.HasSelection() ? FContext.Selection().FocusedItem() : nullptr;
    if (!HasImageData(item)) return;
    // The template is made from a copy: the field choice must not touch the listed record.
    auto copy = TImageData::CreateCopy(item->GetImageData(), true);
    SaveDataTemplate(FContext.Window().Widget(), *copy, FContext.Settings());
  });
  connect(context.Action(QStringLiteral("acImageDataEditTemplates")), &QAction::triggered, this, [this] {
    TSettings &settings = FContext.Settings();
    TfrmTemplatesEdit dialog(FContext.Window().Widget(), settings.DataFolder(), settings.GetExifToolPath(),
                             EditDataOptions(settings, FContext.TimeZoneData()), &settings);
    dialog.exec();
  });
  // Both live in the data-template submenu rather than a main menu of their own.
  for (const char *name : {"acImageDataSaveAsTemplate", "acImageDataEditTemplates"})
    context.Action(QString::fromLatin1(name))->setVisible(true);
}

void TEditingCommands::EditData() {
  std::vector<TMyExplorerItem *> items;
  if (!FContext.HasSelection() || !FContext.Selection().GetSelectedItems(items, true)) return;
  TRecordList records;
  int start = 0;
  const TMyExplorerItem *focused = FContext.Selection().FocusedItem();
  for (TMyExplorerItem *item : items) {
    if (!HasImageData(item)) continue;
    if (item == focused) start = static_cast<int>(records.size());
    records.push_back(item->GetImageDataPtr());
  }
  EditImages(records, start, 0);
}

void TEditingCommands::EditImages(const TRecordList &records, int start, int page) {
  if (records.empty()) return;
  if (start < 0 || start >= static_cast<int>(records.size())) start = 0;
  TSettings &settings = FContext.Settings();
  // The dialog edits copies: Cancel leaves the list's records as they were. The copies get the automatic
  // data first, so that the dialog shows what OK will give the records.
  TRecordList copies;
  {
    const TWaitCursorScope wait;
    for (const TImageDataPtr &record : records) {
      copies.push_back(TImageData::CreateCopy(*record, true));
      ApplyAutoFields(*copies.back(), settings);
    }
  }
  TfrmEditLocation dialog(FContext.Window().Widget(), EditDataOptions(settings, FContext.TimeZoneData()), copies);
  dialog.UseSettings(&settings);
  TMapEditPanel *panel = MapEditPanel ? MapEditPanel() : nullptr;
  if (panel) {
    dialog.OnShowInMap = [panel](TfrmLocationFavorites &shown) {
      const double latitude = shown.GetFocusedLatitude();
      const double longitude = shown.GetFocusedLongitude();
      if (IsValidCoordinate(latitude, longitude)) panel->ShowFavoriteInDialogOnMap(latitude, longitude);
    };
  }
  dialog.LoadFromImage(*copies[start]);
  if (page != 0) dialog.ShowPage(page);
  if (dialog.exec() != QDialog::Accepted) return;
  if (dialog.FavoritesChanged() && panel) panel->FavoritesChanged();
  TChangesHistory &history = FContext.History();
  {
    TChangeGroup group(history);
    for (size_t i = 0; i < records.size(); ++i) {
      history.AddChange(records[i]);
      records[i]->Assign(*copies[i], false, true);
      records[i]->UpdateKeywordsFromFields(settings.AutoKeywordFields());
      // A position cleared in the dialog takes its altitude, speed, time and direction along.
      records[i]->ClearGpsDataWithoutPosition();
    }
  }
  FContext.RecordsChanged({records, kAnyValueChanged, {}});
}

}  // namespace quorvel
