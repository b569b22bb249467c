#pragma once

#include <QSet>

#include <functional>

#include "imagedata/record/ImageData.h"
#include "map/page/GooglePhotoMarker.h"

namespace quorvel {

class IMapFileList;
class TGoogleMap;

// The marker of one image; the taken date goes along as the sort value only when asked.
TGooglePhotoMarker BuildPhotoMarker(int id, TImageData &record, bool withSortValue);

// Keeps the page's photo markers in step with the file list: which items have one, sending new and
// changed ones, and selecting the focused image's marker.
class TMapPhotoMarkers {
 public:
  // Above this many items, sending markers is a long operation with progress and cancel.
  static constexpr int kLongOperationItems = 10;

  TMapPhotoMarkers(TGoogleMap &map, IMapFileList &files) : FMap(map), FFiles(files) {}

  // Long operation hooks: Begin gets the item count and answers false when the window is busy (the
  // request is then left to the caller); Step answers true when the user cancelled.
  std::function<bool(int)> BeginLongOperation;
  std::function<bool()> LongOperationStep;
  std::function<void()> EndLongOperation;
  // The focused image was shown with a valid direction (the crop-factor hint).
  std::function<void(TImageData &)> OnFocusedDirectionShown;
  std::function<void()> OnStatusTextChanged;
  // Whether the focused image's direction is drawn.
  bool ShowFocusedDirection = true;

  // Sends the markers of the listed (or selected) images that have a camera position; resend sends
  // those already on the page again. False when the long operation could not start.
  bool ShowImagesOnMap(bool resend, bool selectedOnly);
  void ShowFocusedImageOnMap(bool center, bool onlyDirection);
  // Sends the markers already on the page again, as one list, with their records' current values
  // (after their directions are to be drawn otherwise).
  void ResendShownMarkers();
  // The items' records changed: the markers that belong on the page go again, as one list, with the
  // records' current values; a record without a position loses its marker. A marker belongs on the
  // page when it is there, when it left only because its record lost the position (an undo, whose
  // redo brings it back) or its item was hidden by the filter and shows again, or, after all files
  // were shown, for every visible item. The focused one is shown anew.
  void UpdateImageMarkers(const QList<int> &ids);
  // The filter hid the items of the one list and shows those of the other again: a hidden item's
  // marker leaves the page, and comes back with its record's current values once the item shows.
  void VisibilityChanged(const QList<int> &hidden, const QList<int> &shownAgain);
  // The list's items all go: so do their markers, also those still waiting to be sent.
  void RemoveAllMarkers();
  // Removes every marker from the page; the focused image's marker comes back.
  void HideAllMarkers();
  // A newly loaded page holds no markers.
  void PageReloaded();

 private:
  // Forgets which markers belong on the page beyond those that are there.
  void ForgetWantedMarkers();

  TGoogleMap &FMap;
  IMapFileList &FFiles;
  // Every visible file was shown on the map, and no marker was taken off since.
  bool FAllFilesShown = false;
  // Items whose marker went only because their record lost its position.
  QSet<int> FPositionLost;
  // Items whose marker went only because the filter hid them.
  QSet<int> FHiddenByFilter;
};

}  // namespace quorvel
