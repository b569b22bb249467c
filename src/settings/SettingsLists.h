#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace quorvel {

class TFileFormatGroups;
class TImageSearch;
class TImageSearchItemsGroup;
class TLocationFavorites;
class TMapLayers;
class TMapObjects;

// The lists the settings store keeps beside its file: the named searches with the search condition,
// the map objects, the location favourites and the map layers. Their folders stand above the store's,
// so whoever makes the store hands it them through this face; the store decides when each file is read
// and written and what a failure means. Loads and saves throw as the lists' own do.
class ISettingsLists {
 public:
  virtual ~ISettingsLists() = default;

  virtual TImageSearch &ImageSearch() = 0;
  virtual TImageSearchItemsGroup &SearchGroup() = 0;
  virtual TMapObjects &MapObjects() = 0;
  virtual TLocationFavorites &LocationFavorites() = 0;
  virtual TMapLayers &MapLayers() = 0;

  virtual void LoadSearches(const QString &fileName) = 0;
  virtual void SaveSearches(const QString &fileName) = 0;
  // The condition of the named search; nullopt when no search has that name.
  virtual std::optional<QByteArray> SearchCondition(const QString &name) const = 0;

  virtual void LoadMapObjects(const QString &fileName) = 0;
  virtual void SaveMapObjects(const QString &fileName) = 0;

  virtual void LoadLocationFavorites(const QString &fileName) = 0;
  // Adds the favourites of another file to the list.
  virtual void MergeLocationFavorites(const QString &fileName) = 0;
  virtual void SelectLocationFavorite(const QString &name) = 0;
  virtual void SaveLocationFavorites(const QString &fileName) = 0;

  virtual void LoadMapLayers(const QString &fileName) = 0;
  virtual void SaveMapLayers(const QString &fileName) = 0;
  virtual bool HasMapLayer(const QString &name) const = 0;
  // The main layer's name, or the built-in default layer's name when no layer is the base layer.
  virtual QString MainMapLayer() const = 0;
  virtual void SelectMainMapLayer(const QString &name) = 0;
};

// Makes the lists, the searches on the store's own file-format groups.
using TSettingsListsMaker = std::function<std::unique_ptr<ISettingsLists>(TFileFormatGroups &searchGroups)>;

}  // namespace quorvel
