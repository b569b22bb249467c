#pragma once

#include "geo/GeoValues.h"

#include <QList>
#include <QObject>
#include <QPixmap>

#include <functional>
#include <memory>

class QAction;
class QMenu;
class QWidget;

namespace quorvel {

class TFilterCommands;
class TFlatModeCommands;
class TLayoutCommands;
class TLocationFavoritesSearchReference;
class TMyExplorerItem;
class TPanelContext;
struct TImageSearchReferencePoints;

// The window's search: the search, search-nearby and custom-filter dialogs, FindNext, and the named
// searches and filters with their commands and menus.
class TSearchCommands : public QObject {
  Q_OBJECT

 public:
  // The named searches' commands join the window's; the shortcuts table keeps their keys.
  TSearchCommands(TPanelContext &context, TFilterCommands &filter, TFlatModeCommands &flatMode,
                  TLayoutCommands &layouts);
  ~TSearchCommands() override;

  // The named searches' commands after the settings' searches changed.
  void RebuildTemplateMenus();

  // Set by the window: the map's current centre and the favourite named in the map panel's box, the
  // reference points of the coordinate conditions.
  std::function<TGeoCoordinate()> MapPosition;
  std::function<QString()> MapFavoriteName;
  // Set by the window: its 16-pixel images by index, for the search dialog's menus.
  std::function<QPixmap(int index)> MenuImage;

 private:
  // The commands, a separator, then the named searches' (or filters') entries.
  void BuildNamedSearchMenu(QMenu *menu, const QList<QAction *> &commands, bool filters);
  void UpdateNamedSearchChecks();
  // Null when nothing is focused.
  TMyExplorerItem *FocusedItem() const;
  void TakeReferencePosition();
  TImageSearchReferencePoints SearchReferencePoints() const;
  void NamedFilterClick(QAction *action);
  void NamedSearchClick(QAction *action);
  void FindNext(bool fromStart);
  void SearchOrFilterDialog(bool filterEdit, bool flatMode);
  // The search or filter dialog starting from a condition text.
  void RunSearchDialog(bool filterEdit, bool flatMode, const QByteArray &startText);
  // The search-nearby dialog; "Advanced..." goes on in the search dialog with its condition.
  void SearchNearbyDialog(bool flatMode);
  // After a dialog's OK: the working condition becomes the search (or the filter's custom group), in
  // the folder or, with sub-folders, in flat mode. False: the flat-mode switch was refused, and the
  // list stays as it was.
  bool ApplySearch(bool filterEdit, const QByteArray &startText, bool includeSubfolders);

  TPanelContext &FContext;
  TFilterCommands &FFilter;
  TFlatModeCommands &FFlatMode;
  TLayoutCommands &FLayouts;
  std::unique_ptr<TLocationFavoritesSearchReference> FFavorites;
  // The focused image's position when a filter or search was last chosen (unset: 1000).
  double FReferenceLatitude = 1000.0;
  double FReferenceLongitude = 1000.0;
  // A search with sub-folders put its condition into the filter; the same search without them
  // switches the filter off again.
  bool FSearchTurnedFilter = false;
  QByteArray FSearchTurnedFilterText;
};

}  // namespace quorvel
