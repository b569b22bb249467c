#pragma once

#include "mainwindow/commands/FilterApplication.h"
#include "search/ImageSearch.h"

#include <QList>
#include <QObject>
#include <QSet>

#include <functional>
#include <memory>
#include <vector>

class QLabel;

namespace quorvel {

class TFileFilter;
class TImageSearch;
class TMyExplorerItem;
class TPanelContext;
struct TRecordsChange;

// The named searches of the settings, by name and condition.
QList<TNamedSearch> NamedSearches(const TImageSearch &search);

// The file list's filter: the quick-filter menus, switching and applying the filter, the commands
// that show changed or unchanged files, the labels that tell the list's mode and the filter, and
// the filter button's hint.
class TFilterCommands : public QObject {
  Q_OBJECT

 public:
  // The labels go above and under the context's list.
  explicit TFilterCommands(TPanelContext &context);
  ~TFilterCommands() override;

  TFileFilter &Filter() const { return *FFilter; }
  // In flat mode the list's unsaved changes are offered first (a changed filter may scan the tree
  // anew); a refused switch leaves the filter as it is.
  void SetFilterOn(bool on);
  // Whether the filter may change now: in flat mode only when the list's unsaved changes may go.
  bool MayChangeFilter();
  // Switches the filter on when it has conditions, off when not; onlyWhenOn: only a filter that is on.
  void AfterFilterChange(bool onlyWhenOn);
  // Hides the files the filter refuses; conditions on metadata read every record first. A flat list
  // scanned with another name test is scanned anew instead. The selection stays where it can, else
  // the focus goes to the nearest file shown before the focused one, else after it.
  void ApplyFilter();
  // The filter's verdict on these items now (their visibility stays in flat mode); a focused file that
  // goes hands the focus to the nearest visible file before it, else after it. An item the filter
  // cannot judge stays as it is; logFailures: the error log names it.
  void UpdateFilter(const std::vector<TMyExplorerItem *> &items, bool logFailures);
  // The modes above the list, the filter's one-line description under it (while the filter is on),
  // and the filter button's hint.
  void UpdateModeLabels();
  // "Filter:" and the conditions line by line, or " -" without any; on or off.
  QString FilterHint() const;
  // Shows the files with unsaved changes, those without, or both; the filter still hides what it refuses.
  void ShowChangedCommand(bool changed, bool unchanged);
  // The filter as the settings keep it: read after the settings were loaded, stored before they are
  // saved.
  void LoadSettings();
  void StoreSettings();

  // The points the coordinate conditions compare with; set by the search, which takes them.
  std::function<TImageSearchReferencePoints()> ReferencePoints;
  // Set by flat mode, whose scan applies the filter's name test: whether the flat list was scanned
  // with the name test as it stands (else a filter application scans the tree anew), and that scan.
  std::function<bool()> FlatListFiltered;
  std::function<void()> RebuildFlatList;
  // The filter hid the items of the one list and shows those of the other again (by their ids, which
  // are their markers' on the map).
  std::function<void(const QList<int> &hidden, const QList<int> &shownAgain)> OnVisibilityChanged;
  // The filter button shows the hint.
  std::function<void(const QString &hint)> OnFilterHintChanged;
  // Set by the window: the question before the listed records are dropped; true: go on.
  std::function<bool(bool offerNo, bool deferSave)> AskSaveChanges;

 private:
  // The map position and favourites the filter measures distances from (none when not given).
  TImageSearchReferencePoints Points() const;
  // A saved file is filtered at once; other changes wait for the filter to be applied to them, so that
  // a file does not vanish under the user's hands.
  void RecordsChanged(const TRecordsChange &change);
  void UpdateFilterAfterChanges();
  // The list's views show again what the items' Visible flags say.
  void ShowVisibleItems();
  // The focused item went: the focus goes to the nearest item of those shown before that is still
  // shown, looking first after it or first before it (only files when filesOnly); when none of them
  // is, to the first file shown now.
  void FocusNearest(const std::vector<TMyExplorerItem *> &shownBefore, const TMyExplorerItem *gone, bool afterFirst,
                    bool filesOnly);
  std::vector<TMyExplorerItem *> ShownItems() const;
  void RebuildFileTypeMenu();
  void RebuildRatingMenu();

  TPanelContext &FContext;
  std::unique_ptr<TFileFilter> FFilter;
  QLabel *FModeLabel;
  QLabel *FDescriptionLabel;
  bool FFilesHidden = false;  // the show-changed commands hide some files
  QSet<QString> FPendingFiles;  // path keys of files changed while the filter was on
};

}  // namespace quorvel
