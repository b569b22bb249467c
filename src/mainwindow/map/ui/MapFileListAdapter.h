#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

#include "geo/GeoValues.h"
#include "map/markers/MapFileList.h"

namespace quorvel {

class TMyExplorerItem;
class TPanelContext;

// The window's file list (the context's selection face) as the map sees and changes it: its items and records for the markers, the
// focused and selected images for the map's commands, and the selections the map makes. Ids are
// the list's item ids.
class TMapFileListAdapter : public IMapFileList {
 public:
  // mapReady: the page is loaded and answers.
  TMapFileListAdapter(TPanelContext &context, std::function<bool()> mapReady);

  // While it lives, the list's selection and focus changes are the map's own.
  class TMapSelectionScope {
   public:
    ~TMapSelectionScope();
    TMapSelectionScope(const TMapSelectionScope &) = delete;
    TMapSelectionScope &operator=(const TMapSelectionScope &) = delete;

   private:
    friend class TMapFileListAdapter;
    explicit TMapSelectionScope(TMapFileListAdapter &files);

    TMapFileListAdapter &FFiles;
    bool FOld;
    int FFocusedBefore;
  };
  [[nodiscard]] TMapSelectionScope MapSelection() { return TMapSelectionScope(*this); }
  // The list's focus moves because of the map: the map need not show the focused image again.
  bool MapOriginatedFocus() const { return FMapOriginatedFocus; }
  // The list reports its focus once it has settled, after the map's selection ended: true when the focus
  // settled where the map put it last. Asked once per report; the answer is not kept.
  bool TakeMapFocusSettled();

  // IMapFileList
  QList<int> ItemIds() override;
  bool IsItemVisible(int id) override;
  bool IsItemSelected(int id) override;
  TImageDataPtr ItemImageData(int id) override;
  int FocusedItemId() override;
  int SelectedImageCount() override;
  int VisibleFileCount() override;
  bool IsMapShown() override;
  bool MarkerShown(int id) override;
  void SetMarkerShown(int id, bool shown) override;

  // Null for an id the list does not hold.
  TMyExplorerItem *Item(int id) const;
  bool IsImageItem(int id);
  // -1 when the focused item is no image or nothing is focused.
  int FocusedImageId();
  QString ItemFileName(int id);
  bool ImageCameraPosition(int id, TGeoCoordinate &position);
  // None when nothing with data is focused.
  TImageDataPtr FocusedImage();
  // Data read; nothing when the reading was refused or cancelled.
  std::optional<std::vector<TImageDataPtr>> LoadSelectedImages();
  // Data read; empty when cancelled.
  std::vector<TImageDataPtr> SelectedImages();
  int VisibleSelectedCount() const;
  // The text the list shows in the field's column; empty for an id the list does not hold.
  QString ItemFieldText(int id, int field);
  // Records changed: the list paints its items again.
  void RepaintItems();

  // The map's selections: each is the map's own (MapOriginatedFocus).
  void ClearFileSelection();
  void FocusFileByName(const QString &fileName);
  // Makes the item the only selected and focused one.
  void SelectFileFromMap(int id);
  void SelectImagesNearby(double distance, const TGeoCoordinate &position);
  void SelectImagesById(const QList<int> &ids, bool clearFirst);
  // The list's rows (ascending) of the images within the distance of the position, after every record
  // is read.
  std::vector<int> NearbyRows(double distance, const TGeoCoordinate &position);
  // Selects the rows, after clearing the selection when asked.
  void SelectRows(const std::vector<int> &rows, bool clearFirst);

 private:
  TPanelContext &FContext;
  std::function<bool()> FMapReady;
  bool FMapOriginatedFocus = false;
  // The item the map's last selection focused, until the list reports a settled focus; -1: none.
  int FMapFocusedId = -1;
};

}  // namespace quorvel
