/*
 * Answers the synchronise command by passing its requests on to the window's context, the tracks
 * panel and the map. No selection, track or setting is copied into the object, so a request sees
 * them as they are at that moment. The map pointer may be null: methods that go through it test it
 * first and then do nothing, or return 0 for the marker's time.
 */
#include "mainwindow/map/ui/GpsSyncWindowHost.h"

#include "common/interaction/TextQuery.h"
#include "mainwindow/context/ui/PanelContext.h"
#include "mainwindow/filelist/MyExplorerItem.h"
#include "mainwindow/map/ui/MapWindowHost.h"
#include "map/images/MapPositionAssignment.h"
#include "map/page/GoogleMap.h"
#include "map/ui/MapView.h"
#include "settings/Settings.h"
#include "tracks/collection/GpsTracks.h"
#include "tracks/ui/TracksPanel.h"

#include <QAction>

namespace quorvel {

// The context and the tracks panel are kept by reference and the map by pointer, so they must
// outlive this object. FZones is built on the context's time zone data and shares that dependency.
TGpsSyncWindowHost::TGpsSyncWindowHost(TPanelContext &context, TMapWindowHost *map, TTracksPanel &tracks)
    : FContext(context), FMap(map), FTracks(tracks), FZones(context.TimeZoneData(), ZoneIdFromWeb) {}

// Appends one entry per selected item, in the order of the selection. When it returns false
// because nothing is selected or the items can't be had, both output arguments are left as they
// came in.
bool TGpsSyncWindowHost::SelectedRecords(std::vector<TImageDataPtr> &records, int &focused) {
  std::vector<TMyExplorerItem *> items;
  if (!FContext.HasSelection() || !FContext.Selection().GetSelectedItems(items, true)) return false;
  const TMyExplorerItem *focusedItem = FContext.Selection().FocusedItem();
  // Stays -1 when the focused item is not among the selected ones. With A, B and C selected, B
  // focused and records empty on entry, it becomes 1.
  focused = -1;
  for (TMyExplorerItem *item : items) {
    if (item == focusedItem) focused = static_cast<int>(records.size());
    // An item without image data still gets an entry, a null pointer, so that indexes into records
    // keep matching the selection. Callers must test entries before using them.
    records.push_back(HasImageData(item) ? item->GetImageDataPtr() : TImageDataPtr());
  }
  return true;
}

TGpsTracks &TGpsSyncWindowHost::MainTracks() { return FTracks.Tracks(); }

TGpsSyncItems &TGpsSyncWindowHost::Results() { return FTracks.SyncResults(); }

TChangesHistory *TGpsSyncWindowHost::History() { return &FContext.History(); }

const TOlsonTZData *TGpsSyncWindowHost::ZoneData() { return &FContext.TimeZoneData(); }

QString TGpsSyncWindowHost::CurrentFolder() { return FContext.ListFolder(); }

double TGpsSyncWindowHost::TrackPointTimeAtMarker() {
  // The order matters: the map's view is reached only after the panel is known to exist and the
  // map to be shown. A result of 0 stands for "no time", whichever step failed.
  if (!FMap || !FMap->HasPanel() || !FMap->IsMapShown()) return 0;
  const TGeoCoordinate marker = FMap->View().Map().GetPosMarkerPosition();
  if (!marker.IsValid()) return 0;
  double distance = 0, time = 0;
  return MainTracks().FindNearestItem(distance, time, marker.Latitude, marker.Longitude, false) ? time : 0;
}

void TGpsSyncWindowHost::ShowFocusedImageOnMap() {
  if (FMap) FMap->ShowFocusedImageOnMap(FContext.Action(QStringLiteral("acMapAutoFollowFocused"))->isChecked(), false);
}

void TGpsSyncWindowHost::AssignFavourites(const TImageDataPtr &image) {
  // The services pointer is read from the map host at the time of the call and may be null, in
  // which case the image gets no favourite.
  IMapLocationServices *services = FMap ? FMap->Services : nullptr;
  if (services) services->AutoAssignFavorites(*image, FContext.Settings().TimeZoneConsiderDst, nullptr);
}

// The map's road for place names: its busy frame and Esc, the country-names language, the keyword
// fields, the settings file and the length unit.
void TGpsSyncWindowHost::GetLocationInfo(const std::vector<TImageDataPtr> &images) {
  const TSettings &settings = FContext.Settings();
  if (!settings.AutoAddLocationInfo || images.empty() || !FMap || !FMap->Services) return;
  FMap->Services->GetLocationInfoForImages(images, settings.AutoAddLocationInfoAskForOverwrite,
                                           settings.GetImageDirectionFromTrackDirectionIfEmpty);
}

void TGpsSyncWindowHost::AfterImagesChanged(const std::vector<TImageDataPtr> &changed) {
  // The change is announced with kAnyValueChanged instead of a list of fields, and this happens
  // before the zoom action is triggered.
  FContext.RecordsChanged({changed, kAnyValueChanged, {}});
  FContext.Action(QStringLiteral("acMapZoomSelectedFiles"))->trigger();
}

// The panel shown (its dock in front) and at the track points.
void TGpsSyncWindowHost::GoToTrackPointSelection() {
  if (FTracks.ShowPanel) FTracks.ShowPanel();
  FTracks.GoToTrackPointSelection();
}

bool TGpsSyncWindowHost::SaveTracksToFile(const QList<TGpsTrack *> &tracks, const QString &fileName) {
  return FTracks.SaveTracksToFile(tracks, fileName);
}

bool TGpsSyncWindowHost::InputQuery(const QString &caption, const QString &prompt, QString &value) {
  return InputQueryCentered(FContext.Window().Widget(), caption, prompt, value);
}

}  // namespace quorvel
