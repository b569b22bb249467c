#pragma once

#include <QByteArray>
#include <QString>

namespace quorvel {

// The command words the map page sends; the number is the value the owner receives.
enum class TMapToolCommandType : int {
  AddDirection = 0,
  AssignPosMarkerToImages = 1,
  AssignFavoriteToImages = 2,
  AssignFavoriteToNearbyImages = 3,
  AssignMapPosToImages = 4,
  AssignTrackpointToImages = 5,
  AssignWaypointToFavorites = 6,
  AssignWaypointToImages = 7,
  ClickedFavorite = 8,
  ClickedFocusMarker = 9,
  ClickedMap = 10,
  ClickedPhotoMarker = 11,
  ClickedPhotoMarkers = 12,
  ClickedPosMarker = 13,
  ClickedEditPosMarker = 14,
  ClickedEditDestPosMarker = 15,
  ClickedPovMarker = 16,
  ClickedTrack = 17,
  ClickedWaypoint = 18,
  ClosedFavoriteHint = 19,
  CopyData = 20,
  DeleteDirection = 21,
  DeleteTrackpoint = 22,
  EditFavorite = 23,
  InsertTrackpoint = 24,
  MovedFavorite = 25,
  MovedFocusMarker = 26,
  MovedEditPosMarker = 27,
  MovedEditDestPosMarker = 28,
  MovedPhotoMarker = 29,
  MovedPovMarker = 30,
  MovedTrackpoint = 31,
  MovedWaypoint = 32,
  RenameWaypoint = 33,
  SelectNearbyImages = 34,
  SelectNearbyImagesByCoord = 35,
  ZoomFavorite = 36,
  ZoomTrack = 37,
  SelectedFavorite = 38,
  DoubleClickedFavorite = 39,
  DeleteDirectionDestCoord = 40,
  SelectPhotos = 41,
  ClickedAttributionLink = 42,
};

inline constexpr int kMapToolCommandCount = 43;

// The value whose word equals the text without regard to case; raises quorvel::Error
// "No TMapToolCommandType found for "%s"" otherwise.
TMapToolCommandType MapToolCommandTypeFromString(const QString &word);

// The word of a value; raises quorvel::Error "No String for TMapToolCommandType(%d)" outside 0..42.
QString MapToolCommandTypeToString(int value);
inline QString MapToolCommandTypeToString(TMapToolCommandType type) {
  return MapToolCommandTypeToString(static_cast<int>(type));
}

// Words the page must never send; the dispatcher answers them with an error.
bool IsRejectedMapToolCommand(TMapToolCommandType type);

// Splits a "command" text into its upper-cased word and the parameter text after the first comma
// (repeated commas after it dropped).
void SplitMapCommand(const QString &commandText, QString &word, QByteArray &params);

// The next comma-separated field as an integer; false (value 2147483647) when it is no number.
bool NextParamInt(QByteArray &params, int &value);

// The next two fields as latitude and longitude ('.' decimals); a field that is no number gives 1000.
void NextParamPosition(QByteArray &params, double &latitude, double &longitude);

// A "latitude,longitude" text of the page (the centre, the position marker) read the same way.
void ParseMapPosition(const QString &text, double &latitude, double &longitude);

}  // namespace quorvel
