#pragma once

#include <QHash>
#include <QPixmap>
#include <QWidget>

#include <functional>
#include <optional>

#include "common/ui/ImageListIcon.h"
#include "geo/GeoValues.h"
#include "map/places/MapEditServices.h"

class QAction;
class QComboBox;
class QLineEdit;
class QMenu;
class QToolButton;

namespace quorvel {

class IMapFavorites;
class IMapPlaceSearch;
class TGoogleMap;
class TLocationFavorite;
class TSettings;

// The map's edit panel (pnlMapInfo): the favourites box, the place search, the coordinate box for
// the position marker and its degrees box with the display formats and the web maps.
class TMapEditPanel : public QWidget {
  Q_OBJECT

 public:
  TMapEditPanel(TGoogleMap &map, TSettings &settings, QWidget *parent = nullptr);

  // Both may stay unset: then there are no favourites and no place search.
  IMapFavorites *Favorites = nullptr;
  IMapPlaceSearch *PlaceSearch = nullptr;
  // Opens a web address; the desktop's browser unless replaced.
  std::function<void(const QUrl &)> OpenUrl;
  // The map status text with or without favourite circles.
  std::function<void(bool withCircles)> UpdateMapStatusText;
  // The pictures of the toolbar images by index, for the commands that show one; without them the
  // commands have none.
  void SetToolbarImages(TToolbarImage image);
  // The marker stands somewhere else now (the assignment's reference image follows it).
  std::function<void(const TGeoCoordinate &marker)> OnMarkerMoved;
  // The focused image's camera position, for the file list's web-map submenu.
  std::function<std::optional<TGeoCoordinate>()> FocusedImagePosition;
  // The search box's text changed: the window's rules look at it again.
  std::function<void()> OnSearchTextChanged;

  QComboBox *coMapFavorites() const { return FFavorites; }
  QToolButton *btnMapFavoritesEdit() const { return FFavoritesEdit; }
  QComboBox *edMapSearch() const { return FSearch; }
  QToolButton *btnMapSearch() const { return FSearchButton; }
  QLineEdit *edMapCoordinatesInput() const { return FInput; }
  QLineEdit *edMapCoordinatesDegrees() const { return FDegrees; }
  QMenu *popupmnuMapCoordinates() const { return FCoordinatesMenu; }
  QAction *Command(const QString &name) const { return FActions.value(name); }
  const QHash<QString, QAction *> &Commands() const { return FActions; }

  // The radius submenus for the map's toolbar and menu; filled each time they open.
  QMenu *CreateFavoritesRadiusMenu(const QString &name, QWidget *parent);
  // The web maps for the focused image (the file list's context menu).
  QMenu *CreateImagePositionMenu(QWidget *parent);

  void PositionMarkerChanged(bool fromMap);
  // Shown, the marker comes back where it was (or in the middle of the map) and comes into view.
  void ShowPositionMarker(bool show);
  void PageNotReady();
  void UpdateDegreesBox();
  void UpdateCoordinateInputColour();
  // Enter in the coordinate box.
  void SetMarkerFromInput();
  void SetCoordinatesDisplayFormat(int format);
  bool IsMapEditPanelVisible() const { return !isHidden(); }
  void SetMapEditPanelVisible(bool visible);
  void SearchPlace();
  // The window's rule for the search button; it counts only once the page is up, so that a search
  // made before is not refused.
  void SetSearchAllowed(bool allowed);
  void UpdateSearchButton();
  // The page is up: a place found before it was goes onto the map. False when none waited.
  bool ShowPendingPlace();

  void FillMapFavoritesCombo();
  void SelectMapFavorite(int id);
  void SelectMapFavoriteEntry(const TLocationFavorite *favorite);
  TLocationFavorite *GetSelectedMapFavorite() const;
  void UpdateFavoriteEditAction();
  void ShowFavoritesOnMap(bool show);
  void ShowAllFavoriteCircles();
  void SetShowFavoriteLabels(bool show);
  void EditLocationFavorites(TLocationFavorite *favorite, const QString &name, const QString &objectId,
                             double altitude, double latitude, double longitude);
  // The favourites changed: the box and the favourites on the map show the list as it is now.
  void FavoritesChanged();
  // What the favourites dialog's "Show on Map" does: the position marker goes there.
  void ShowFavoriteInDialogOnMap(double latitude, double longitude);
  // The add-as-favourite callback of the map objects and the place search.
  void AddFavoriteFromObject(const QString &name, const QString &objectId, const TGeoCoordinate &position);
  void FavoriteBoxClicked();
  void FillFavoritesRadiusMenu(QMenu *menu);

 protected:
  void changeEvent(QEvent *event) override;

 private:
  QAction *AddCommand(const QString &name, const QString &caption, bool checkable);
  bool MarkerUsable() const;
  void FitDegreesBox();
  void FillServicesMenu(QMenu *menu, bool forMarker);
  QColor WarningColour() const;
  void ShowFoundPlace(const TMapPlaceResult &place);

  TGoogleMap &FMap;
  TSettings &FSettings;
  QComboBox *FFavorites;
  QToolButton *FFavoritesEdit;
  QComboBox *FSearch;
  QToolButton *FSearchButton;
  QLineEdit *FInput;
  QLineEdit *FDegrees;
  QToolButton *FCenterMarker;
  QToolButton *FCoordinatesButton;
  QMenu *FCoordinatesMenu;
  QHash<QString, QAction *> FActions;
  bool FSearchAllowed = true;
  std::optional<TMapPlaceResult> FPendingPlace;
  TToolbarImage FToolbarImage;
};

}  // namespace quorvel
