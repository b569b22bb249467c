#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

#include "common/storage/StoredFile.h"

namespace quorvel {

// One layer the map can show: a tile server (a base layer, or a WMS overlay) or a KML overlay.
class TMapLayer {
 public:
  int Id = 0;
  int Idx = 1000;  // sort key; 1000 for built-in layers and those the user added
  bool Kml = false;
  bool Wms = false;
  QString Name;
  QString Url;
  QString Options;  // the map library's layer options as a script object literal
  bool ShowFeatureDataOnClick = false;
  bool Visible = false;  // base layer: the chosen main layer; overlay: shown

  bool IsBaseLayer() const { return !Kml && !Wms && !Url.isEmpty(); }
  bool IsTileLayer() const { return !Kml; }
  void Assign(const TMapLayer &source, int id);
};

// Every layer the user has, kept sorted by Idx and then by name, with the built-in base layers
// added when missing, and the names of built-in layers once added so that a deleted one stays away.
class TMapLayers {
 public:
  static constexpr int kDefaultLayerCount = 11;

  TMapLayers() = default;
  TMapLayers(const TMapLayers &source) { Assign(source); }
  TMapLayers &operator=(const TMapLayers &source) {
    if (this != &source) Assign(source);
    return *this;
  }
  void Assign(const TMapLayers &source);

  int GetCount() const { return static_cast<int>(FLayers.size()); }
  TMapLayer *GetItem(int index) const;
  void Remove(const TMapLayer *layer);
  void Clear() { FLayers.clear(); }

  TMapLayer *FindByName(const QString &name) const;
  TMapLayer *FindByUrl(const QString &url) const;
  TMapLayer *FindById(int id) const;
  int NextId() const;

  // Takes the layer, gives it a unique name and sorts the list.
  TMapLayer *Add(std::unique_ptr<TMapLayer> layer);
  void MakeUniqueName(TMapLayer &layer, const QString &name) const;
  // Gives the layer that name made unique and sorts the list again.
  void Rename(TMapLayer &layer, const QString &name);
  TMapLayer *AddTileLayer(bool wms, const QString &name, const QString &options, const QString &url);
  TMapLayer *AddKmlLayer(const QString &name, const QString &url, bool showFeatureDataOnClick);

  TMapLayer *GetFirstBaseLayer() const;
  // The first base layer marked visible, else the first base layer.
  TMapLayer *GetMainLayer() const;
  QString GetMainLayerName() const;
  // The base layer of that name, else the main layer: a map of its own (a dialog's) shows a layer
  // the user chose for it while that layer is still there.
  TMapLayer *FindBaseLayerOrMain(const QString &name) const;
  // The built-in layer a map without a chosen one starts with.
  static QString DefaultLayerName();
  void SelectMainLayer(const TMapLayer *layer);
  void SelectMainLayerByName(const QString &name);

  static QString LayerTypeText(bool kml);
  static bool LayerTypeFromText(const QString &text);

  // Adds each built-in layer whose URL is missing (with onlyNew, only those never added before);
  // with checkOnly nothing is added. Returns how many were skipped.
  int AddDefaultLayers(bool onlyNew, bool checkOnly);
  bool HasAllDefaultLayers();
  int DefaultLayersExamined() const { return FDefaultsExamined; }
  const QStringList &LoadedDefaults() const { return FLoadedDefaults; }

  // Reading errors end the reading quietly; the layers read so far stay and missing built-in
  // layers come back. A file that could not be parsed completely is kept as "<file>.bak" before the
  // next save writes the file; one that could not be read at all is never saved over. Saving throws
  // Error when the file cannot be written or could not be read.
  void LoadFromFile(const QString &path);
  void SaveToFile(const QString &path);

 private:
  void Sort();
  void AddLoadedDefault(const QString &name);

  std::vector<std::unique_ptr<TMapLayer>> FLayers;
  QStringList FLoadedDefaults;
  int FDefaultsExamined = 0;
  QString FIncompleteFile;
  TStoredFile FStored;
};

}  // namespace quorvel
