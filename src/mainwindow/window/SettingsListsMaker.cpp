/*
 * Gathers the settings' lists into one object behind ISettingsLists, so callers depend on the
 * interface and the maker alone. The lists are members of that object, and the accessors hand out
 * references into it, which are valid only while it lives. Loading and saving pass the caller's
 * file name straight to the list concerned.
 */
#include "mainwindow/window/SettingsListsMaker.h"

#include "locations/LocationFavorites.h"
#include "map/layers/MapLayers.h"
#include "mapobjects/MapObjects.h"
#include "search/ImageSearch.h"
#include "search/ImageSearchTemplates.h"

namespace quorvel {

namespace {

class TSettingsLists : public ISettingsLists {
 public:
  // Both search members get the address of the same groups object, which stays the caller's own.
  explicit TSettingsLists(TFileFormatGroups &searchGroups)
      : FImageSearch(&searchGroups), FSearchGroup(nullptr, &searchGroups) {}

  TImageSearch &ImageSearch() override { return FImageSearch; }
  TImageSearchItemsGroup &SearchGroup() override { return FSearchGroup; }
  TMapObjects &MapObjects() override { return FMapObjects; }
  TLocationFavorites &LocationFavorites() override { return FLocationFavorites; }
  TMapLayers &MapLayers() override { return FMapLayers; }

  void LoadSearches(const QString &fileName) override { FImageSearch.LoadFromFile(fileName); }
  void SaveSearches(const QString &fileName) override { FImageSearch.SaveToFile(fileName); }
  // An unknown name gives nullopt, which keeps it apart from a template that exists but has an
  // empty text.
  std::optional<QByteArray> SearchCondition(const QString &name) const override {
    TImageSearchItemsGroup *named = FImageSearch.GetTemplateByName(name);
    if (!named) return std::nullopt;
    return named->GetText();
  }

  void LoadMapObjects(const QString &fileName) override { FMapObjects.LoadFromFile(fileName); }
  void SaveMapObjects(const QString &fileName) override { FMapObjects.SaveToFile(fileName); }

  void LoadLocationFavorites(const QString &fileName) override { FLocationFavorites.LoadFromFile(fileName, false); }
  void MergeLocationFavorites(const QString &fileName) override { FLocationFavorites.MergeFromFile(fileName); }
  // Only the name is stored here; no lookup checks that a favourite has it.
  void SelectLocationFavorite(const QString &name) override { FLocationFavorites.SelectedName = name; }
  void SaveLocationFavorites(const QString &fileName) override { FLocationFavorites.SaveToFile(fileName); }

  void LoadMapLayers(const QString &fileName) override { FMapLayers.LoadFromFile(fileName); }
  void SaveMapLayers(const QString &fileName) override { FMapLayers.SaveToFile(fileName); }
  bool HasMapLayer(const QString &name) const override { return FMapLayers.FindByName(name) != nullptr; }
  // With no main layer named, the default layer's name is returned instead, so a caller need not
  // handle that case.
  QString MainMapLayer() const override {
    const QString name = FMapLayers.GetMainLayerName();
    return name.isEmpty() ? TMapLayers::DefaultLayerName() : name;
  }
  void SelectMainMapLayer(const QString &name) override { FMapLayers.SelectMainLayerByName(name); }

 private:
  TImageSearch FImageSearch;
  TImageSearchItemsGroup FSearchGroup;
  TMapObjects FMapObjects;
  TLocationFavorites FLocationFavorites;
  TMapLayers FMapLayers;
};

}  // namespace

// The caller owns the result; each call makes a separate set of lists.
std::unique_ptr<ISettingsLists> MakeSettingsLists(TFileFormatGroups &searchGroups) {
  return std::make_unique<TSettingsLists>(searchGroups);
}

}  // namespace quorvel
