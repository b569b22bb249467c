#pragma once

#include "imagedata/record/ImageData.h"

#include <QList>
#include <QString>
#include <functional>
#include <vector>

class QWidget;

namespace quorvel {

class ITrackTimeZones;
class TChangesHistory;
class TGpsSyncItems;
class TGpsTrack;
class TGpsTracks;
class TOlsonTZData;
class TSettings;
class TfrmSyncGps;

// What the synchronise command needs of the main window.
class IGpsSyncHost {
 public:
  virtual ~IGpsSyncHost() = default;
  // The selected items' records (null for an item without image data) with their data loaded, in
  // list order, and the list position of the focused one (-1: none); false when nothing is selected
  // or the user cancelled the loading.
  virtual bool SelectedRecords(std::vector<TImageDataPtr> &records, int &focused) = 0;
  virtual TGpsTracks &MainTracks() = 0;
  virtual TGpsSyncItems &Results() = 0;
  virtual TChangesHistory *History() = 0;
  virtual ITrackTimeZones *Zones() = 0;
  virtual const TOlsonTZData *ZoneData() = 0;
  virtual QString CurrentFolder() = 0;
  // The time of the main collection's point nearest to the map's position marker; 0 for none.
  virtual double TrackPointTimeAtMarker() = 0;
  // After the positions were written: the focused photo on the map again.
  virtual void ShowFocusedImageOnMap() = 0;
  virtual void AssignFavourites(const TImageDataPtr &image) = 0;
  // The place names of the changed photos, when the settings ask for them.
  virtual void GetLocationInfo(const std::vector<TImageDataPtr> &images) = 0;
  // The panels hear of the changed photos, and the map zooms to the selected ones.
  virtual void AfterImagesChanged(const std::vector<TImageDataPtr> &changed) = 0;
  virtual void GoToTrackPointSelection() = 0;
  // Saves tracks as a GPX file and reads it back into the main collection.
  virtual bool SaveTracksToFile(const QList<TGpsTrack *> &tracks, const QString &fileName) = 0;
  // Asks a text (caption, prompt); false when cancelled.
  virtual bool InputQuery(const QString &caption, const QString &prompt, QString &value) = 0;
};

// The synchronise command: collects the selected photos with a taken date, shows the options dialog,
// tries the search, asks about the result and applies it in three undo groups; then shows the used
// tracks, offering to save those from other folders beside the photos.
class TGpsSyncCommand {
 public:
  TGpsSyncCommand(QWidget *owner, TSettings &settings, IGpsSyncHost &host)
      : FOwner(owner), FSettings(settings), FHost(host) {}

  void Execute();

  // The dialogs; tests put in their own.
  std::function<int(TfrmSyncGps &)> ExecDialog;
  std::function<int(const TGpsSyncItems &results, bool offerShowTracks, bool &showTracks)> ResultPrompt;

 private:
  void TakeUsedTracks(TGpsTracks &sync, const QList<int> &used);

  QWidget *FOwner;
  TSettings &FSettings;
  IGpsSyncHost &FHost;
};

}  // namespace quorvel
