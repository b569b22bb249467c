#pragma once

#include "map/layers/MapLayers.h"
#include "preferences/ui/SettingsPage.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class QTabWidget;

namespace quorvel {

class TGpsTrackCache;
class TLocationHistory;
class TQelColorButton;
class TSettings;

// The Map page with its two pages: the map file and the layers, edited as a working copy the store
// takes on OK, and the markers and tracks.
class TMapSettingsPage : public TSettingsPage {
  Q_OBJECT

 public:
  // The store gives the default map file, the layers and the file of the custom colours.
  TMapSettingsPage(int tag, TSettings &settings);
  void Fill(const TSettingsValues &values) override;
  void Apply(TSettingsValues &values) const override;
  void UpdateControls() override;
  // The program's track cache and map position history, which two page commands empty at once.
  void SetImmediateObjects(TGpsTrackCache *trackCache, TLocationHistory *mapHistory);
  // The splitting distance follows the unit chosen on another page.
  void ShowSplitDistanceUnit(bool imperial);
  const TMapLayers &Layers() const { return FMapLayers; }

  QTabWidget *pcMap;
  QLineEdit *edMapFile;
  QPushButton *btnMapFileSetToDefault;
  QCheckBox *cbtnLoadDirTracks;
  QLabel *lblTracksMaxAutoLoadDirTracksCount;
  QSpinBox *edTracksMaxAutoLoadDirTracksCount;
  QCheckBox *cbtnTracksAutoZoomDirTracks;
  QSpinBox *edTrackWidth;
  QSpinBox *edTracksOpacity;
  QSpinBox *edTracksMaxVisiblePoints;
  QLabel *lblTracksMaxVisiblePointsNote;
  TQelColorButton *btnTracksDefaultColor;
  TQelColorButton *btnTracksCurrDirDefaultColor;
  QCheckBox *cbtnTracksUseSplitting;
  QLabel *lblTracksSplitSeconds;
  QSpinBox *edTracksSplitSeconds;
  QLabel *lblTracksSplitMeters;
  QSpinBox *edTracksSplitMeters;
  QCheckBox *cbtnAutoShowFilesOnMap;
  QPushButton *btnTracksClearCache;
  QPushButton *btnMapClearHistory;
  // The layers
  QListWidget *lbMapLayers;
  QPushButton *btnMapLayersAdd;
  QPushButton *btnMapLayersDelete;
  QPushButton *btnMapLayersAddDefaults;
  QWidget *pnlMapLayerFields;
  QLineEdit *edMapLayerName;
  QLineEdit *edMapLayerUrl;
  QCheckBox *cbtnMapLayerIsWms;
  QLineEdit *edMapLayerOptions;
  QListWidget *lbCustomLayers;
  QPushButton *btnCustomLayersAdd;
  QPushButton *btnCustomLayersDelete;
  QWidget *pnlCustomLayerFields;
  QLineEdit *edCustomLayerName;
  QLineEdit *edCustomLayerUrl;
  QCheckBox *cbtnCustomLayerShowFeatureDataOnClick;

 private:
  void BrowseMapFile();
  // The layer lists (MapLayerLists.cpp).
  QWidget *BuildMapLayerGroups();
  void FillMapLayerLists();
  void ShowMapLayerFields();
  void ShowCustomLayerFields();
  void UpdateMapLayerControls();
  TMapLayer *SelectedLayer(const QListWidget *list) const;
  void SelectLayerRow(QListWidget *list, int id);
  void RenameSelectedLayer(QListWidget *list, const QString &name);
  void RemoveMapLayer();
  void RemoveCustomLayer();

  TSettings &FSettings;
  TMapLayers FMapLayers;
  bool FSplitInFeet = false;
  TGpsTrackCache *FTrackCache = nullptr;
  TLocationHistory *FMapHistory = nullptr;
};

}  // namespace quorvel
