#pragma once

#include <QString>

#include <functional>
#include <optional>
#include <vector>

#include "geo/GeoValues.h"
#include "imagedata/record/ImageData.h"

namespace quorvel {

class TLocationFavorite;

// The answers of the prompt before an image's height is replaced.
enum class THeightAnswer { Yes, No, Cancel, NoToAll, YesToAll };

// A zone the web found for a position and date.
struct TWebTimeZone {
  double Offset = 0;  // days
  QString ZoneId;
};

// The place services an assignment may use: heights, time zones, place names and favourites. Until
// the program has them the host gives none, and the assignment acts as with those settings off.
class IMapLocationServices {
 public:
  virtual ~IMapLocationServices() = default;

  // The ground height at the position; nothing when the service failed; kUnsetAltitude or less when
  // it has no value there.
  virtual std::optional<double> AltitudeFromWeb(int service, double latitude, double longitude) = 0;
  // The zone at the position for the local date; nothing when the service failed.
  virtual std::optional<TWebTimeZone> TimeZoneFromWeb(bool considerDst, double date, double latitude,
                                                      double longitude) = 0;
  // The elevation service's address, named in its error message.
  virtual QString ServiceBaseUrl() = 0;
  // The position lies within the radius of a favourite that is assigned automatically.
  virtual bool IsInAnyFavoriteRadius(double latitude, double longitude) = 0;
  // Applies the automatic favourites holding the image and notes what they gave in the collector (none:
  // nothing is noted).
  virtual void AutoAssignFavorites(TImageData &record, bool considerDst, TLocationFavorite *collector) = 0;
  // Writes the favourite's data (height, zone, place texts, keywords, snapped position).
  virtual void ApplyFavorite(int favoriteId, TImageData &record, bool considerDst) = 0;
  // Looks up and writes the place names; the number of images processed.
  virtual int GetLocationInfoForImages(const std::vector<TImageDataPtr> &records, bool askForOverwrite,
                                       bool directionFromTrack) = 0;
};

// The settings an assignment reads.
struct TMapAssignSettings {
  bool AutoAddAltitude = false;
  bool AutoAddAltitudeAskForOverwrite = true;
  int ElevationService = 2;
  bool AutoAddTimezone = false;
  bool TimeZoneConsiderDst = true;
  bool AutoAddLocationInfo = false;
  bool AutoAddLocationInfoAskForOverwrite = true;
  bool AutoAddFlickrKeywords = false;
  TImageDataItemTypeSet KeywordFields = 0;
  bool DirectionFromTrackIfEmpty = true;
};

// The main window's side of an assignment.
class IMapAssignHost {
 public:
  virtual ~IMapAssignHost() = default;

  // The selected image files with their data read, in selection order; nothing when cancelled.
  virtual std::optional<std::vector<TImageDataPtr>> SelectedImagesLoaded() = 0;
  virtual TImageDataPtr FocusedImage() = 0;
  virtual void BeginChange() = 0;
  // Drops the image's pending save and records it in the open undo group.
  virtual void RecordChange(TImageData &record) = 0;
  virtual void EndChange() = 0;
  virtual void RepaintFileList() = 0;
  virtual void SetWaitCursor(bool on) = 0;
  virtual IMapLocationServices *LocationServices() = 0;  // none until the program has them
  virtual TMapAssignSettings AssignSettings() = 0;
  // The prompt before a differing height is replaced; moreFollow shows the "to all" answers and the
  // box, whose state comes in and goes out through emptyFieldsOnly.
  virtual THeightAnswer AskOverwriteHeight(TImageData &record, double current, double proposed, bool moreFollow,
                                           bool &emptyFieldsOnly) = 0;
  virtual void ShowError(const QString &text) = 0;
  // Afterwards: the default direction for the selected images, or the markers and the refresh.
  virtual void SetDefaultDirectionOfSelected() = 0;
  virtual void ImagesChanged() = 0;
  virtual void ShowFocusedImageOnMap() = 0;
};

// What comes with a position.
struct TMapAssignment {
  QString TimeZoneId;
  bool UseReferenceImage = false;
  double Latitude = 0;
  double Longitude = 0;
  double Altitude = -10000;
  double TakenDate = 0;  // local; 0 for none
  double TimeZoneOffset = 0;
  int FavoriteId = -1;  // -1 for none
  bool WithDirection = false;
};

// What a track point gives the images for a field number of the page: its position (0, or the
// number of the coordinates field), its name (any other field), or nothing (Dummy: no such field).
TImageDataItemType WaypointTargetField(int fieldNumber);

// Gives the selected images a camera position from the map with what can come with it: height,
// time zone, taken date, favourites, place names, keywords and a direction.
class TMapPositionAssignment {
 public:
  explicit TMapPositionAssignment(IMapAssignHost &host) : FHost(host) {}

  // The image whose height and place names are copied when a run asks for it.
  TImageDataPtr ReferenceImage() const { return FReference; }
  void SetReferenceImage(const TImageDataPtr &record) { FReference = record; }
  // The reference holds only while the position marker stands on its camera position; a marker
  // moved elsewhere must not take the first image's height and places along.
  void PositionMarkerMoved(const TGeoCoordinate &marker);

  // Takes the selected images with their data read; nothing happens when that is refused or cancelled.
  void Assign(const TMapAssignment &assignment);
  // The same for images already read.
  void Assign(const TMapAssignment &assignment, const std::vector<TImageDataPtr> &images);
  // Writes one text into one field of every selected image, in one undo group.
  void SetFieldOfSelected(TImageDataItemType field, const QString &text);
  // Writes the favourite's data into every selected image, in one undo group.
  void ApplyFavoriteToSelected(int favoriteId);

 private:
  // Changes each image in one undo group; list, panels and cursor follow once all are done, also on a throw.
  void ChangeImages(const std::vector<TImageDataPtr> &images, const std::function<void(TImageData &)> &change);
  // Steps 3 to 11; false when the height prompt was cancelled.
  bool Run(const TMapAssignment &a, const std::vector<TImageDataPtr> &images);
  void LookUpHeight(TImageData &record, const TMapAssignment &a, bool moreFollow);

  IMapAssignHost &FHost;
  TImageDataPtr FReference;
  // One run's state.
  IMapLocationServices *FServices = nullptr;
  TMapAssignSettings FSettings;
  THeightAnswer FLastAnswer = THeightAnswer::Yes;
  bool FEmptyFieldsOnly = false;
  bool FHeightOk = true;
  bool FZoneOk = true;
  bool FCancelled = false;
};

}  // namespace quorvel
