// The file list's filter: the quick-filter menus, switching and applying the filter, the commands
// that show changed or unchanged files, and the mode label.
#include "mainwindow/commands/ui/FilterCommands.h"

#include "common/files/Logger.h"
#include "common/files/Paths.h"
#include "common/text/Translation.h"
#include "search/FileFilter.h"
#include "imagedata/record/ImageData.h"
#include "mainwindow/filelist/FileCounts.h"
#include "mainwindow/filelist/ui/FileListPanel.h"
#include "mainwindow/context/BusyState.h"
#include "mainwindow/context/ui/PanelContext.h"
#include "search/ImageSearch.h"
#include "search/ImageSearchTemplates.h"
#include "settings/Settings.h"

#include <QAction>
#include <QCoreApplication>
#include <QLabel>
#include <QMenu>
#include <QPointer>

#include <algorithm>
#include <iterator>

namespace quorvel {

namespace {

// The filter menu's rating entries: caption, rating, operator (0 equal, 3 at most, 5 at least).
struct TRatingEntry {
  QString Caption;
  int Rating;
  int Operator;
};

// Gives the menu's rows in order: no rating, at least 1 to 5, a separator, at most 1 to 5. The
// filter receives the pair of rating and operator, so ">= 3" is rating 3 with operator 5.
// RebuildRatingMenu knows the separator by its negative rating, since 0 is a real condition.
QList<TRatingEntry> RatingEntries() {
  QList<TRatingEntry> entries{{TranslateText(QStringLiteral("No Rating")), 0, 0}};
  for (int i = 1; i <= 5; ++i) entries.append({QStringLiteral(">= %1").arg(i), i, 5});
  entries.append({QString(), -1, -1});  // a separator
  for (int i = 1; i <= 5; ++i) entries.append({QStringLiteral("<= %1").arg(i), i, 3});
  return entries;
}

}  // namespace

// Pairs the name of each search template with the text of its conditions, in template order; the
// filter's descriptions are made with these.
QList<TNamedSearch> NamedSearches(const TImageSearch &search) {
  QList<TNamedSearch> searches;
  for (int i = 0; i < search.GetTemplateCount(); ++i)
    searches.append({search.GetTemplateName(i), search.GetTemplate(i)->GetText()});
  return searches;
}

// The menus are registered under their object names before anything else, because the rebuild
// methods find them again by name. Then come the handlers and the two labels, and last the hooks
// through which the command states, the record changes and the list are tied to the filter.
TFilterCommands::TFilterCommands(TPanelContext &context)
    : QObject(context.Window().Widget()), FContext(context),
      FFilter(std::make_unique<TFileFilter>(&context.Settings().FileFormatGroups())) {
  QMenu *filterMenu = FContext.Menu(QStringLiteral("mnuView"))->addMenu(QString());
  filterMenu->setObjectName(QStringLiteral("subFilesFilter2"));
  FContext.Commands().AddMenu(filterMenu);
  filterMenu->addAction(FContext.Action(QStringLiteral("acFilesFilterEnabled")));
  filterMenu->addAction(FContext.Action(QStringLiteral("acFilesUpdateFilterAfterChanges")));
  filterMenu->addAction(FContext.Action(QStringLiteral("acFilesFilterReset")));
  QMenu *fileType = filterMenu->addMenu(QString());
  fileType->setObjectName(QStringLiteral("subFilesFilterFiletype"));
  FContext.Commands().AddMenu(fileType);
  QMenu *rating = filterMenu->addMenu(QString());
  rating->setObjectName(QStringLiteral("subFilesFilterRating"));
  FContext.Commands().AddMenu(rating);
  // The null stands for a separator.
  const char *const items[] = {"acFilesFilterGeocodedShowEmpties", "acFilesFilterGeocodedShowFilled", nullptr,
                               "acFilesShowChangedOnly", "acFilesShowUnchangedOnly", "acFilesShowChangedAndUnchanged"};
  for (const char *name : items) {
    if (!name) {
      filterMenu->addSeparator();
      continue;
    }
    filterMenu->addAction(FContext.Action(QString::fromLatin1(name)));
  }
  // Makes every entry visible, submenus included, whatever state the commands came with.
  for (QAction *action : filterMenu->actions()) action->setVisible(true);
  // Both submenus are filled on opening, because their entries depend on the language, the current
  // conditions and, for the file types, the format groups in the settings.
  connect(fileType, &QMenu::aboutToShow, this, [this] { RebuildFileTypeMenu(); });
  connect(rating, &QMenu::aboutToShow, this, [this] { RebuildRatingMenu(); });
  // A submenu is marked while its quick filter holds a condition, on or off.
  for (QMenu *sub : {fileType, rating}) sub->menuAction()->setCheckable(true);
  connect(filterMenu, &QMenu::aboutToShow, this, [this, fileType, rating] {
    fileType->menuAction()->setChecked(FFilter->GetGroup(TFileFilter::FileTypeGroup)->GetCount() > 0);
    rating->menuAction()->setChecked(FFilter->GetGroup(TFileFilter::RatingGroup)->GetCount() > 0);
  });
  // The submenus take their captions in the language of the moment each time the View menu opens.
  const auto setTitles = [filterMenu, fileType, rating] {
    filterMenu->setTitle(TranslateText(QStringLiteral("Filter")));
    fileType->setTitle(TranslateText(QStringLiteral("File Type")));
    rating->setTitle(TranslateText(QStringLiteral("Rating")));
  };
  // Called once here as well, so the menus have titles before the View menu first opens.
  setTitles();
  connect(FContext.Menu(QStringLiteral("mnuView")), &QMenu::aboutToShow, this, setTitles);

  // The command has already toggled when this runs; SetFilterOn puts the tick back if the change
  // is refused.
  connect(FContext.Action(QStringLiteral("acFilesFilterEnabled")), &QAction::triggered, this, [this](bool on) { SetFilterOn(on); });
  connect(FContext.Action(QStringLiteral("acFilesFilterReset")), &QAction::triggered, this, [this] {
    if (!MayChangeFilter()) return;
    FFilter->Clear();
    // The ticks of the two position commands are not read back from the filter, so clearing the
    // conditions has to reset them by hand. SetFilterOn then carries the emptied filter to the
    // list.
    FContext.Action(QStringLiteral("acFilesFilterGeocodedShowEmpties"))->setChecked(false);
    FContext.Action(QStringLiteral("acFilesFilterGeocodedShowFilled"))->setChecked(false);
    SetFilterOn(false);
  });
  // Wires both position commands in one pass, each with the other as its counterpart. Choosing one
  // takes the tick from the other, so at most one of them is ticked after a choice.
  for (const bool without : {true, false}) {
    QAction *action = FContext.Action(without ? QStringLiteral("acFilesFilterGeocodedShowEmpties")
                                     : QStringLiteral("acFilesFilterGeocodedShowFilled"));
    QAction *other = FContext.Action(without ? QStringLiteral("acFilesFilterGeocodedShowFilled")
                                    : QStringLiteral("acFilesFilterGeocodedShowEmpties"));
    connect(action, &QAction::triggered, this, [this, action, other, without] {
      // The triggered action has toggled itself already: its state before is the opposite.
      if (!MayChangeFilter()) {
        action->setChecked(!action->isChecked());
        return;
      }
      // For example, a click on an unticked command makes isChecked() true, so false is passed as
      // the earlier state. The value returned, not the click, decides the final tick.
      const bool checked = ChoosePositionFilter(*FFilter, without, !action->isChecked(), FFilter->Enabled);
      action->setChecked(checked);
      other->setChecked(false);
      // With false the new condition may also switch on a filter that was off.
      AfterFilterChange(false);
    });
  }
  connect(FContext.Action(QStringLiteral("acFilesUpdateFilterAfterChanges")), &QAction::triggered, this,
          [this] { UpdateFilterAfterChanges(); });
  connect(FContext.Action(QStringLiteral("acFilesShowChangedOnly")), &QAction::triggered, this,
          [this] { ShowChangedCommand(true, false); });
  connect(FContext.Action(QStringLiteral("acFilesShowUnchangedOnly")), &QAction::triggered, this,
          [this] { ShowChangedCommand(false, true); });
  connect(FContext.Action(QStringLiteral("acFilesShowChangedAndUnchanged")), &QAction::triggered, this,
          [this] { ShowChangedCommand(true, true); });

  // The modes above the list, the filter under it; without a list they have nowhere to show.
  FModeLabel = new QLabel(context.Window().Widget());
  FModeLabel->setObjectName(QStringLiteral("lblFilterFlatModeInfo"));
  FDescriptionLabel = new QLabel(context.Window().Widget());
  FDescriptionLabel->setObjectName(QStringLiteral("lblFilterFlatModeInfo2"));
  for (QLabel *label : {FModeLabel, FDescriptionLabel}) {
    label->hide();
    // Plain text keeps a character such as the "<" of a condition from being read as markup.
    label->setTextFormat(Qt::PlainText);
    label->setContentsMargins(4, 0, 4, 0);
    // A long condition is cut off rather than widening the window.
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  }
  if (context.HasFileList()) {
    context.FileList().PlaceBesideList(FModeLabel, true);
    context.FileList().PlaceBesideList(FDescriptionLabel, false);
  }

  // The input may already hold values from elsewhere, so the flags are joined with "or" and the
  // counts with max: nothing set before is lowered. Without a selection the counts stay as they
  // came.
  context.Commands().AddRuleInput([this](TActionRuleInput &in) {
    const TFileFilter &filter = *FFilter;
    bool any = false;
    for (int i = 0; i < TFileFilter::kGroupCount; ++i) any = any || filter.GetGroup(i)->GetCount() > 0;
    in.FilterHasConditions = in.FilterHasConditions || any;
    in.FilterEnabledChecked = in.FilterEnabledChecked || filter.Enabled;
    in.FilesChangedSinceFilter = in.FilesChangedSinceFilter || !FPendingFiles.isEmpty();
    if (!FContext.HasSelection()) return;
    const TFileCounts &counts = FContext.Selection().Counts();
    in.ChangedCount = std::max(in.ChangedCount, counts.FilesUnsaved);
    in.UnchangedCount = std::max(in.UnchangedCount, counts.FilesSaved);
    in.VisibleChangedCount = std::max(in.VisibleChangedCount, counts.VisibleUnsaved);
    in.VisibleUnchangedCount = std::max(in.VisibleUnchangedCount, counts.VisibleSaved);
  });
  // The context may keep the listener longer than this object lives. The QPointer turns null on
  // destruction, and the call is then skipped.
  context.AddRecordsListener([commands = QPointer<TFilterCommands>(this)](const TRecordsChange &change) {
    if (commands) commands->RecordsChanged(change);
  });
  // A new list is filtered as a whole.
  if (context.HasFileList()) {
    connect(&context.FileList().Model(), &QAbstractItemModel::modelReset, this, [this] { FPendingFiles.clear(); });
    // Guarded in the same way: once these commands are gone, the list is told that the filter is
    // off.
    context.FileList().IsFilterOn = [commands = QPointer<TFilterCommands>(this)] {
      return commands && commands->FFilter->Enabled;
    };
  }
}

// Defined here because destroying FFilter needs the complete TFileFilter type, which this file
// includes.
TFilterCommands::~TFilterCommands() = default;

// Rebuilt at each opening, so changed format groups and the current ticks show at once. The
// entries follow the order of the groups; a custom group without formats is left out, and a
// separator follows the raw group.
void TFilterCommands::RebuildFileTypeMenu() {
  QMenu *menu = FContext.Menu(QStringLiteral("subFilesFilterFiletype"));
  menu->clear();
  const TFileFormatGroups &groups = FContext.Settings().FileFormatGroups();
  for (int i = 0; i < groups.GetCount(); ++i) {
    const TFileFormatGroup *group = groups.GetGroup(i);
    const TFileFormatGroupType type = group->GroupType();
    if (type == TFileFormatGroupType::Custom && group->GetFormatCount() == 0) continue;
    QAction *item = menu->addAction(group->GetCaption());
    item->setCheckable(true);
    item->setChecked(FileTypeFilterChecked(*FFilter, type));
    // The type is captured by value, so the handler holds no pointer into the settings' groups.
    connect(item, &QAction::triggered, this, [this, type] {
      // When the change is refused, the tick the click has set needs no repair: the menu is
      // rebuilt before it shows again. The rating menu relies on the same.
      if (!MayChangeFilter()) return;
      ChooseFileTypeFilter(*FFilter, type);
      AfterFilterChange(false);
    });
    if (type == TFileFormatGroupType::Raw) menu->addSeparator();
  }
}

void TFilterCommands::RebuildRatingMenu() {
  QMenu *menu = FContext.Menu(QStringLiteral("subFilesFilterRating"));
  menu->clear();
  for (const TRatingEntry &entry : RatingEntries()) {
    if (entry.Rating < 0) {
      menu->addSeparator();
      continue;
    }
    QAction *item = menu->addAction(entry.Caption);
    item->setCheckable(true);
    item->setChecked(RatingFilterChecked(*FFilter, entry.Rating, entry.Operator));
    // Copied out of the entry, because the list it belongs to is gone by the time the handler
    // runs.
    const int rating = entry.Rating;
    const int op = entry.Operator;
    connect(item, &QAction::triggered, this, [this, rating, op] {
      if (!MayChangeFilter()) return;
      ChooseRatingFilter(*FFilter, rating, op);
      AfterFilterChange(false);
    });
  }
}

// Carries changed conditions through to the list: FilterWantsOn decides whether the filter is to
// be on now, and SetFilterOn applies the answer. With onlyWhenOn, a filter that is off stays off
// and the list is left alone.
void TFilterCommands::AfterFilterChange(bool onlyWhenOn) {
  if (onlyWhenOn && !FFilter->Enabled) return;
  SetFilterOn(FilterWantsOn(*FFilter));
}

// Brings the stored filter, the ticks and the labels into line without touching the visibility of
// listed files. setChecked does not emit triggered, so the handlers connected in the constructor
// do not start filtering from here.
void TFilterCommands::LoadSettings() {
  LoadFilterSettings(*FFilter, FContext.Settings());
  FContext.Action(QStringLiteral("acFilesFilterEnabled"))->setChecked(FFilter->Enabled);
  FContext.Action(QStringLiteral("acFilesFilterCustomEnabled"))
      ->setChecked(FFilter->GetGroup(TFileFilter::CustomGroup)->IsActive());
  UpdateModeLabels();
}

void TFilterCommands::StoreSettings() { StoreFilterSettings(*FFilter, FContext.Settings()); }

// Tells whether a change may go ahead. Outside flat mode it may without a question; in flat mode
// AskSaveChanges decides, and without that callback the answer is yes.
bool TFilterCommands::MayChangeFilter() {
  return !FContext.ListInFlatMode() || !AskSaveChanges || AskSaveChanges(true, false);
}

void TFilterCommands::SetFilterOn(bool on) {
  QAction *action = FContext.Action(QStringLiteral("acFilesFilterEnabled"));
  if (!MayChangeFilter()) {
    // The click has already toggled the command, so a refusal sets the tick back to the filter's
    // real state.
    action->setChecked(FFilter->Enabled);
    return;
  }
  // Set before ApplyFilter, which reads it for the labels, the loading of records and the test of
  // the files.
  FFilter->Enabled = on;
  action->setChecked(on);
  ApplyFilter();
}

// Brings the list into line with the filter in one of two ways. A flat list for which
// FlatListFiltered returns false is rebuilt. Otherwise, also when that callback is not set, the
// Visible flag of the listed items is set in place and the proxy told once. Both ways end by
// clearing what was pending, recounting and updating the command states.
void TFilterCommands::ApplyFilter() {
  if (!FContext.HasSelection()) return;
  IFileSelection &files = FContext.Selection();
  IPanelWindow &window = FContext.Window();
  TFileFilter &filter = *FFilter;
  TFileListPanel *list = FContext.HasFileList() ? &FContext.FileList() : nullptr;
  const bool rescan = FContext.ListInFlatMode() && FlatListFiltered && !FlatListFiltered();
  // Only a list scanned anew drops its records' changes.
  if (rescan && AskSaveChanges && !AskSaveChanges(true, false)) return;
  UpdateModeLabels();
  // Taken while the old rows still stand; RestoreSelection or the rebuild needs it afterwards.
  if (list) list->RememberSelection();
  if (rescan) {
    // The rebuild restores the selection.
    RebuildFlatList();
  } else {
    // Conditions on metadata see every record read first, so no file stays only because it was unread.
    if (filter.Enabled && filter.NeedsImageData() && !files.Counts().AllLoaded &&
        window.BeginBusy(files.ListedItemCount(),
                         TranslateText(QStringLiteral("Loading Data of All Files (press ESC to cancel)")))) {
      // Events are processed between the records so that ESC can reach the busy state. After a
      // cancel, or if BeginBusy refuses, the filtering below still runs, with the remaining
      // records as they are.
      for (int index = 0; index < files.ListedItemCount() && !FContext.Busy().IsCancelled(); ++index) {
        TMyExplorerItem *item = files.ListedItem(index);
        if (HasImageData(item)) item->GetImageData().EnsureLoaded();
        window.StepBusy();
        QCoreApplication::processEvents();
      }
      window.EndBusy();
    }
    // Rows and focus are noted before a flag changes, because FocusNearest needs the old order to
    // find a neighbour of a focused file that disappears.
    const std::vector<TMyExplorerItem *> shownBefore = ShownItems();
    const TMyExplorerItem *focused = files.FocusedItem();
    // Fetched once for the whole pass, so the files are all measured from the same points.
    const TImageSearchReferencePoints points = Points();
    QList<int> hidden;
    QList<int> shownAgain;
    for (int index = 0; index < files.ListedItemCount(); ++index) {
      TMyExplorerItem *item = files.ListedItem(index);
      // Items without image data are not tested and keep their visibility.
      if (!HasImageData(item)) continue;
      const bool visible = ItemPassesFilter(filter, &item->GetImageData(), item->GetFilePath(), points);
      // Compared before the flag is overwritten, so the lists hold just the changes: a shown file
      // that now fails goes into hidden, while a hidden file that fails again goes into neither.
      if (visible != item->Visible) (visible ? shownAgain : hidden).append(item->Id);
      item->Visible = visible;
    }
    ShowVisibleItems();
    if (OnVisibilityChanged && !(hidden.isEmpty() && shownAgain.isEmpty())) OnVisibilityChanged(hidden, shownAgain);
    // Comes after ShowVisibleItems, so that the selection is restored on the new rows. The focus
    // is moved by hand only when this fails or there is no list panel.
    const bool restored = list && list->RestoreSelection();
    if (!restored && focused && !focused->Visible) FocusNearest(shownBefore, focused, false, true);
    // A list without a focus (the filter had hidden every file) gives it to the first file shown.
    else if (!restored && !focused && list) list->SelectFirstFile();
  }
  // The whole list has been dealt with, so no file waits for the filter any more, and what the
  // show-changed commands had hidden no longer counts separately.
  FPendingFiles.clear();
  FFilesHidden = false;
  // Recounted before UpdateActionStates, because the rules for the commands read these counts.
  files.RecountFiles();
  UpdateModeLabels();
  window.UpdateActionStates();
}

// Shows or hides files by whether their records have changes. With (true, false) the unchanged
// files are hidden and the changed ones shown. A hidden file that is wanted comes back only if it
// passes the filter, while one already shown is not tested again. With (true, true) nothing is
// newly hidden.
void TFilterCommands::ShowChangedCommand(bool changed, bool unchanged) {
  if (!FContext.HasSelection()) return;
  IFileSelection &files = FContext.Selection();
  const std::vector<TMyExplorerItem *> shownBefore = ShownItems();
  const TMyExplorerItem *focused = files.FocusedItem();
  const TImageSearchReferencePoints points = Points();
  bool hidden = false;
  for (int index = 0; index < files.ListedItemCount(); ++index) {
    TMyExplorerItem *item = files.ListedItem(index);
    // An item without a record stays as it is and does not count as hidden.
    if (!HasImageData(item) || !item->HasRecord()) continue;
    const bool hasChanges = item->GetImageData().HasChanges();
    const bool show = hasChanges ? changed : unchanged;
    if (show && !item->Visible)
      item->Visible = ItemPassesFilter(*FFilter, &item->GetImageData(), item->GetFilePath(), points);
    else if (!show)
      item->Visible = false;
    hidden = hidden || !item->Visible;
  }
  // Kept for files hidden while the filter is off; when it is on, the mode label gets that state
  // from Enabled.
  FFilesHidden = hidden && !FFilter->Enabled;
  ShowVisibleItems();
  // Unlike in ApplyFilter, the next item is tried before the previous one, and an item without
  // image data may take the focus too.
  if (focused && !focused->Visible) FocusNearest(shownBefore, focused, true, false);
  files.RecountFiles();
  UpdateModeLabels();
  FContext.Window().UpdateActionStates();
}

// Called once after a batch of Visible flags has been set, and before anything asks for rows, so
// that the rows agree with the flags.
void TFilterCommands::ShowVisibleItems() {
  if (FContext.HasFileList()) FContext.FileList().Proxy().VisibilityChanged();
}

// Both labels need a file list to show: the mode label also needs some text, the description a
// filter that is on. The hint callback is called in every case, so the hint stays current with the
// filter off too.
void TFilterCommands::UpdateModeLabels() {
  const bool collection = FContext.HasFileList() && FContext.FileList().Model().IsCollectionMode();
  const bool flat = FContext.ListInFlatMode();
  const QString text = FilterModeText(flat, collection, FFilter->Enabled, FFilesHidden,
                                      collection ? FContext.Settings().CurrentCollection : QString());
  FModeLabel->setText(text);
  FModeLabel->setVisible(!text.isEmpty() && FContext.HasFileList());
  const QList<TNamedSearch> searches = NamedSearches(FContext.Settings().ImageSearch());
  FDescriptionLabel->setText(FilterDescription(*FFilter, searches, false));
  FDescriptionLabel->setVisible(FFilter->Enabled && FContext.HasFileList());
  if (OnFilterHintChanged) OnFilterHintChanged(FilterHint());
}

// Without a description the hint reads "Filter: -", with the caption translated; otherwise the
// description starts on a new line under the caption.
QString TFilterCommands::FilterHint() const {
  const QString description = FilterDescription(*FFilter, NamedSearches(FContext.Settings().ImageSearch()), true);
  return TranslateText(QStringLiteral("Filter")) + u':' +
         (description.isEmpty() ? QStringLiteral(" -") : QStringLiteral("\r\n") + description);
}

// Files whose records were saved are tested again at once. After other changes their path keys are
// only noted, and only while the filter is on: a file being edited keeps its visibility until the
// update command, a save or the next full pass.
void TFilterCommands::RecordsChanged(const TRecordsChange &change) {
  if (!FContext.HasSelection()) return;
  const std::vector<TMyExplorerItem *> items = FContext.Selection().ItemsOfRecords(change.Records);
  if (change.What.testFlag(TRecordChange::Saved)) {
    UpdateFilter(items, true);
    return;
  }
  if (!FFilter->Enabled) return;
  for (const TMyExplorerItem *item : items) FPendingFiles.insert(PathKey(item->GetFilePath()));
}

// Tests the noted files that are still listed. UpdateFilter strikes those from the pending set
// itself; the clear afterwards is for files that have left the list, whose keys would otherwise
// keep FilesChangedSinceFilter true.
void TFilterCommands::UpdateFilterAfterChanges() {
  if (!FContext.HasSelection()) return;
  const IFileSelection &files = FContext.Selection();
  std::vector<TMyExplorerItem *> items;
  for (int index = 0; index < files.ListedItemCount(); ++index) {
    TMyExplorerItem *item = files.ListedItem(index);
    if (HasImageData(item) && FPendingFiles.contains(PathKey(item->GetFilePath()))) items.push_back(item);
  }
  UpdateFilter(items, false);
  FPendingFiles.clear();
  FContext.Window().UpdateActionStates();
}

TImageSearchReferencePoints TFilterCommands::Points() const {
  // A filter that is off measures from nothing. The map's marker is asked of the page in an event loop
  // that holds the user's input back, and every saved file is filtered again: a long save would hold
  // the input (a cancel of the save) to its end.
  if (!FFilter->Enabled || !ReferencePoints) return {};
  return ReferencePoints();
}

// Tests just the given items, without loading data or restoring a selection. In flat mode they are
// struck from the pending set and keep their visibility. If no file changes its state, the proxy,
// the callback and the focus are left alone, but the counts are renewed all the same.
void TFilterCommands::UpdateFilter(const std::vector<TMyExplorerItem *> &items, bool logFailures) {
  if (!FContext.HasSelection()) return;
  IFileSelection &files = FContext.Selection();
  const std::vector<TMyExplorerItem *> shownBefore = ShownItems();
  const TMyExplorerItem *focused = files.FocusedItem();
  const bool flat = FContext.ListInFlatMode();
  const TImageSearchReferencePoints points = Points();
  QList<int> hidden;
  QList<int> shownAgain;
  for (TMyExplorerItem *item : items) {
    if (!HasImageData(item)) continue;
    // Removed before the test, so a file whose test throws does not stay pending.
    FPendingFiles.remove(PathKey(item->GetFilePath()));
    if (flat) continue;
    // A failure concerns one file: it keeps its visibility, and the loop goes on with the next.
    try {
      const bool visible = ItemPassesFilter(*FFilter, &item->GetImageData(), item->GetFilePath(), points);
      if (visible != item->Visible) (visible ? shownAgain : hidden).append(item->Id);
      item->Visible = visible;
    } catch (const std::exception &error) {
      if (!logFailures) continue;
      const QString text = QStringLiteral("procedure TfrmQuorvelMain.UpdateFilterOnFile(AFile: TMyExplorerItem): %1");
      GLog(lcError, text.arg(item->GetFilePath()), &error);
    }
  }
  if (!(hidden.isEmpty() && shownAgain.isEmpty())) {
    ShowVisibleItems();
    if (OnVisibilityChanged) OnVisibilityChanged(hidden, shownAgain);
    if (focused && !focused->Visible) FocusNearest(shownBefore, focused, false, true);
  }
  files.RecountFiles();
}

// Lists the items that have a row, in row order, unlike ListedItem, which also reaches hidden
// ones. The context must have a selection; the callers check that first.
std::vector<TMyExplorerItem *> TFilterCommands::ShownItems() const {
  const IFileSelection &files = FContext.Selection();
  std::vector<TMyExplorerItem *> shown;
  shown.reserve(static_cast<size_t>(files.ItemRowCount()));
  for (int row = 0; row < files.ItemRowCount(); ++row) shown.push_back(files.ItemAtRow(row));
  return shown;
}

// Moves the focus to a shown item near the one that is gone. Say A, B, C, D were shown and C goes:
// afterFirst tries D and then B, otherwise B comes before D. If B went as well, the backward
// search goes on to A. With filesOnly, items without image data are passed over.
void TFilterCommands::FocusNearest(const std::vector<TMyExplorerItem *> &shownBefore, const TMyExplorerItem *gone,
                                   bool afterFirst, bool filesOnly) {
  IFileSelection &files = FContext.Selection();
  const TMyExplorerItem *target = nullptr;
  if (const auto at = std::find(shownBefore.begin(), shownBefore.end(), gone); at != shownBefore.end()) {
    const auto takes = [filesOnly](const TMyExplorerItem *item) { return item->Visible && (!filesOnly || HasImageData(item)); };
    const auto after = std::find_if(std::next(at), shownBefore.end(), takes);
    // A reverse iterator made from a position refers to the element before it, so this search
    // starts at the neighbour and not at the gone item.
    const auto before = std::find_if(std::make_reverse_iterator(at), shownBefore.rend(), takes);
    const TMyExplorerItem *first = after != shownBefore.end() ? *after : nullptr;
    const TMyExplorerItem *second = before != shownBefore.rend() ? *before : nullptr;
    if (!afterFirst) std::swap(first, second);
    target = first ? first : second;
  }
  // Every file shown before went (the filter turned round): the list is not left without a focus.
  for (int row = 0; !target && row < files.ItemRowCount(); ++row)
    if (const TMyExplorerItem *item = files.ItemAtRow(row); HasImageData(item)) target = item;
  // The row is looked up now, because positions in shownBefore no longer match the rows. If no
  // item qualifies, the focus is not touched.
  if (target) files.SelectFileByIndex(files.RowOfItem(target));
}

}  // namespace quorvel
