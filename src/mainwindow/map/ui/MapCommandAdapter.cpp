/*
 * Turns what the user does on the map into changes in the window, and shows the popups the map
 * asks for. Selection commands go to the file list; positions are packed into a TMapAssignment for
 * FAssignment; directions and moved markers go through FDirections. Popups are put together from
 * the record, the settings and the current selection at the time of the call. Where a favourite,
 * waypoint or record is looked up here and not found, the command changes no image data.
 */
#include "mainwindow/map/ui/MapCommandAdapter.h"

#include <QAction>
#include <QFileInfo>

#include <algorithm>
#include <vector>

#include "common/interaction/WaitCursor.h"
#include "common/text/Translation.h"
#include "common/ui/DesktopOpen.h"
#include "locations/LocationFavorites.h"
#include "mainwindow/filelist/MyExplorerItem.h"
#include "mainwindow/map/ui/MapDirectionAdapter.h"
#include "mainwindow/map/ui/MapFileListAdapter.h"
#include "mainwindow/map/ui/MapImageChanges.h"
#include "mainwindow/context/ui/PanelContext.h"
#include "map/images/MapPositionAssignment.h"
#include "map/markers/MapHintFields.h"
#include "map/page/GoogleMap.h"
#include "map/ui/MapEditPanel.h"
#include "settings/Settings.h"
#include "tracks/GPSTrack.h"
#include "tracks/ui/TracksPanel.h"
#include "tracks/ui/TracksTreeModel.h"

