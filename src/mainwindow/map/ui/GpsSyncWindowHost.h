#pragma once

#include "tracks/sync/TrackZones.h"
#include "tracks/ui/GpsSyncCommand.h"

namespace quorvel {

class TMapWindowHost;
class TPanelContext;
class TTracksPanel;

// The synchronise command's view of the window: the selected photos of the list, the tracks panel's
// collection, results and point list, the records' history, and the map for the marker's track point,
// the focused photo, favourites and place names. map: none while the window has no map.
class TGpsSyncWindowHost : public IGpsSyncHost {
 public:
  TGpsSyncWindowHost(TPanelContext &context, TMapWindowHost *map, TTracksPanel &tracks);

  bool SelectedRecords(std::vector<TImageDataPtr> &records, int &focused) override;
  TGpsTracks &MainTracks() override;
  TGpsSyncItems &Results() override;
  TChangesHistory *History() override;
  ITrackTimeZones *Zones() override { return &FZones; }
  const TOlsonTZData *ZoneData() override;
  QString CurrentFolder() override;
  double TrackPointTimeAtMarker() override;
  void ShowFocusedImageOnMap() override;
  void AssignFavourites(const TImageDataPtr &image) override;
  void GetLocationInfo(const std::vector<TImageDataPtr> &images) override;
  void AfterImagesChanged(const std::vector<TImageDataPtr> &changed) override;
  void GoToTrackPointSelection() override;
  bool SaveTracksToFile(const QList<TGpsTrack *> &tracks, const QString &fileName) override;
  bool InputQuery(const QString &caption, const QString &prompt, QString &value) override;

 private:
  TPanelContext &FContext;
  TMapWindowHost *FMap;
  TTracksPanel &FTracks;
  TTrackZones FZones;
};

}  // namespace quorvel
