#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "common/ui/QuorvelCustomForm.h"
#include "geo/GeoValues.h"

class QListWidget;
class QMenu;
class QTimer;
class QToolButton;

namespace quorvel {

class TfrmEditMapObject;
class TGoogleMap;
class TMapObject;
class TMapObjects;
class TMapView;
class TSettings;
struct TLocationSearchItem;

// The user's map objects beside a map of the dialog's own: add (by place search, by hand, or the
// object the window opened from a file), edit, delete and zoom to them. Works on a copy of the
// settings' list, which OK assigns back.
class TfrmEditMapObjects : public TfrmQuorvelCustomForm {
  Q_OBJECT

 public:
  // The opened object is not owned; the centre is copied.
  TfrmEditMapObjects(QWidget *owner, TSettings &settings, TMapObject *opened, const TGeoCoordinate *centre);
  ~TfrmEditMapObjects() override;

  // Stores a place found by the search as an object: edits it alone and closes with OK at once.
  static bool CreateForSearchResult(QWidget *owner, TSettings &settings, const QString &name,
                                    const TLocationSearchItem &result);

  void SetCaptions() override;
  TMapObjects &WorkingCopy() const { return *FObjects; }
  TGoogleMap &Map() const;
  TMapView *MapView() const { return FMapView; }
  TMapObject *SelectedObject() const;

  void FillList();
  void UpdateActions();
  void ShowSelected();
  void AddBySearch();
  void AddManually();
  void AddSingleObject();
  void EditSelected();
  void DeleteSelected();
  void AddFavorite();
  void ZoomToGeometry();
  void btnOkClick();
  void BuildMapTypesMenu(QMenu *menu);
  // The single-object use of the search: edit the one object, then close with OK.
  bool RunForSearchResult(const QString &name, const TLocationSearchItem &result);

  // The add-as-favourite handler, set by the opener.
  std::function<void(TMapObject *)> OnAddFavorite;
  // The place search, polygons only, from the centre; nothing when cancelled. Without it the command
  // is hidden.
  std::function<std::optional<TLocationSearchItem>(const TGeoCoordinate &reference)> SearchPlace;
  // Shows the single-object form modally: true on OK. Replaced in tests.
  std::function<bool(TfrmEditMapObject &form)> RunObjectForm;

  QListWidget *lbItems;
  QToolButton *tbsubAdd;
  QAction *acAddBySearch;
  QAction *acAddManually;
  QAction *acAddSingleObject;
  QAction *acEdit;
  QAction *acDelete;
  QAction *acAddFavorite;
  QAction *acSelectAll;
  QAction *acZoomToGeometry;
  QToolButton *mnusubMapstypes;

 protected:
  void showEvent(QShowEvent *event) override;

 private:
  // Edits one object or the colour of several; true on OK.
  bool EditObjects(const QList<TMapObject *> &objects);
  void Select(TMapObject *object);
  void PageStateChanged();

  TSettings &FSettings;
  std::unique_ptr<TMapObjects> FObjects;
  TMapView *FMapView;
  TMapObject *FOpened;
  std::optional<TGeoCoordinate> FCentre;
  bool FOpenedAdded = false;
  bool FCentred = false;
};

}  // namespace quorvel
