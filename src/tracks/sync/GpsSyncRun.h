#pragma once

#include "imagedata/record/ImageData.h"

#include <QString>
#include <functional>
#include <memory>
#include <set>
#include <vector>

namespace quorvel {

class ITrackTimeZones;
class TChangesHistory;
class TGpsSyncItems;
class TGpsTrack;
class TGpsTracks;
class TTracksTimeIndex;
struct TTrackSearchParams;

// The zone text that stands for this computer's zone.
inline constexpr const char *kLocalZoneText = "local";

// What a synchronisation takes from its options: how taken times become UTC, which point counts and
// what is written into the photos.
struct TGpsSyncChoices {
  QString ZoneText;              // kLocalZoneText, a zone id, or empty for no zone correction
  bool UseWebService = false;    // look the track's own zone up at its first position
  bool IgnoreImageZones = true;  // else a photo's own taken-date zone decides its UTC time
  double TimeOffset = 0;         // camera clock error in days, added to the taken time
  bool WithDst = true;
  double MaxDiff = 1.0 / 24;     // days
  bool OnlyPast = false;
  bool Interpolate = true;
  bool Heading = true;           // take the direction from the track's course
  bool AddOffsetToTakenDate = false;
  bool AddZoneToTakenDate = false;
  bool SyncWithImages = false;   // search the track of the photos' own positions
  bool AutoAddFlickrKeywords = false;
};

// One synchronisation of photos with a collection of tracks: the trial that fills the results and
// the apply that writes positions, GPS date, altitude, speed and by choice direction, offset and zone.
// The photos' nearest points are found through a time index built once for the run.
class TGpsSyncRun {
 public:
  // imagesTrack: the track of the photos' positions, searched alone when synchronising with images.
  TGpsSyncRun(TGpsTracks &tracks, const TGpsSyncChoices &choices, ITrackTimeZones *zones,
              TGpsTrack *imagesTrack = nullptr);
  ~TGpsSyncRun();
  TGpsSyncRun(const TGpsSyncRun &) = delete;
  TGpsSyncRun &operator=(const TGpsSyncRun &) = delete;

  // Clears and fills the results (one per photo a point came back for); returns the found count.
  // When synchronising with images, photos that have a position are passed over.
  int Trial(const std::vector<TImageDataPtr> &images, TGpsSyncItems &results);
  // Writes the found positions in one undo group (when a history is given); returns the changed
  // photos in list order. The used track indexes collect the collection's tracks that gave a position
  // (none when synchronising with images).
  std::vector<TImageDataPtr> Apply(const std::vector<TImageDataPtr> &images, TChangesHistory *history);
  const std::set<int> &UsedTracks() const { return FUsedTracks; }

  // The photo's time as the search takes it: its taken date plus its pending shift.
  static double ImageTime(TImageData &image);

 private:
  TTrackSearchParams Params(TImageData &image) const;
  void Restrict();

  TGpsTracks &FTracks;
  TGpsSyncChoices FChoices;
  ITrackTimeZones *FZones;
  TGpsTrack *FImagesTrack;
  std::unique_ptr<TTracksTimeIndex> FIndex;
  std::set<int> FUsedTracks;
};

// The later steps of an applied run, each one undo group: favourites (when given) assigned to the
// changed photos, then their keywords updated from their location fields and, when asked, their
// direction taken from the track direction where they have none. Between the two, afterFavourites
// (when given) may fill the place names.
void FinishSyncedImages(const std::vector<TImageDataPtr> &changed, TChangesHistory *history,
                        const std::function<void(const TImageDataPtr &)> &assignFavourites,
                        TImageDataItemTypeSet keywordFields, bool directionFromTrackIfEmpty,
                        const std::function<void()> &afterFavourites = {});

}  // namespace quorvel
