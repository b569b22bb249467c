// The window's search: the search and custom-filter dialog, FindNext, and the named searches and
// filters with their commands and menus.
#include "common/Prompt.h"
#include "common/SafeFormat.h"
#include "common/Translation.h"
#include "common/WaitCursor.h"
#include "imagedata/record/ImageData.h"
#include "mainwindow/commands/FilterApplication.h"
#include "mainwindow/filelist/ui/FileListPanel.h"
#include "mainwindow/window/ui/DataCommandsState.h"
#include "mainwindow/window/ui/MainWindow.h"
#include "search/ImageSearchTemplates.h"
#include "search/ui/Search.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCoreApplication>
#include <QMenu>

namespace quorvel {

// Runs searches over the file list and turns search conditions into the list's custom filter. A
// condition comes from the dialog or a named search and is copied as text into the settings'
// search group or the filter's custom group. FindNext then selects matching files, or the filter
// is applied. Distances are measured from a reference position that has to be taken before a
// condition is used. Each named search has two commands, one to search and one to filter, whose
// ticks are worked out by comparing condition texts.
void TfrmQuorvelMain::CreateSearchCommands() {
  connect(Action(QStringLiteral("acFilesSearch")), &QAction::triggered, this,
          [this] { SearchOrFilterDialog(false, FDataCommands->FlatMode); });
  connect(Action(QStringLiteral("acFilesFilterCustomEdit")), &QAction::triggered, this,
          [this] { SearchOrFilterDialog(true, FDataCommands->FlatMode); });
  connect(Action(QStringLiteral("acFilesSearchNext")), &QAction::triggered, this, [this] { FindNext(false); });
  connect(Action(QStringLiteral("acFilesFilterCustomEnabled")), &QAction::triggered, this, [this](bool on) {
    FDataCommands->Filter->GetGroup(TFileFilter::CustomGroup)->SetEnabled(on);
    AfterFilterChange(!on);
  });

  // The named searches below the search commands, the named filters in the filter menu.
  QMenu *searches = Menu(QStringLiteral("mnuEdit"))->addMenu(QString());
  searches->setObjectName(QStringLiteral("subSearchTemplates2"));
  // Entered by object name so that Menu() finds the submenu when BuildNamedSearchMenu fills it.
  FMenus.insert(searches->objectName(), searches);
  connect(searches, &QMenu::aboutToShow, this, [this] { BuildNamedSearchMenu(false); });
  QMenu *filters = Menu(QStringLiteral("subFilesFilter2"))->addMenu(QString());
  filters->setObjectName(QStringLiteral("subFilesFilterTemplates1"));
  FMenus.insert(filters->objectName(), filters);
  connect(filters, &QMenu::aboutToShow, this, [this] { BuildNamedSearchMenu(true); });
  QMenu *filterMenu = Menu(QStringLiteral("subFilesFilter2"));
  // The edit command goes before the templates submenu and the enable command after it, giving the
  // order edit, templates, enable.
  filterMenu->insertAction(filters->menuAction(), Action(QStringLiteral("acFilesFilterCustomEdit")));
  filterMenu->addAction(Action(QStringLiteral("acFilesFilterCustomEnabled")));
  const auto setTitles = [searches, filters] {
    searches->setTitle(TranslateText(QStringLiteral("Search Templates")));
    filters->setTitle(TranslateText(QStringLiteral("Filter Templates")));
  };
  setTitles();
  // The titles are set again whenever a parent menu opens, so they follow a change of language.
  connect(Menu(QStringLiteral("mnuEdit")), &QMenu::aboutToShow, this, setTitles);
  connect(Menu(QStringLiteral("mnuView")), &QMenu::aboutToShow, this, setTitles);

  AddRuleInput([this](TActionRuleInput &in) {
    // The input's earlier value is kept in the sum: one source with conditions is enough here,
    // while the custom text counts as empty only if every source says so.
    in.SearchHasConditions = in.SearchHasConditions || FSettings->SearchGroup().GetCount() > 0;
    in.CustomFilterTextEmpty = in.CustomFilterTextEmpty && FDataCommands->Filter->GetGroup(TFileFilter::CustomGroup)->GetCount() == 0;
  });
  RebuildTemplateMenus();
}

// Copies names and condition texts, so callers do not hold pointers to templates that the dialog
// may remove.
QList<TNamedSearch> TfrmQuorvelMain::NamedSearches() const {
  QList<TNamedSearch> searches;
  const TImageSearch &search = FSettings->ImageSearch();
  for (int i = 0; i < search.GetTemplateCount(); ++i)
    searches.append({search.GetTemplateName(i), search.GetTemplate(i)->GetText()});
  return searches;
}

// Brings the commands in line with the stored named searches. It has to run after anything that
// adds, renames or removes one, since the menus only offer commands found in FActions.
void TfrmQuorvelMain::RebuildTemplateMenus() {
  QStringList names;
  QList<QByteArray> conditions;
  for (const TNamedSearch &search : NamedSearches()) {
    names.append(search.Name);
    conditions.append(search.Condition);
  }
  // The callback makes an action a full window command: parent, shortcut scope, lookup name and
  // click handler. It must run once per action, because each run connects another handler and one
  // click would then act twice.
  FDataCommands->BuiltShortcuts.UpdateSearchActions(actions(), names, conditions, [this](QAction *action) {
    action->setParent(this);
    action->setCheckable(true);
    addAction(action);
    FActions.insert(action->objectName(), action);
    // The object name's prefix tells the two kinds apart, matching the names that
    // NamedSearchActionName builds.
    const bool filter = action->objectName().startsWith(QLatin1String("Filter"));
    connect(action, &QAction::triggered, this, [this, action, filter] {
      if (filter) NamedFilterClick(action);
      else NamedSearchClick(action);
    });
  });
  // Commands of searches that are gone were deleted: their names go from the table of commands.
  for (auto it = FActions.begin(); it != FActions.end();) {
    // erase returns the next entry, so the iterator is stepped only when the entry stays.
    if (!it.value()) it = FActions.erase(it);
    else ++it;
  }
  UpdateNamedSearchChecks();
}

void TfrmQuorvelMain::BuildNamedSearchMenu(bool filters) {
  QMenu *menu = Menu(filters ? QStringLiteral("subFilesFilterTemplates1") : QStringLiteral("subSearchTemplates2"));
  // Clearing deletes only actions the menu owns, such as the separator. The named commands have
  // the window as parent and survive to be added again.
  menu->clear();
  if (!filters) {
    menu->addAction(Action(QStringLiteral("acFilesSearchNext")));
    menu->addSeparator();
  }
  UpdateNamedSearchChecks();
  for (const TNamedSearch &search : NamedSearches()) {
    // A search without a command in the table is left out rather than shown dead.
    if (QAction *action = Action(NamedSearchActionName(filters ? QStringLiteral("Filter") : QStringLiteral("Search"),
                                                       search.Name)))
      menu->addAction(action);
  }
}

// Ticks follow the condition text and not the last click, so two names with the same condition are
// ticked together, and an edited condition loses its tick. setChecked does not emit triggered, so
// setting ticks here does not start a search or a filter.
void TfrmQuorvelMain::UpdateNamedSearchChecks() {
  TImageSearchItemsGroup &custom = *FDataCommands->Filter->GetGroup(TFileFilter::CustomGroup);
  const QByteArray customText = custom.GetText();
  const QByteArray searchText = FSettings->SearchGroup().GetText();
  for (const TNamedSearch &search : NamedSearches()) {
    if (QAction *filter = Action(NamedSearchActionName(QStringLiteral("Filter"), search.Name)))
      filter->setChecked(custom.IsActive() && customText == search.Condition);
    if (QAction *find = Action(NamedSearchActionName(QStringLiteral("Search"), search.Name)))
      find->setChecked(searchText == search.Condition);
  }
  // The hint names the search in effect: by its name when it is a named one.
  QString hint = TranslateText(QStringLiteral("Search image files in current collection"));
  if (FSettings->SearchGroup().GetCount() > 0) {
    // Looked up by the condition's text; a condition that matches no named search is shown as its
    // raw text instead.
    const QString name = FSettings->ImageSearch().GetTemplateNameOfCondition(searchText);
    hint = name.isEmpty() ? SafeWideFormat(QStringLiteral("%s %s"), hint, QString::fromUtf8(searchText))
                          : SafeWideFormat(QStringLiteral("%s (\"%s\")"), hint, name);
  }
  Action(QStringLiteral("acFilesSearch"))->setToolTip(hint);
}

// Stores the focused image's position for distance conditions. Both values are unset first, so an
// image without a position, or no image at all, does not leave the previous reference in force.
void TfrmQuorvelMain::TakeReferencePosition() {
  TDataCommandsState &data = *FDataCommands;
  data.ReferenceLatitude = kUnsetCoordinate;
  data.ReferenceLongitude = kUnsetCoordinate;
  TMyExplorerItem *item = FFileList ? FFileList->FocusedItem() : nullptr;
  if (!HasImageData(item)) return;
  TImageData &record = item->GetImageData();
  if (!record.HasPosition(0)) return;
  data.ReferenceLatitude = record.GetLatitude(0);
  data.ReferenceLongitude = record.GetLongitude(0);
}

// Hands out the stored reference and not the focused image's present position. Repeated FindNext
// calls move the focus, yet they go on measuring from the point where the search began.
TImageSearchReferencePoints TfrmQuorvelMain::SearchReferencePoints() const {
  TImageSearchReferencePoints points;
  points.CurrentLatitude = FDataCommands->ReferenceLatitude;
  points.CurrentLongitude = FDataCommands->ReferenceLongitude;
  return points;
}

// Three cases: a command without tick loads its condition and enables it; a ticked one with the
// filter on disables the custom group; a ticked one with the filter off keeps the group enabled. A
// name that no longer exists does nothing.
void TfrmQuorvelMain::NamedFilterClick(QAction *action) {
  const QString name = action->data().toString();
  TImageSearchItemsGroup *named = FSettings->ImageSearch().GetTemplateByName(name);
  if (!named) return;
  TFileFilter &filter = *FDataCommands->Filter;
  TImageSearchItemsGroup &custom = *filter.GetGroup(TFileFilter::CustomGroup);
  // The command has toggled itself already: its state before is the opposite.
  const bool wasChecked = !action->isChecked();
  if (!wasChecked) {
    custom.ParseText(named->GetText());
    custom.SetEnabled(true);
    Action(QStringLiteral("acFilesFilterCustomEnabled"))->setChecked(true);
  } else if (filter.Enabled) {
    custom.SetEnabled(false);
    Action(QStringLiteral("acFilesFilterCustomEnabled"))->setChecked(false);
  } else {
    custom.SetEnabled(true);
    Action(QStringLiteral("acFilesFilterCustomEnabled"))->setChecked(true);
  }
  TakeReferencePosition();
  // Corrects the tick that Qt toggled by itself. In the third case the click removed it, and the
  // comparison sets it again when the group is active with the same text.
  UpdateNamedSearchChecks();
  AfterFilterChange(false);
}

// The reference position is taken before the search, because FindNext reads the stored values and
// moves the focus to what it finds.
void TfrmQuorvelMain::NamedSearchClick(QAction *action) {
  TImageSearchItemsGroup *named = FSettings->ImageSearch().GetTemplateByName(action->data().toString());
  if (!named) return;
  TakeReferencePosition();
  FSettings->SearchGroup().ParseText(named->GetText());
  UpdateNamedSearchChecks();
  FindNext(true);
}

// Searches the rows in the order the proxy shows them, from the top or from the current row, and
// selects all files found. The list must stay in place until the paths are collected, as the
// results are proxy row numbers.
void TfrmQuorvelMain::FindNext(bool fromStart) {
  if (!FFileList) return;
  TFileListSortProxy &proxy = FFileList->Proxy();
  TImageSearchItemsGroup &condition = FSettings->SearchGroup();
  const int count = proxy.rowCount();
  // Reading records on the way is a long operation Esc can end; records read before need no more.
  const bool busy = !FFileList->AllRecordsRead() && condition.NeedsMetadata();
  // A refused BeginBusy returns before anything was started, so there is no EndBusy to match.
  if (busy && !BeginBusy(count, TranslateText(QStringLiteral("Searching Images (press ESC to cancel)")))) return;
  if (!busy) SetWaitCursor(true);
  int start = 0;
  if (!fromStart) {
    const QModelIndex current = FFileList->CurrentView()->currentIndex();
    start = current.isValid() ? current.row() : 0;
  }
  const TImageSearchReferencePoints points = SearchReferencePoints();
  const auto matches = [&proxy, &condition, &points](int row) {
    TMyExplorerItem *item = proxy.ItemAtRow(row);
    // Folders are ruled out before GetImageData, so the condition is tested on image records only.
    return item && !item->IsFolder() && HasImageData(item) && condition.MatchImage(&item->GetImageData(), points);
  };
  const auto step = [&matches, busy, this](int row) {
    if (busy) {
      StepBusy();
      // Lets the Esc key through during a long search; the cancel test passed to FindMatches sees
      // the result. A short search does not process events at all.
      QCoreApplication::processEvents();
    }
    return matches(row);
  };
  std::vector<int> found;
  if (start < count) {
    found = FindMatches(count, start, fromStart, step, [this, busy] { return busy && FBusy.IsCancelled(); });
  }
  // The busy state or wait cursor ends before the early return and the message box below, so no
  // way out leaves it on.
  if (busy) EndBusy();
  else SetWaitCursor(false);
  // An empty list ends here without a message: the count is 0 and start is 0.
  if (start >= count) return;
  if (found.empty()) {
    // The starting row decides the wording. If it matches itself, the user is standing on an
    // earlier hit and is told there are no more; otherwise that there are none. The plain test is
    // used, as the busy steps are over.
    const bool startMatches = matches(start);
    MessageDlgCentered(this,
                                      TranslateText(startMatches
                                                        ? QStringLiteral("No more images has been found for your current search condition.")
                                                        : QStringLiteral("No images has been found for your current search condition.")),
                                      mtInformation, mbOK);
    return;
  }
  QStringList paths;
  // Rows become paths before the selection is made, so the selection does not depend on row
  // numbers. The first path, the topmost in found order, is also passed as the second argument.
  for (const int row : found) paths.append(proxy.ItemAtRow(row)->GetFilePath());
  FFileList->SelectFilesByName(paths, paths.first());
  UpdateActionStates();
}

// Serves both the search and the custom filter. The dialog edits search.Current, loaded here from
// the condition in force; its result is copied out as text only after OK. The steps after that run
// in order: reference position, question about an existing filter, flat mode, filter, then the
// search itself.
void TfrmQuorvelMain::SearchOrFilterDialog(bool filterEdit, bool flatMode) {
  TDataCommandsState &data = *FDataCommands;
  TImageSearch &search = FSettings->ImageSearch();
  TImageSearchItemsGroup &custom = *data.Filter->GetGroup(TFileFilter::CustomGroup);
  TMyExplorerItem *focused = FFileList ? FFileList->FocusedItem() : nullptr;
  TImageData *reference = HasImageData(focused) ? &focused->GetImageData() : nullptr;
  const QByteArray startText = filterEdit ? custom.GetText() : FSettings->SearchGroup().GetText();
  search.Current->ParseText(startText);

  TfrmSearch dialog(this, &search, reference, nullptr, QString(), kUnsetCoordinate, kUnsetCoordinate,
                    FSettings->LengthUnit, &FSettings->SearchFileFormatGroups(), FSettings->SettingsFile());
  dialog.setObjectName(QStringLiteral("frmSearch"));
  if (filterEdit) dialog.SetFilterMode();
  dialog.SetApplyToSubfolders(flatMode);
  const int result = dialog.exec();
  // The dialog may have added, changed or removed named searches, also when cancelled.
  RebuildTemplateMenus();
  if (result != QDialog::Accepted) return;
  const QByteArray working = search.Current->GetText();
  const bool includeSubfolders = dialog.GetApplyToSubfolders();
  if (filterEdit) {
    // OK without any change, while the same filter is already in effect, ends here and spares the
    // list a new filter run.
    if (custom.IsActive() && working == startText && data.Filter->Enabled && includeSubfolders == data.FlatMode) return;
    const bool any = search.Current->GetCount() > 0;
    custom.SetEnabled(any);
    // setChecked does not emit triggered, so the handler from CreateSearchCommands stays quiet and
    // the filter is applied once, further down.
    Action(QStringLiteral("acFilesFilterCustomEnabled"))->setChecked(any);
  }
  TakeReferencePosition();
  // A search in subfolders works by showing them flat and filtering. The question comes only when
  // the list is already flat with a filter on, because that filter would be replaced; with any
  // answer but Yes it stays, and FindNext searches within it.
  bool applyAsFilter = includeSubfolders;
  if (!filterEdit && includeSubfolders && data.FlatMode && data.Filter->Enabled &&
      MessageDlgCentered(this,
                         TranslateText(QStringLiteral("The filter which is needed to search in subfolders\r\nis set already and doesn't "
                                                      "maybe fit to your search\r\ncondition.\r\n\r\nDo you want to reset the filter to "
                                                      "the current\r\nsearch condition?")),
                         mtConfirmation, mbYes | mbNo) != mrYes)
    applyAsFilter = false;
  // Noted before SetFlatMode changes it, since the filter decision below depends on the state the
  // dialog started from.
  const bool flatAtStart = data.FlatMode;
  if (includeSubfolders && !data.FlatMode) {
    SetFlatMode(true, {});
  } else if (!includeSubfolders && data.FlatMode) {
    SetFlatMode(false, {});
    // Leaving the flat list also drops the filter, but only one that an earlier search set up with
    // the very condition this dialog opened with. A filter the user chose remains.
    if (data.SearchTurnedFilter && data.SearchTurnedFilterText == startText) {
      data.SearchTurnedFilter = false;
      SetFilterOn(false);
    }
  }
  // Example for a search with subfolders: from a list that is not flat, the condition becomes the
  // filter. In a list already flat with the filter off, the filter is left as it is and FindNext
  // does the work.
  if (filterEdit || (applyAsFilter && includeSubfolders && (!flatAtStart || data.Filter->Enabled))) {
    custom.ParseText(working);
    if (!filterEdit) {
      data.SearchTurnedFilter = true;
      // Kept for the comparison above, which recognises this filter when a later search leaves the
      // subfolders.
      data.SearchTurnedFilterText = working;
      custom.SetEnabled(true);
      Action(QStringLiteral("acFilesFilterCustomEnabled"))->setChecked(true);
    }
    // An empty condition turns the filter off instead of filtering by nothing.
    SetFilterOn(custom.GetCount() > 0);
  }
  if (!filterEdit) {
    FSettings->SearchGroup().ParseText(working);
    UpdateNamedSearchChecks();
    // When the condition is already applied as the filter, the list itself shows the matches, so
    // there is no search to run.
    if (!(includeSubfolders && data.Filter->Enabled && applyAsFilter)) FindNext(true);
  }
  UpdateNamedSearchChecks();
  UpdateActionStates();
}

}  // namespace quorvel
