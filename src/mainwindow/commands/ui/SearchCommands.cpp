// The window's search: the search, search-nearby and custom-filter dialogs, FindNext, and the named
// searches and filters with their commands and menus.
#include "mainwindow/commands/ui/SearchCommands.h"

#include "common/interaction/Prompt.h"
#include "common/base/SafeFormat.h"
#include "common/text/Translation.h"
#include "common/interaction/WaitCursor.h"
#include "search/FileFilter.h"
#include "imagedata/record/ImageData.h"
#include "locations/LocationFavorites.h"
#include "locations/ui/SearchNearby.h"
#include "mainwindow/commands/ui/FilterCommands.h"
#include "mainwindow/commands/ui/FlatModeCommands.h"
#include "mainwindow/commands/ui/LayoutCommands.h"
#include "mainwindow/filelist/FileCounts.h"
#include "mainwindow/filelist/MyExplorerItem.h"
#include "mainwindow/context/BusyState.h"
#include "mainwindow/context/ui/PanelContext.h"
#include "search/ImageSearchTemplates.h"
#include "search/ui/Search.h"
#include "settings/Settings.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>

#include <algorithm>

namespace quorvel {

// Connects the search commands, builds the submenus of named searches and filters, and creates the
// commands of the named ones. The filter, flat mode and layout objects are kept by reference and
// must outlive this one.
TSearchCommands::TSearchCommands(TPanelContext &context, TFilterCommands &filter, TFlatModeCommands &flatMode,
                                 TLayoutCommands &layouts)
    : QObject(context.Window().Widget()), FContext(context), FFilter(filter), FFlatMode(flatMode), FLayouts(layouts),
      FFavorites(std::make_unique<TLocationFavoritesSearchReference>(context.Settings().LocationFavorites())) {
  // Whether flat mode is on is asked at the click, not here, so the dialog opens with the state of
  // that moment.
  connect(FContext.Action(QStringLiteral("acFilesSearch")), &QAction::triggered, this,
          [this] { SearchOrFilterDialog(false, FFlatMode.IsOn()); });
  connect(FContext.Action(QStringLiteral("acFilesFilterCustomEdit")), &QAction::triggered, this,
          [this] { SearchOrFilterDialog(true, FFlatMode.IsOn()); });
  connect(FContext.Action(QStringLiteral("acFilesSearchNearby")), &QAction::triggered, this,
          [this] { SearchNearbyDialog(FFlatMode.IsOn()); });
  // The filter gets its reference points from the same method as FindNext, so both measure from
  // the same positions.
  FFilter.ReferencePoints = [this] { return SearchReferencePoints(); };
  connect(FContext.Action(QStringLiteral("acFilesSearchNext")), &QAction::triggered, this, [this] { FindNext(false); });
  connect(FContext.Action(QStringLiteral("acFilesFilterCustomEnabled")), &QAction::triggered, this, [this](bool on) {
    // Qt has toggled the command before this runs, so a refusal must set it back. setChecked does
    // not emit triggered, so this handler is not entered again.
    if (!FFilter.MayChangeFilter()) {
      FContext.Action(QStringLiteral("acFilesFilterCustomEnabled"))->setChecked(!on);
      return;
    }
    FFilter.Filter().GetGroup(TFileFilter::CustomGroup)->SetEnabled(on);
    FFilter.AfterFilterChange(!on);
  });

  // The named searches below the search commands, the named filters in the filter menu.
  QMenu *searches = FContext.Menu(QStringLiteral("mnuEdit"))->addMenu(QString());
  searches->setObjectName(QStringLiteral("subSearchTemplates2"));
  FContext.Commands().AddMenu(searches);
  QAction *nearby = FContext.Action(QStringLiteral("acFilesSearchNearby"));
  QAction *next = FContext.Action(QStringLiteral("acFilesSearchNext"));
  // The menu is filled anew each time it opens, so that it follows added, renamed and removed
  // searches.
  connect(searches, &QMenu::aboutToShow, this, [this, searches, next] { BuildNamedSearchMenu(searches, {next}, false); });
  // The search button's drop-down, when the toolbar has one.
  if (QMenu *dropDown = FContext.Menu(QStringLiteral("subTBFilesSearch"))) {
    connect(dropDown, &QMenu::aboutToShow, this,
            [this, dropDown, nearby, next] { BuildNamedSearchMenu(dropDown, {nearby, next}, false); });
    FContext.Commands().AddFilledMenu(dropDown, {nearby, next});
  }
  QMenu *filters = FContext.Menu(QStringLiteral("subFilesFilter2"))->addMenu(QString());
  filters->setObjectName(QStringLiteral("subFilesFilterTemplates1"));
  FContext.Commands().AddMenu(filters);
  connect(filters, &QMenu::aboutToShow, this, [this, filters] { BuildNamedSearchMenu(filters, {}, true); });
  QMenu *filterMenu = FContext.Menu(QStringLiteral("subFilesFilter2"));
  // The edit command goes before the submenu and the switch at the menu's end, which gives the
  // order edit, templates, switch.
  filterMenu->insertAction(filters->menuAction(), FContext.Action(QStringLiteral("acFilesFilterCustomEdit")));
  filterMenu->addAction(FContext.Action(QStringLiteral("acFilesFilterCustomEnabled")));
  for (const char *name : {"acFilesFilterCustomEdit", "acFilesFilterCustomEnabled"})
    FContext.Action(QString::fromLatin1(name))->setVisible(true);
  const auto setTitles = [searches, filters] {
    searches->setTitle(TranslateText(QStringLiteral("Search Templates")));
    filters->setTitle(TranslateText(QStringLiteral("Filter Templates")));
  };
  setTitles();
  // The titles are translated again when the Edit or View menu opens, so they follow a change of
  // the interface language.
  connect(FContext.Menu(QStringLiteral("mnuEdit")), &QMenu::aboutToShow, this, setTitles);
  connect(FContext.Menu(QStringLiteral("mnuView")), &QMenu::aboutToShow, this, setTitles);

  // Combines with what the input holds already: this can only turn SearchHasConditions on and
  // CustomFilterTextEmpty off. With two conditions in the custom group, for example,
  // CustomFilterTextEmpty becomes false whatever it was.
  context.Commands().AddRuleInput([this](TActionRuleInput &in) {
    in.SearchHasConditions = in.SearchHasConditions || FContext.Settings().SearchGroup().GetCount() > 0;
    in.CustomFilterTextEmpty =
        in.CustomFilterTextEmpty && FFilter.Filter().GetGroup(TFileFilter::CustomGroup)->GetCount() == 0;
  });
  // The named commands must exist before a menu opens, as BuildNamedSearchMenu leaves out a search
  // that has none.
  RebuildTemplateMenus();
}

TSearchCommands::~TSearchCommands() = default;

// Brings the named commands in line with the stored searches. Call it after named searches were
// added, changed or removed. Names and conditions are parallel lists: the same index means the
// same search.
void TSearchCommands::RebuildTemplateMenus() {
  QStringList names;
  QList<QByteArray> conditions;
  for (const TNamedSearch &search : NamedSearches(FContext.Settings().ImageSearch())) {
    names.append(search.Name);
    conditions.append(search.Condition);
  }
  QWidget *window = FContext.Window().Widget();
  FLayouts.Shortcuts().UpdateSearchActions(window->actions(), names, conditions, [this, window](QAction *action) {
    // The window is the parent, so the menus only show the command and do not own it. Adding it to
    // the window also makes its shortcut work while no menu is open.
    action->setParent(window);
    action->setCheckable(true);
    window->addAction(action);
    FContext.Commands().AddAction(action);
    // The object name's prefix decides once, here, whether a click sets the custom filter or
    // starts a search. It must agree with the prefixes given to NamedSearchActionName.
    const bool filter = action->objectName().startsWith(QLatin1String("Filter"));
    connect(action, &QAction::triggered, this, [this, action, filter] {
      if (filter) NamedFilterClick(action);
      else NamedSearchClick(action);
    });
  });
  // Commands of searches that are gone were deleted: their names go from the table of commands.
  FContext.Commands().RemoveDeletedActions();
  UpdateNamedSearchChecks();
}

void TSearchCommands::BuildNamedSearchMenu(QMenu *menu, const QList<QAction *> &commands, bool filters) {
  // Clearing deletes the separator, which belongs to the menu, but not the named commands, whose
  // parent is the window. They can therefore be added again below and appear in more than one
  // menu.
  menu->clear();
  if (!commands.isEmpty()) {
    menu->addActions(commands);
    menu->addSeparator();
  }
  UpdateNamedSearchChecks();
  for (const TNamedSearch &search : NamedSearches(FContext.Settings().ImageSearch())) {
    if (QAction *action = FContext.Action(NamedSearchActionName(filters ? QStringLiteral("Filter") : QStringLiteral("Search"),
                                                       search.Name)))
      menu->addAction(action);
  }
}

// Derives the checks from the condition texts, not from the last click. Two searches with the same
// condition are both checked, and editing the condition by hand removes the check. Call it after
// each change of the search or custom filter condition; setChecked does not start a search, as the
// click handlers listen to triggered.
void TSearchCommands::UpdateNamedSearchChecks() {
  TSettings &settings = FContext.Settings();
  TImageSearchItemsGroup &custom = *FFilter.Filter().GetGroup(TFileFilter::CustomGroup);
  const QByteArray customText = custom.GetText();
  const QByteArray searchText = settings.SearchGroup().GetText();
  for (const TNamedSearch &search : NamedSearches(settings.ImageSearch())) {
    // A named filter needs an active custom group besides the equal text; a named search needs
    // only the equal text.
    if (QAction *filter = FContext.Action(NamedSearchActionName(QStringLiteral("Filter"), search.Name)))
      filter->setChecked(custom.IsActive() && customText == search.Condition);
    if (QAction *find = FContext.Action(NamedSearchActionName(QStringLiteral("Search"), search.Name)))
      find->setChecked(searchText == search.Condition);
  }
  // The hint names the search in effect: by its name when it is a named one.
  QString hint = TranslateText(QStringLiteral("Search image files in current collection"));
  // A condition saved as "Beach" adds ("Beach") to the hint; one without a name adds its own text.
  if (settings.SearchGroup().GetCount() > 0) {
    const QString name = settings.ImageSearch().GetTemplateNameOfCondition(searchText);
    hint = name.isEmpty() ? SafeWideFormat(QStringLiteral("%s %s"), hint, QString::fromUtf8(searchText))
                          : SafeWideFormat(QStringLiteral("%s (\"%s\")"), hint, name);
  }
  FContext.Action(QStringLiteral("acFilesSearch"))->setToolTip(hint);
}

// Stores the focused image's position for conditions that measure from the current image. It is
// kept in fields because FindNext moves the focus to a match: read afresh, the reference would
// wander from match to match with each further search.
void TSearchCommands::TakeReferencePosition() {
  // Reset first, so that no focus, no record or no position leaves the reference unset and not at
  // the image of an earlier search.
  FReferenceLatitude = kUnsetCoordinate;
  FReferenceLongitude = kUnsetCoordinate;
  TMyExplorerItem *item = FocusedItem();
  if (!HasImageData(item)) return;
  TImageData &record = item->GetImageData();
  if (!record.HasPosition(0)) return;
  FReferenceLatitude = record.GetLatitude(0);
  FReferenceLongitude = record.GetLongitude(0);
}

TImageSearchReferencePoints TSearchCommands::SearchReferencePoints() const {
  TImageSearchReferencePoints points;
  // The favorites stay owned by this object, so the points must not be kept longer than it lives.
  points.Favorites = FFavorites.get();
  // Without a MapPosition callback the map's point is a default coordinate.
  const TGeoCoordinate marker = MapPosition ? MapPosition() : TGeoCoordinate();
  points.MapLatitude = marker.Latitude;
  points.MapLongitude = marker.Longitude;
  points.CurrentLatitude = FReferenceLatitude;
  points.CurrentLongitude = FReferenceLongitude;
  return points;
}

// An unchecked named filter replaces the custom condition and turns it on. A checked one is turned
// off while filtering as a whole is on; while filtering is off, its custom group is turned on
// instead. A name that no longer exists does nothing.
void TSearchCommands::NamedFilterClick(QAction *action) {
  const QString name = action->data().toString();
  TImageSearchItemsGroup *named = FContext.Settings().ImageSearch().GetTemplateByName(name);
  if (!named) return;
  TFileFilter &filter = FFilter.Filter();
  TImageSearchItemsGroup &custom = *filter.GetGroup(TFileFilter::CustomGroup);
  // The command has toggled itself already: its state before is the opposite.
  const bool wasChecked = !action->isChecked();
  if (!wasChecked) {
    custom.ParseText(named->GetText());
    custom.SetEnabled(true);
    FContext.Action(QStringLiteral("acFilesFilterCustomEnabled"))->setChecked(true);
  } else if (filter.Enabled) {
    custom.SetEnabled(false);
    FContext.Action(QStringLiteral("acFilesFilterCustomEnabled"))->setChecked(false);
  } else {
    custom.SetEnabled(true);
    FContext.Action(QStringLiteral("acFilesFilterCustomEnabled"))->setChecked(true);
  }
  // Taken before the filter change is told, since SearchReferencePoints hands this position to the
  // filter.
  TakeReferencePosition();
  UpdateNamedSearchChecks();
  FFilter.AfterFilterChange(false);
}

// Makes the named condition the search in effect and searches from the first row. A click on a
// checked search unchecks it in Qt first; UpdateNamedSearchChecks then sets the check by the
// condition again, and the search simply runs once more.
void TSearchCommands::NamedSearchClick(QAction *action) {
  TImageSearchItemsGroup *named = FContext.Settings().ImageSearch().GetTemplateByName(action->data().toString());
  if (!named) return;
  TakeReferencePosition();
  FContext.Settings().SearchGroup().ParseText(named->GetText());
  UpdateNamedSearchChecks();
  FindNext(true);
}

TMyExplorerItem *TSearchCommands::FocusedItem() const {
  return FContext.HasSelection() ? FContext.Selection().FocusedItem() : nullptr;
}

// Selects the images that match the search condition, walking from the first row or from the
// focused one. It ends without a message when there is no selection, no condition, no row to look
// at, or the busy state is refused.
void TSearchCommands::FindNext(bool fromStart) {
  if (!FContext.HasSelection()) return;
  IFileSelection &files = FContext.Selection();
  IPanelWindow &window = FContext.Window();
  TImageSearchItemsGroup &condition = FContext.Settings().SearchGroup();
  // An empty condition matches every image: selecting them all is no search.
  if (condition.GetCount() == 0) return;
  const int count = files.ItemRowCount();
  // Reading records on the way is a long operation Esc can end; records read before need no more.
  const bool busy = !files.Counts().AllLoaded && condition.NeedsMetadata();
  // A refused busy state has nothing to end, so this return comes before anything was begun. From
  // here on there is one path to EndBusy or to the normal cursor, and new returns must not come
  // between.
  if (busy && !window.BeginBusy(count, TranslateText(QStringLiteral("Searching Images (press ESC to cancel)")))) return;
  if (!busy) SetWaitCursor(true);
  // A negative row, as for a focused item that is not in the list, becomes 0, so the walk starts
  // at the top.
  const int start = fromStart ? 0 : std::max(files.RowOfItem(files.FocusedItem()), 0);
  const TImageSearchReferencePoints points = SearchReferencePoints();
  // Rows without an item, folders and items without image data never match, so they cannot be
  // selected.
  const auto matches = [&files, &condition, &points](int row) {
    TMyExplorerItem *item = files.ItemAtRow(row);
    return item && !item->IsFolder() && HasImageData(item) && condition.MatchImage(&item->GetImageData(), points);
  };
  const auto step = [&matches, busy, &window](int row) {
    if (busy) {
      // Handling events at each row lets the Esc key arrive during the walk; the cancel check
      // given to FindMatches reads the state it sets.
      window.StepBusy();
      QCoreApplication::processEvents();
    }
    return matches(row);
  };
  std::vector<int> found;
  if (start < count) {
    found = FindMatches(count, start, fromStart, step, [this, busy] { return busy && FContext.Busy().IsCancelled(); });
  }
  if (busy) window.EndBusy();
  else SetWaitCursor(false);
  // With an empty list count and start are both 0: FindMatches was not called, and the method ends
  // here, after the busy state or cursor has been put back.
  if (start >= count) return;
  if (found.empty()) {
    // The start row decides the wording. If the focused image fits the condition and no other was
    // found, there are "no more" images; if it does not fit either, there are none.
    const bool startMatches = matches(start);
    MessageDlgCentered(window.Widget(),
                                      TranslateText(startMatches
                                                        ? QStringLiteral("No more images has been found for your current search condition.")
                                                        : QStringLiteral("No images has been found for your current search condition.")),
                                      mtInformation, mbOK);
    return;
  }
  // A walk from the start finds the matches in the list's order; the first takes the focus.
  files.SelectFileByIndex(found.front());
  files.SelectRows(found, false);
  window.UpdateActionStates();
}

void TSearchCommands::SearchOrFilterDialog(bool filterEdit, bool flatMode) {
  TImageSearchItemsGroup &custom = *FFilter.Filter().GetGroup(TFileFilter::CustomGroup);
  RunSearchDialog(filterEdit, flatMode, filterEdit ? custom.GetText() : FContext.Settings().SearchGroup().GetText());
}

// Runs the dialog on the working condition, search.Current, which is filled from the start text.
// The custom filter's and the search's own conditions take the result only in ApplySearch, so a
// cancelled dialog leaves both as they were.
void TSearchCommands::RunSearchDialog(bool filterEdit, bool flatMode, const QByteArray &startText) {
  TSettings &settings = FContext.Settings();
  TFileFilter &filter = FFilter.Filter();
  TImageSearch &search = settings.ImageSearch();
  TImageSearchItemsGroup &custom = *filter.GetGroup(TFileFilter::CustomGroup);
  TMyExplorerItem *focused = FocusedItem();
  TImageData *reference = HasImageData(focused) ? &focused->GetImageData() : nullptr;
  search.Current->ParseText(startText);

  const TGeoCoordinate marker = MapPosition ? MapPosition() : TGeoCoordinate();
  TfrmSearch dialog(FContext.Window().Widget(), &search, reference, FFavorites.get(),
                    MapFavoriteName ? MapFavoriteName() : QString(), marker.Latitude, marker.Longitude,
                    settings.LengthUnit, &settings.SearchFileFormatGroups(), settings.SettingsFile());
  dialog.setObjectName(QStringLiteral("frmSearch"));
  if (MenuImage) dialog.SetMenuImages(MenuImage);
  if (filterEdit) dialog.SetFilterMode();
  dialog.SetApplyToSubfolders(flatMode);
  const int result = dialog.exec();
  // The dialog may have added, changed or removed named searches, also when cancelled.
  RebuildTemplateMenus();
  if (result != QDialog::Accepted) return;
  const bool includeSubfolders = dialog.GetApplyToSubfolders();
  const bool wasEnabled = custom.Enabled;
  QAction *enabled = FContext.Action(QStringLiteral("acFilesFilterCustomEnabled"));
  if (filterEdit) {
    // OK without a change is no reason to filter again: the custom filter is active, its text and
    // the subfolder choice are the same, and filtering is on. If one of these differs, the filter
    // is applied.
    if (custom.IsActive() && search.Current->GetText() == startText && filter.Enabled &&
        includeSubfolders == FFlatMode.IsOn())
      return;
    // An accepted dialog without conditions turns the custom filter off.
    const bool any = search.Current->GetCount() > 0;
    custom.SetEnabled(any);
    enabled->setChecked(any);
  }
  // A refused flat-mode switch leaves the filter as it was.
  if (!ApplySearch(filterEdit, startText, includeSubfolders) && filterEdit) {
    custom.SetEnabled(wasEnabled);
    enabled->setChecked(wasEnabled);
  }
}

// Searches around a position. The accepted condition is stored for the next opening, also when the
// user goes on to the full search dialog.
void TSearchCommands::SearchNearbyDialog(bool flatMode) {
  TSettings &settings = FContext.Settings();
  TMyExplorerItem *focused = FocusedItem();
  TImageData *reference = HasImageData(focused) ? &focused->GetImageData() : nullptr;
  const TGeoCoordinate marker = MapPosition ? MapPosition() : TGeoCoordinate();
  TfrmSearchNearby dialog(FContext.Window().Widget(), settings.SearchNearbyCondition.toUtf8(), reference,
                          settings.LocationFavorites(), MapFavoriteName ? MapFavoriteName() : QString(),
                          marker.Latitude, marker.Longitude);
  dialog.setObjectName(QStringLiteral("frmSearchNearby"));
  dialog.SetApplyToSubfolders(flatMode);
  if (dialog.exec() != QDialog::Accepted) return;
  const QByteArray nearby = dialog.GetConditionText();
  settings.SearchNearbyCondition = QString::fromUtf8(nearby);
  // The search dialog starts from the nearby condition; the search takes it only on that dialog's OK.
  if (dialog.AdvancedRequested()) {
    RunSearchDialog(false, dialog.GetApplyToSubfolders(), nearby);
    return;
  }
  // ApplySearch gets the custom filter's text as the start text, so that it can tell whether that
  // filter is still the one an earlier search turned on.
  const QByteArray startText = FFilter.Filter().GetGroup(TFileFilter::CustomGroup)->GetText();
  settings.ImageSearch().Current->ParseText(nearby);
  ApplySearch(false, startText, dialog.GetApplyToSubfolders());
}

// Puts the working condition into effect as the filter, as the search, or as both. Returns false
// only when the flat-mode switch was refused; the filter and search conditions are then not yet
// touched here.
bool TSearchCommands::ApplySearch(bool filterEdit, const QByteArray &startText, bool includeSubfolders) {
  TSettings &settings = FContext.Settings();
  TFileFilter &filter = FFilter.Filter();
  TImageSearchItemsGroup &custom = *filter.GetGroup(TFileFilter::CustomGroup);
  const QByteArray working = settings.ImageSearch().Current->GetText();
  TakeReferencePosition();
  bool applyAsFilter = includeSubfolders;
  // Asked only for a search in subfolders while flat mode and a filter are on already. Any answer
  // but Yes keeps that filter, and FindNext then searches the images it lets through.
  if (!filterEdit && includeSubfolders && FFlatMode.IsOn() && filter.Enabled &&
      MessageDlgCentered(FContext.Window().Widget(),
                         TranslateText(QStringLiteral("The filter which is needed to search in subfolders\r\nis set already and doesn't "
                                                      "maybe fit to your search\r\ncondition.\r\n\r\nDo you want to reset the filter to "
                                                      "the current\r\nsearch condition?")),
                         mtConfirmation, mbYes | mbNo) != mrYes)
    applyAsFilter = false;
  // Remembered before the switch, because the steps below depend on whether flat mode was on when
  // the search began.
  const bool flatAtStart = FFlatMode.IsOn();
  // Switched on, the tree is scanned once, by the filter application below with the search's condition.
  if (includeSubfolders != flatAtStart && !FFlatMode.SetFlatMode(includeSubfolders, {}, false)) {
    FContext.Window().UpdateActionStates();
    return false;
  }
  // Leaving flat mode also ends the filter that a subfolder search turned on, provided the start
  // text is still that search's condition. A filter that the user set otherwise stays on.
  if (!includeSubfolders && flatAtStart && FSearchTurnedFilter && FSearchTurnedFilterText == startText) {
    FSearchTurnedFilter = false;
    FFilter.SetFilterOn(false);
  }
  // A filter edit always gets here. A search does so only in subfolders, and only if flat mode was
  // just switched on or a filter is on. With flat mode on already and no filter, the filter stays
  // off and FindNext selects the matches.
  if (filterEdit || (applyAsFilter && includeSubfolders && (!flatAtStart || filter.Enabled))) {
    custom.ParseText(working);
    if (!filterEdit) {
      // Records that this filter came from a search, and with which condition, for the check above
      // at a later search.
      FSearchTurnedFilter = true;
      FSearchTurnedFilterText = working;
      custom.SetEnabled(true);
      FContext.Action(QStringLiteral("acFilesFilterCustomEnabled"))->setChecked(true);
    }
    // An empty condition switches filtering off, as it would hold nothing back.
    FFilter.SetFilterOn(custom.GetCount() > 0);
  }
  if (!filterEdit) {
    settings.SearchGroup().ParseText(working);
    UpdateNamedSearchChecks();
    // When the filter took the condition, the list already shows just the matches and selecting
    // them is needless. The test reads filter.Enabled after the steps above, so it sees their
    // outcome.
    if (!(includeSubfolders && filter.Enabled && applyAsFilter)) FindNext(true);
  }
  UpdateNamedSearchChecks();
  FContext.Window().UpdateActionStates();
  return true;
}

}  // namespace quorvel
