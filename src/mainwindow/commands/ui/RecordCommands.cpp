// The window's everyday commands on the records: undo and redo, dates, ratings, copy and paste, and
// the data templates.
#include "mainwindow/commands/ui/RecordCommands.h"

#include "common/interaction/Prompt.h"
#include "common/base/SafeFormat.h"
#include "common/text/TextCatalog.h"
#include "common/text/Translation.h"
#include "common/interaction/WaitCursor.h"
#include "imagedata/history/ChangesHistory.h"
#include "imagedata/record/ImageData.h"
#include "imagedata/templates/ImageDataFileNames.h"
#include "mainwindow/commands/DataCommands.h"
#include "editing/ui/EditDataSelectFields.h"
#include "mainwindow/filelist/ui/FileListPanel.h"
#include "mainwindow/context/BusyState.h"
#include "mainwindow/context/ui/PanelContext.h"
#include "settings/Settings.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>

namespace quorvel {

namespace {

// Items without image data are left out, so the result can be shorter than the items and its
// positions need not match theirs.
TRecordList RecordsOf(const std::vector<TMyExplorerItem *> &items) {
  TRecordList records;
  for (TMyExplorerItem *item : items) {
    if (HasImageData(item)) records.push_back(item->GetImageDataPtr());
  }
  return records;
}

}  // namespace

// The window's widget is the parent and so deletes this object. The commands and the Images menu
// are looked up by name here, so they have to exist in the context before this is constructed.
TRecordCommands::TRecordCommands(TPanelContext &context) : QObject(context.Window().Widget()), FContext(context) {
  const auto on = [this](const char *name, auto handler) {
    connect(FContext.Action(QString::fromLatin1(name)), &QAction::triggered, this, handler);
  };
  on("acFilesUndo", [this] { UndoOrRedo(true); });
  on("acFilesRedo", [this] { UndoOrRedo(false); });
  on("acFilesTakenDateToGpsDate", [this] { TakenDateToGpsDate(); });
  on("acFilesTakenDateToFileDate", [this] { TakenDateToFileDate(); });
  // Six commands, acFilesRating0 to acFilesRating5; each handler captures its own rating by value.
  for (int rating = 0; rating <= 5; ++rating) {
    connect(context.Action(QStringLiteral("acFilesRating%1").arg(rating)), &QAction::triggered, this,
            [this, rating] { Rate(rating); });
  }
  on("acRefreshSelectedFiles", [this] { RefreshSelectedFiles(); });
  on("acInsertDataFromSameTimeImages", [this] { InsertDataFromSameTimeImages(); });
  on("acImageDataCopy", [this] { CopyFocused(); });
  on("acImageDataPaste", [this] {
    // Before the first copy there is no buffer and the command does nothing. The empty name stands
    // where a template's paste passes the template's name.
    if (FCopyBuffer) PasteData(*FCopyBuffer, QString());
  });

  // The data templates in the Images menu and on the toolbar, listed afresh each time a menu opens.
  QMenu *images = context.Menu(QStringLiteral("mnuImages"));
  QMenu *templates = images->addMenu(QString());
  // The name has to be set before the loop below, since TemplateMenus finds the menu by it. The
  // title is left empty until SetCaptions.
  templates->setObjectName(QStringLiteral("subImageDataTemplates2"));
  context.Commands().AddMenu(templates);
  for (QMenu *menu : TemplateMenus()) {
    // Two commands and a separator are the fixed head of both menus. RebuildTemplateItems keeps
    // exactly the first three entries, so its start index must change along with this head.
    menu->addAction(context.Action(QStringLiteral("acImageDataSaveAsTemplate")));
    menu->addAction(context.Action(QStringLiteral("acImageDataEditTemplates")));
    menu->addSeparator();
    connect(menu, &QMenu::aboutToShow, this, [this, menu] { RebuildTemplateItems(*menu); });
  }
  SetCaptions();
  images->menuAction()->setVisible(true);

  // The function runs whenever the rules gather their input, so the values are those of that
  // moment. SelectedCount is only ever raised: with 3 already there and 1 visible row selected it
  // stays 3.
  context.Commands().AddRuleInput([this](TActionRuleInput &in) {
    in.CanUndo = FContext.History().CanUndo();
    in.CanRedo = FContext.History().CanRedo();
    in.CopiedDataExist = FCopyBuffer != nullptr;
    if (FContext.HasSelection()) in.SelectedCount = std::max(in.SelectedCount, FContext.Selection().Counts().VisibleSelected);
  });
}

// Works out which records the step touches before taking it, because the history's position moves
// with the step.
void TRecordCommands::UndoOrRedo(bool undo) {
  const TWaitCursorScope wait;
  TChangesHistory &history = FContext.History();
  // The group undone, or the one redone: its records are the ones that change.
  const int group = undo ? history.GetPosition() : history.GetPosition() + 1;
  std::vector<TImageDataPtr> records;
  // With nothing to undo or redo the index falls outside the groups and the list of records stays
  // empty.
  if (group >= 0 && group < history.GetGroupCount()) {
    for (const auto &item : history.GetGroup(group))
      if (TImageDataPtr record = item->GetRecord()) records.push_back(std::move(record));
  }
  if (undo) history.Undo();
  else history.Redo();
  // No record named means any record may have changed.
  FContext.RecordsChanged({records, kAnyValueChanged, {}});
}

// Stops without a change when the selected items cannot be had. The free function of the same name
// does the work and gets the history; the quorvel:: is needed because this method's name hides it.
void TRecordCommands::TakenDateToGpsDate() {
  std::vector<TMyExplorerItem *> items;
  if (!FContext.HasSelection() || !FContext.Selection().GetSelectedItems(items, true)) return;
  const TWaitCursorScope wait;
  const TRecordList records = RecordsOf(items);
  quorvel::TakenDateToGpsDate(records, FContext.History());
  FContext.RecordsChanged({records, TRecordChange::Dates, {}});
}

// Asks first, with a text of its own for a single file and one containing the count for more. The
// records are changed directly, with no change group opened here.
void TRecordCommands::TakenDateToFileDate() {
  if (!FContext.HasSelection()) return;
  IFileSelection &list = FContext.Selection();
  const int count = list.Counts().VisibleSelected;
  if (count < 1) return;
  const QString question = count == 1 ? GetCatalogText2(400) : SafeWideFormat(GetCatalogText2(399), count);
  if (MessageDlgCentered(FContext.Window().Widget(), question, mtConfirmation, mbOK | mbCancel) != mrOk) return;
  std::vector<TMyExplorerItem *> items;
  if (!list.GetSelectedItems(items, true)) return;
  // Started only after the question is answered, so the dialog is used with the normal pointer.
  const TWaitCursorScope wait;
  const TRecordList records = RecordsOf(items);
  for (const auto &record : records) record->SetFileDateFromTakenDate();
  FContext.RecordsChanged({records, TRecordChange::Dates, {}});
}

// Ratings run from 0 to 5, as connected in the constructor.
void TRecordCommands::Rate(int rating) {
  std::vector<TMyExplorerItem *> items;
  if (!FContext.HasSelection() || !FContext.Selection().GetSelectedItems(items, true)) return;
  TChangesHistory &history = FContext.History();
  const TRecordList records = RecordsOf(items);
  {
    // One group spans all the records, so a rating given to ten files is one step for undo. The
    // braces close it before the change is announced.
    TChangeGroup group(history);
    for (const auto &record : records) {
      // Comes before SetValue, while the record still holds its old rating.
      history.AddChange(record);
      record->SetValue(TImageDataItemType::Rating, Variant(qint32(rating)));
    }
  }
  FContext.RecordsChanged({records, TRecordChange::Texts, {}});
}

// Collects every listed file with image data as a possible source, matches the selected records
// against them and inserts data for the matches found. Nothing is changed when the reading of the
// list is not completed or no match is found.
void TRecordCommands::InsertDataFromSameTimeImages() {
  if (!FContext.HasSelection()) return;
  IFileSelection &list = FContext.Selection();
  // The images of the same time may be anywhere in the list: every record is needed.
  if (!list.EnsureAllDataRead()) return;
  std::vector<TMyExplorerItem *> items;
  if (!list.GetSelectedItems(items, true)) return;
  const TWaitCursorScope wait;
  TRecordList sources;
  for (int index = 0; index < list.ListedItemCount(); ++index) {
    // An entry may be null, and folders are no sources.
    TMyExplorerItem *item = list.ListedItem(index);
    if (item && !item->IsFolder() && HasImageData(item)) sources.push_back(item->GetImageDataPtr());
  }
  const std::vector<TSameTimeMatch> matches = FindSameTimeImages(RecordsOf(items), sources);
  if (matches.empty()) {
    MessageDlgCentered(FContext.Window().Widget(),
                       TranslateText(QStringLiteral("No image with a position was taken at the same time as the "
                                                    "selected images without one.")),
                       mtInformation, mbOK);
    return;
  }
  const TRecordList changed = quorvel::InsertDataFromSameTimeImages(matches, FContext.History(), FContext.SaveQueue());
  // Only the records reported as changed are announced, which may be fewer than those selected.
  FContext.RecordsChanged({changed, TRecordChange::Position, {}});
}

// One record with unsaved changes is enough for the question, and anything but Yes leaves all the
// files as they are.
void TRecordCommands::RefreshSelectedFiles() {
  std::vector<TMyExplorerItem *> items;
  if (!FContext.HasSelection() || !FContext.Selection().GetSelectedItems(items, true)) return;
  const TRecordList records = RecordsOf(items);
  // From the menu the user did not answer for the changes yet: they are asked for first.
  const bool changed = std::any_of(records.begin(), records.end(), [](const auto &record) { return record->HasChanges(); });
  if (changed &&
      MessageDlgCentered(FContext.Window().Widget(),
                         TranslateText(QStringLiteral("The selected files have unsaved changes which will be lost.\r\n\r\nContinue?")),
                         mtConfirmation, mbYes | mbNo) != mrYes) {
    return;
  }
  ReadAgain(items);
}

// Unlike RefreshSelectedFiles this asks nothing about unsaved changes, so a caller has to settle
// that beforehand. A path may stand for several listed items, or for none.
void TRecordCommands::ReadFilesAgain(const QStringList &files) {
  if (!FContext.HasSelection()) return;
  std::vector<TMyExplorerItem *> items;
  for (const QString &file : files) {
    const std::vector<TMyExplorerItem *> listed = FContext.Selection().ItemsOfPath(file);
    items.insert(items.end(), listed.begin(), listed.end());
  }
  ReadAgain(items);
}

// The common end of both ways to refresh. The history is passed along with the reset, since it may
// hold changes of these very records.
void TRecordCommands::ReadAgain(const std::vector<TMyExplorerItem *> &items) {
  const TRecordList records = RecordsOf(items);
  ResetRecords(items, FContext.History());
  // The panels hear of the records once they were read again, so they show what is in the files
  // now (what a user's ExifTool command wrote); the rows show their reading at once.
  if (OnRecordsReset) OnRecordsReset(records);
  // Goes through the items, not the records, so rows without image data are redrawn as well.
  if (FContext.HasFileList())
    for (TMyExplorerItem *item : items) FContext.FileList().Model().ItemChanged(item);
}

// Copies from the focused item, which need not be selected. Without a selection source the item is
// null, so HasImageData has to turn null away.
void TRecordCommands::CopyFocused() {
  TMyExplorerItem *item = FContext.HasSelection() ? FContext.Selection().FocusedItem() : nullptr;
  if (!HasImageData(item)) return;
  CopyData(item->GetImageData());
}

// The buffer is created on the first copy and filled anew on later ones. The action states are
// updated because the paste command depends on CopiedDataExist, which the constructor's rule input
// takes from this buffer.
void TRecordCommands::CopyData(TImageData &record) {
  if (!FCopyBuffer) FCopyBuffer = TImageData::CreateEmpty();
  FCopyBuffer->Assign(record, false, true);
  FContext.Window().UpdateActionStates();
}

// Serves both the copy buffer and a loaded template. The targets are the items selected before the
// dialog opens; nothing is written unless it is accepted.
void TRecordCommands::PasteData(TImageData &source, const QString &templateName) {
  std::vector<TMyExplorerItem *> items;
  if (!FContext.HasSelection() || !FContext.Selection().GetSelectedItems(items, true)) return;
  TSettings &settings = FContext.Settings();
  TfrmEditDataSelectFields dialog(FContext.Window().Widget(), QStringLiteral("Data\\Edit\\Paste"), &settings, esmPaste,
                                  &source);
  // Comparing addresses tells the copy buffer from a template, so the buffer itself must be passed
  // as the source and not a duplicate of it.
  dialog.setWindowTitle(PasteCaption(templateName, &source == FCopyBuffer.get(), source.GetFileName()));
  if (dialog.exec() != QDialog::Accepted) return;
  // The dialog has closed but still exists, so its controls can be read into the choice.
  TPasteChoice choice;
  choice.Fields = dialog.GetSelectedFieldIds();
  choice.KeywordChangesOnly = dialog.KeywordsChangedItemsOnly();
  choice.ReplaceLists = dialog.KeywordsReplaceAll();
  choice.SuppCategoryChangesOnly = dialog.SuppCategoriesChangedItemsOnly();
  choice.TakenZoneOnly = dialog.GetTakenDateTimeZoneOnly();
  choice.CreatedZoneOnly = dialog.GetCreatedDateTimeZoneOnly();
  choice.ReleaseZoneOnly = dialog.GetReleaseDateTimeZoneOnly();
  const TRecordList records = RecordsOf(items);
  {
    const TWaitCursorScope wait;
    // One bit for each place field whose setting is on: with country and city on, the set holds
    // IptcCountry and IptcCity. It stays 0 when all five are off.
    TImageDataItemTypeSet keywordFields = 0;
    const std::pair<bool, TImageDataItemType> automatic[] = {
        {settings.AutoAddCountryCode2Keywords, TImageDataItemType::IptcCountryCode},
        {settings.AutoAddCountry2Keywords, TImageDataItemType::IptcCountry},
        {settings.AutoAddState2Keywords, TImageDataItemType::IptcState},
        {settings.AutoAddCity2Keywords, TImageDataItemType::IptcCity},
        {settings.AutoAddSublocation2Keywords, TImageDataItemType::IptcSublocation}};
    for (const auto &[on, field] : automatic) {
      if (on) keywordFields |= ItemTypeBit(field);
    }
    quorvel::PasteData(source, records, FContext.History(), FContext.SaveQueue(), choice,
                       settings.AutoAddFlickrKeywords, keywordFields);
  }
  // The chosen fields can be of any kind, so the change is announced as one of any value. The wait
  // cursor of the block above has ended by now.
  FContext.RecordsChanged({records, kAnyValueChanged, {}});
}

// Looked up by name on each call; a menu the context does not have is left out, so callers can use
// every entry without a check.
QList<QMenu *> TRecordCommands::TemplateMenus() const {
  QList<QMenu *> menus;
  for (const char *name : {"subImageDataTemplates2", "subTBImageDataTemplates"}) {
    if (QMenu *menu = FContext.Menu(QString::fromLatin1(name))) menus.append(menu);
  }
  return menus;
}

void TRecordCommands::SetCaptions() {
  for (QMenu *menu : TemplateMenus()) menu->setTitle(TranslateText(QStringLiteral("Data Templates")));
}

// Runs each time one of the menus is about to show, so template files added or removed since then
// appear correctly.
void TRecordCommands::RebuildTemplateItems(QMenu &menu) {
  const QList<QAction *> items = menu.actions();
  // The list is a copy taken beforehand, so removing actions from the menu does not shift the
  // indexes. The first three entries are the fixed head made in the constructor.
  for (qsizetype i = 3; i < items.size(); ++i) {
    menu.removeAction(items[i]);
    delete items[i];
  }
  // Decided once for all items at opening: a template needs selected files to go to, and no other
  // work in progress.
  const bool enabled =
      !FContext.Busy().IsBusy() && FContext.HasSelection() && FContext.Selection().Counts().VisibleSelected > 0;
  const QStringList files = DataTemplateFiles(FContext.Settings().DataFolder());
  for (qsizetype i = 0; i < files.size(); ++i) {
    // Numbers in the captions start at 1, so files[0] is shown as number 1.
    QAction *item = menu.addAction(DataTemplateCaption(static_cast<int>(i) + 1, files[i]));
    // The path rides with the item: the caption's "&" and number are for show.
    item->setData(files[i]);
    item->setEnabled(enabled);
    connect(item, &QAction::triggered, this, [this, item] {
      const QString path = item->data().toString();
      auto templ = TImageData::CreateEmpty();
      // The file is read only now, when chosen, and may have gone or become unreadable since the
      // menu opened. The error is shown and nothing is pasted.
      try {
        templ->LoadFromXmpFile(path);
      } catch (const std::exception &error) {
        FContext.Window().ShowError(QString::fromUtf8(error.what()));
        return;
      }
      // Only the last suffix is dropped for the name shown: "Trip.Rome.xmp" gives "Trip.Rome". The
      // template lives until PasteData returns, which covers the time its dialog is open.
      PasteData(*templ, QFileInfo(path).completeBaseName());
    });
  }
}

}  // namespace quorvel