namespace quorvel {

// The constructor hands the same map to both popup helpers, and the favourites of the settings to
// the favourite commands. All references passed in must stay valid for the adapter's lifetime.
TMapCommandAdapter::TMapCommandAdapter(TPanelContext &context, TGoogleMap &map, TMapFileListAdapter &files,
                                       TMapImageChanges &changes, TMapDirectionAdapter &directions,
                                       TMapPositionAssignment &assignment, TMapEditPanel &editPanel)
    : FContext(context),
      FMap(map),
      FFiles(files),
      FChanges(changes),
      FDirections(directions),
      FAssignment(assignment),
      FEditPanel(editPanel),
      FInfoWindows(map),
      FFavoriteCommands(map, context.Settings().LocationFavorites()) {
  FFavoriteCommands.Owner = context.Window().Widget();
  // The lambda goes through UpdateMapStatusText, which reads the callback when it runs, so the
  // window may set UpdateStatusText after construction.
  FFavoriteCommands.UpdateStatusText = [this] { UpdateMapStatusText(); };
}

// Looks the panel up at each call. The cast yields null when there is no such widget or it has
// another type, so callers must test the result.
TTracksPanel *TMapCommandAdapter::TracksPanel() const {
  return qobject_cast<TTracksPanel *>(FContext.Window().PanelWidget(QStringLiteral("aqdockTracks")));
}

// Any length unit other than 0 is treated as imperial.
bool TMapCommandAdapter::Imperial() const { return FContext.Settings().LengthUnit != 0; }

// --- The file list ---

bool TMapCommandAdapter::IsImageItem(int id) { return FFiles.IsImageItem(id); }

int TMapCommandAdapter::FocusedImageId() { return FFiles.FocusedImageId(); }

QString TMapCommandAdapter::ItemFileName(int id) { return FFiles.ItemFileName(id); }

bool TMapCommandAdapter::ImageCameraPosition(int id, TGeoCoordinate &position) {
  return FFiles.ImageCameraPosition(id, position);
}

void TMapCommandAdapter::ClearFileSelection() { FFiles.ClearFileSelection(); }

void TMapCommandAdapter::FocusFileByName(const QString &fileName) { FFiles.FocusFileByName(fileName); }

void TMapCommandAdapter::SelectFileFromMap(int id) { FFiles.SelectFileFromMap(id); }

void TMapCommandAdapter::SelectImagesNearby(double distance, const TGeoCoordinate &position) {
  FFiles.SelectImagesNearby(distance, position);
}

void TMapCommandAdapter::SelectImagesById(const QList<int> &ids, bool clearFirst) {
  FFiles.SelectImagesById(ids, clearFirst);
}

// --- The records of the selected images ---

void TMapCommandAdapter::AssignPositionToSelected(const TGeoCoordinate &position, double altitude) {
  // FavoriteId is left at its default here, unlike in AssignFavoriteToSelected, so the assignment
  // carries a bare position.
  TMapAssignment assignment;
  assignment.Latitude = position.Latitude;
  assignment.Longitude = position.Longitude;
  assignment.Altitude = altitude;
  FAssignment.Assign(assignment);
}

void TMapCommandAdapter::AssignFavoriteToSelected(int favoriteId) {
  const TLocationFavorite *favorite = FContext.Settings().LocationFavorites().FindById(favoriteId);
  if (!favorite) return;
  TMapAssignment assignment;
  assignment.Latitude = favorite->Latitude;
  assignment.Longitude = favorite->Longitude;
  assignment.Altitude = favorite->Altitude;
  // The id travels with the coordinates, so the assignment knows which favourite the position came
  // from.
  assignment.FavoriteId = favoriteId;
  FAssignment.Assign(assignment);
}

// Works by changing the selection and then applying the favourite to it. A negative radius is
// raised to 0 for the search: -5 searches with 0, while 250 stays 250.
void TMapCommandAdapter::AssignFavoriteToNearbyImages(int favoriteId) {
  const TLocationFavorite *favorite = FContext.Settings().LocationFavorites().FindById(favoriteId);
  if (!favorite) return;
  FMap.HideMarkerPopup();
  // The nearby images become the selection; with none near, the user's selection stays untouched.
  const std::vector<int> nearby =
      FFiles.NearbyRows(std::max(favorite->Radius, 0), {favorite->Latitude, favorite->Longitude});
  if (nearby.empty()) return;
  // Must come before ApplyFavoriteToSelected, which works on whatever is selected at that moment.
  FFiles.SelectRows(nearby, true);
  FAssignment.ApplyFavoriteToSelected(favoriteId);
}

void TMapCommandAdapter::AssignWaypointToSelected(const QString &waypointId, int fieldNumber) {
  TTracksPanel *tracks = TracksPanel();
  const TGpsTrackItem *point = tracks ? tracks->Tracks().FindItemByIdText(waypointId) : nullptr;
  if (!point) return;
  // The field number decides what is taken from the waypoint: for the coordinates field its
  // position and elevation, for other fields its name as text. A number that maps to Dummy has no
  // target and ends the command.
  const TImageDataItemType field = WaypointTargetField(fieldNumber);
  if (field == TImageDataItemType::Dummy) return;
  if (field == TImageDataItemType::GpsCoordinates)
    AssignPositionToSelected({point->Latitude, point->Longitude}, point->Elevation);
  else
    FAssignment.SetFieldOfSelected(field, point->Name);
}

void TMapCommandAdapter::SetImageDirection(bool onlyFocused, double angle, const TGeoCoordinate &destination) {
  FDirections.Directions().SetDirectionOfSelectedImages(onlyFocused, angle, destination.Latitude,
                                                        destination.Longitude);
}

// Clears the direction of the selected images while leaving their own position as it is. With
// keepAngle the angle survives and only position 1 is removed; without it both go.
void TMapCommandAdapter::DeleteImageDirection(bool keepAngle) {
  std::vector<TImageDataPtr> images = FFiles.SelectedImages();
  if (images.empty()) return;
  {
    const TWaitCursorScope wait;
    FChanges.BeginChange();
    // Closes the change group in its destructor, so that BeginChange is matched even if the loop
    // throws. It is declared after BeginChange has succeeded, and being the later local it runs
    // before the wait cursor is released.
    struct TEnd {
      TMapImageChanges &Changes;
      ~TEnd() { Changes.EndChange(); }
    } end{FChanges};
    for (const TImageDataPtr &image : images) {
      // Position 0 is required because it is written back below. An image with position 0 and an
      // angle, or with position 0 and position 1, is handled; one with position 0 alone has
      // nothing to delete and gets no entry in the change group.
      if (!image->HasPosition(0) || (!image->HasImageDirection() && !image->HasPosition(1))) continue;
      // Called while the record still holds its old values; after SetPosition they would be lost.
      FChanges.RecordChange(*image);
      image->SetPosition(false, image->GetFileDirectionReference(), image->GetLatitude(0), image->GetLongitude(0),
                         keepAngle ? image->GetImageDirection() : kUnsetDirection, kUnsetCoordinate, kUnsetCoordinate,
                         false);
    }
  }
  // Sent after the block, when the group is closed and the wait cursor released. It is sent even
  // if the loop skipped every image.
  FChanges.ImagesChanged();
}

void TMapCommandAdapter::PhotoMarkerMoved(int id, const TGeoCoordinate &position) {
  // The scope object is held until the method returns and so covers everything the marker move
  // does.
  const auto scope = FFiles.MapSelection();
  FDirections.MarkerMove().PhotoMarkerMoved(id, position.Latitude, position.Longitude);
}

void TMapCommandAdapter::CopyImageData(int id) {
  const TImageDataPtr record = FFiles.ItemImageData(id);
  // An id without a record and an unset callback both make the command do nothing.
  if (record && CopyData) CopyData(*record);
}

void TMapCommandAdapter::PasteImageData(int id) {
  const TImageDataPtr record = FFiles.ItemImageData(id);
  if (record && PasteData) PasteData(*record);
}

// --- Favourites and tracks ---

void TMapCommandAdapter::SelectMapFavorite(int favoriteId) { FEditPanel.SelectMapFavorite(favoriteId); }

void TMapCommandAdapter::FavoriteMoved(int favoriteId, const TGeoCoordinate &position) {
  FFavoriteCommands.FavoriteMoved(favoriteId, position);
}

void TMapCommandAdapter::EditFavorite(int favoriteId) {
  TLocationFavorite *favorite = FContext.Settings().LocationFavorites().FindById(favoriteId);
  if (!favorite) return;
  FEditPanel.EditLocationFavorites(favorite, favorite->Name, QStringLiteral("-1"), -10000, favorite->Latitude,
                                   favorite->Longitude);
}

void TMapCommandAdapter::ClickedWaypoint(const QString &waypointId) {
  TTracksPanel *tracks = TracksPanel();
  if (!tracks || waypointId.isEmpty()) return;
  // A click on the waypoint that already has the focus leaves the tree alone and shows the popup,
  // whatever the automatic hint setting.
  if (tracks->GetFocusedWaypointId() == waypointId) {
    tracks->ShowWaypointPopup(waypointId);
    return;
  }
  {
    const auto scope = FFiles.MapSelection();
    SelectWaypointNode(waypointId);
    // With the automatic hint checked, no popup is requested from here.
    if (!tracks->acWaypointsAutoHint->isChecked()) tracks->ShowWaypointPopup(waypointId);
  }
  // Runs after the MapSelection scope has ended, unlike the same call inside the block.
  SelectWaypointNode(waypointId);
}

void TMapCommandAdapter::SelectWaypointNode(const QString &waypointId) {
  TTracksPanel *tracks = TracksPanel();
  const TGpsTrackItem *point = tracks ? tracks->Tracks().FindItemByIdText(waypointId) : nullptr;
  if (!point) return;
  // Scrolling to the node opens the nodes above it.
  tracks->FocusNode(tracks->TreeModel().FindWaypointNode(point), QAbstractItemView::PositionAtCenter);
}

// --- Info windows and the status text ---

void TMapCommandAdapter::ShowImageInfoWindow(int id) {
  const TImageDataPtr record = FFiles.ItemImageData(id);
  // A record that is missing or can't be loaded hides the popup, so that one belonging to another
  // image doesn't stay open.
  if (!record || !record->EnsureLoaded()) {
    FMap.HideMarkerPopup();
    return;
  }
  TImageInfoFields fields;
  LoadMapHintFields(FContext.Settings().MapHintsData, fields);
  // The item is dereferenced only after a record was found for the same id.
  TMyExplorerItem &item = *FFiles.Item(id);
  const QList<TMapInfoRow> rows = MapHintRows(fields, [this, id, &item](TImageDataItemType field) {
    // The rating column draws stars; the window writes the number.
    if (field == TImageDataItemType::Rating)
      return QString::number(item.GetImageData().GetRating(TImageDataItemType::Rating));
    return FFiles.ItemFieldText(id, Ord(field));
  });
  const int focused = FFiles.FocusedItemId();
  // Copying is offered when there are other images to copy to. With two visible images selected it
  // is true; with one selected, a popup for 7 gives true if 5 has the focus and false if 7 has it.
  // A negative focused id means no focus, which leaves the count to decide.
  const bool copyToSelected = FFiles.VisibleSelectedCount() >= 2 || (focused >= 0 && focused != id);
  // Offered only for the focused image, and only while it has no direction yet.
  const bool addDirection = focused == id && !record->HasImageDirection();
  FMap.ShowMarkerPopup(id, ImagePopupHtml(id, QFileInfo(ItemFileName(id)).fileName(), rows, copyToSelected,
                                          addDirection, Imperial()));
}

void TMapCommandAdapter::ShowMapPositionInfoWindow(const TGeoCoordinate &position) {
  // FInfoWindows keeps its own copy of the unit, so it is refreshed before the window is built;
  // otherwise a changed setting would not show.
  FInfoWindows.Imperial = Imperial();
  FInfoWindows.ShowMapPositionWindow(position.Latitude, position.Longitude);
}

void TMapCommandAdapter::ShowClusterInfoWindow(const TGeoCoordinate &position, const QList<int> &ids) {
  FInfoWindows.ShowClusterPopup(position.Latitude, position.Longitude, ids);
}

void TMapCommandAdapter::ShowPosMarkerInfoWindow() {
  FInfoWindows.Imperial = Imperial();
  // No point is clicked here: the unset pair takes the place of the coordinates that
  // ShowMapPositionInfoWindow passes.
  FInfoWindows.ShowMapPositionWindow(kUnsetCoordinate, kUnsetCoordinate);
}

void TMapCommandAdapter::ShowDirectionInfoWindow() { FInfoWindows.ShowDirectionPopup(); }

void TMapCommandAdapter::ShowFavoriteInfoWindow(int favoriteId) {
  TMapFavoritePopupOptions options;
  options.CoordFormat = FContext.Settings().CoordFormat;
  options.Imperial = Imperial();
  options.Language = GetCurrentLanguage();
  // One selected image is enough to set this flag.
  options.SelectedFiles = FFiles.SelectedImageCount() > 0;
  FFavoriteCommands.ShowFavoriteInfoWindow(favoriteId, options);
}

void TMapCommandAdapter::UpdateMapStatusText() {
  if (UpdateStatusText) UpdateStatusText();
}

void TMapCommandAdapter::OpenUrl(const QUrl &url) { OpenWithDesktop(FContext.Window().Widget(), url); }

}  // namespace quorvel
