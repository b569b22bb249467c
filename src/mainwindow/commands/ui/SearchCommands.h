#pragma once

#include <QObject>

class QAction;
class QWidget;

namespace quorvel {

class TFilterCommands;
class TFlatModeCommands;
class TLayoutCommands;
class TPanelContext;
struct TImageSearchReferencePoints;

// The window's search: the search and custom-filter dialog, FindNext, and the named searches and
// filters with their commands and menus.
class TSearchCommands : public QObject {
  Q_OBJECT

 public:
  // The named searches' commands join the window's; the shortcuts table keeps their keys.
  TSearchCommands(TPanelContext &context, TFilterCommands &filter, TFlatModeCommands &flatMode,
                  TLayoutCommands &layouts);

  // The named searches' commands after the settings' searches changed.
  void RebuildTemplateMenus();

 private:
  void BuildNamedSearchMenu(bool filters);
  void UpdateNamedSearchChecks();
  void TakeReferencePosition();
  TImageSearchReferencePoints SearchReferencePoints() const;
  void NamedFilterClick(QAction *action);
  void NamedSearchClick(QAction *action);
  void FindNext(bool fromStart);
  void SearchOrFilterDialog(bool filterEdit, bool flatMode);

  TPanelContext &FContext;
  TFilterCommands &FFilter;
  TFlatModeCommands &FFlatMode;
  TLayoutCommands &FLayouts;
  // The focused image's position when a filter or search was last chosen (unset: 1000).
  double FReferenceLatitude = 1000.0;
  double FReferenceLongitude = 1000.0;
  // A search with sub-folders put its condition into the filter; the same search without them
  // switches the filter off again.
  bool FSearchTurnedFilter = false;
  QByteArray FSearchTurnedFilterText;
};

}  // namespace quorvel
