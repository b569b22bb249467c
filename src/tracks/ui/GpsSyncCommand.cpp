/*
 * Drives one synchronisation from the selection to the shown tracks. Execute filters the images,
 * works on a copy of the main track collection, and repeats dialog and trial until the user
 * accepts a result or gives up. Only then does a second run write to the images, followed by the
 * finishing steps and the host's updates. Last, TakeUsedTracks brings the tracks that were used
 * from the copy into the main collection. The copy and the images' track belong to Execute, and
 * the dialog gets plain pointers to them.
 */
#include "tracks/ui/GpsSyncCommand.h"

#include "common/interaction/Prompt.h"
#include "common/interaction/WaitCursor.h"
#include "settings/Settings.h"
#include "tracks/GPSTrack.h"
#include "tracks/TrackFromImages.h"
#include "tracks/GpsSyncItems.h"
#include "tracks/collection/GpsTracks.h"
#include "tracks/sync/GpsSyncRun.h"
#include "tracks/ui/SyncGps.h"
#include "tracks/ui/SyncGpsInfo.h"

#include <QDir>
#include <QFileInfo>

namespace quorvel {

namespace {

// Collects one bit for each place field whose setting is on; with all of them off the set is 0.
TImageDataItemTypeSet KeywordFields(const TSettings &settings) {
  TImageDataItemTypeSet fields = 0;
  const auto add = [&fields](bool on, TField type) {
    if (on) fields |= ItemTypeBit(type);
  };
  add(settings.AutoAddCountryCode2Keywords, TField::IptcCountryCode);
  add(settings.AutoAddCountry2Keywords, TField::IptcCountry);
  add(settings.AutoAddState2Keywords, TField::IptcState);
  add(settings.AutoAddCity2Keywords, TField::IptcCity);
  add(settings.AutoAddSublocation2Keywords, TField::IptcSublocation);
  return fields;
}

}  // namespace

void TGpsSyncCommand::Execute() {
  std::vector<TImageDataPtr> selected;
  int focusedItem = -1;
  if (!FHost.SelectedRecords(selected, focusedItem) || selected.empty()) return;
  std::vector<TImageDataPtr> images;
  int focused = -1;
  // The focused position counts in the whole selection and must be translated to the filtered
  // list. If item 1 of 5 has no date and item 3 is focused, focused becomes 2. If the focused item
  // itself is dropped it stays -1, and the dialog previews the first image.
  for (size_t i = 0; i < selected.size(); ++i) {
    const TImageDataPtr &record = selected[i];
    // The null test must come first, since ImageTime takes the record by reference. A time of 0 or
    // less counts as no date.
    if (!record || TGpsSyncRun::ImageTime(*record) <= 0) continue;
    if (static_cast<int>(i) == focusedItem) focused = static_cast<int>(images.size());
    images.push_back(record);
  }
  if (images.empty()) {
    MessageDlgCentered(FOwner,
                       QObject::tr("None of your selected images contains a date time value.\r\n\r\nThe "
                                   "synchronization can't be done"),
                       mtInformation, mbOK);
    return;
  }
  if (images.size() < selected.size() &&
      MessageDlgCentered(FOwner,
                         QObject::tr("Not all of your selected images contains a date time value.\r\n\r\nThe "
                                     "synchronization can only be done for %1/%2 images.\r\n\r\nContinue?")
                             .arg(images.size())
                             .arg(selected.size()),
                         mtConfirmation, mbOK | mbCancel) != mrOk)
    return;

  TGpsTracks &main = FHost.MainTracks();
  // The splitting options come with the main collection's, which takes them only when splitting is on.
  const std::unique_ptr<TGpsTracks> sync = TGpsTracks::CreateCopy(main);
  // Declared before the dialog, as sync is, so that both outlive it: setup only carries raw
  // pointers to them.
  const std::unique_ptr<TGpsTrack> imagesTrack = CreateGpsTrackFromImages(images);
  TSyncGpsSetup setup;
  setup.CurrentFolder = FHost.CurrentFolder();
  setup.TrackPointTime = FHost.TrackPointTimeAtMarker();
  setup.ImagesTrack = imagesTrack.get();
  setup.SyncTracks = sync.get();
  setup.MainTracks = &main;
  setup.FocusedIndex = focused;
  setup.ZoneData = FHost.ZoneData();
  TfrmSyncGps dialog(FOwner, FSettings, setup, images);
  TGpsSyncItems &results = FHost.Results();
  const auto execDialog = ExecDialog ? ExecDialog : [](TfrmSyncGps &d) { return d.exec(); };
  const auto prompt = ResultPrompt ? ResultPrompt
                                   : [this](const TGpsSyncItems &r, bool offer, bool &show) {
                                       return ShowSyncResultPrompt(FOwner, r, offer, show);
                                     };

  TGpsSyncChoices choices;
  // The same dialog object is run again in each round, so its entries survive a failed or refused
  // trial. The loop is left by return when the user gives up or goes to the map, and by break only
  // with an accepted result that found something.
  for (;;) {
    const int answer = execDialog(dialog);
    if (answer == TfrmSyncGps::mrRetry) {
      FHost.GoToTrackPointSelection();
      return;
    }
    if (answer != QDialog::Accepted) return;
    choices = dialog.GetChoices();
    int found = 0;
    {
      // The scope ends the wait cursor before a message or prompt opens.
      TWaitCursorScope wait;
      TGpsSyncRun trial(*sync, choices, FHost.Zones(), imagesTrack.get());
      found = trial.Trial(images, results);
    }
    int reply;
    if (results.GetCount() == 0) {
      reply = MessageDlgCentered(
          FOwner,
          QObject::tr("You didn't select a track file or your selected track file doesn't\r\ncontain any coordinates "
                      "including date time information.\r\n\r\nWould you like to try again?"),
          mtConfirmation, mbYes | mbNo);
    } else {
      bool showTracks = FSettings.GpsSyncShowSyncTracks;
      // Showing tracks is offered only if something was found and the positions come from tracks
      // instead of the selected images.
      reply = prompt(results, !choices.SyncWithImages && found > 0, showTracks);
      if (reply == mrYes) FSettings.GpsSyncShowSyncTracks = showTracks;
    }
    // No with nothing found ends the command. No with 3 images found goes back to the dialog, and
    // so does Yes with nothing found, which is the answer to "try again".
    if (reply == mrCancel || (reply == mrNo && found == 0)) return;
    if (reply == mrYes && found > 0) break;
  }

  TChangesHistory *history = FHost.History();
  std::vector<TImageDataPtr> changed;
  QList<int> used;
  {
    TWaitCursorScope wait;
    // A fresh run with the choices last tried; images and history are handed over only now.
    TGpsSyncRun run(*sync, choices, FHost.Zones(), imagesTrack.get());
    changed = run.Apply(images, history);
    // These indexes refer to the copy, so it must not be reordered before TakeUsedTracks has
    // resolved them.
    for (int index : run.UsedTracks()) used.append(index);
  }
  FHost.ShowFocusedImageOnMap();
  FinishSyncedImages(
      changed, history, [this](const TImageDataPtr &image) { FHost.AssignFavourites(image); }, KeywordFields(FSettings),
      FSettings.GetImageDirectionFromTrackDirectionIfEmpty, [this, &changed] { FHost.GetLocationInfo(changed); });
  {
    TWaitCursorScope wait;
    FHost.AfterImagesChanged(changed);
  }
  TakeUsedTracks(*sync, used);
}

// Sorts the used tracks into three groups: those the main collection already holds, those whose
// file lies in the current folder, and those from elsewhere. The tracks in byId and outside still
// belong to sync, which therefore has to live until this method returns.
void TGpsSyncCommand::TakeUsedTracks(TGpsTracks &sync, const QList<int> &used) {
  TGpsTracks &main = FHost.MainTracks();
  const QString folder = QDir::cleanPath(FHost.CurrentFolder());
  QList<TGpsTrack *> taken;
  QList<TGpsTrack *> byId;
  QList<TGpsTrack *> outside;
  for (int index : used) {
    TGpsTrack *track = sync.GetTrack(index);
    if (!track) continue;
    // An equal track in the main collection is used directly, so nothing is copied or offered for
    // saving.
    const int equal = main.IndexOfEqualTrack(*track);
    if (equal >= 0) taken.append(main.GetTrack(equal));
    else if (QDir::cleanPath(QFileInfo(track->FileName).path()).compare(folder, Qt::CaseInsensitive) == 0)
      byId.append(track);
    else
      outside.append(track);
  }
  // Stays empty unless SaveTracksToFile succeeded; the end of the method relies on that.
  QString saved;
  if (!outside.isEmpty()) {
    if (MessageDlgCentered(FOwner, QObject::tr("Do you want to save the assigned track(s)\r\nin the current directory?"),
                           mtConfirmation, mbYes | mbNo) == mrYes) {
      QString name;
      // Asks until there is a usable name or the user cancels. A name with a slash or backslash is
      // cleared and asked for again at once, while an empty one first gets a warning. The name
      // "walk" becomes walk.gpx in the current folder.
      for (;;) {
        if (!FHost.InputQuery(QObject::tr("Save Directory Track File"), QObject::tr("Filename") + QLatin1Char(':'),
                              name))
          break;
        name = name.trimmed();
        if (!name.isEmpty()) {
          // A name is a file in the current folder, never a path elsewhere.
          if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\'))) {
            name.clear();
            continue;
          }
          const QString file = folder + QLatin1Char('/') + name + QStringLiteral(".gpx");
          if (FHost.SaveTracksToFile(outside, file)) saved = file;
          break;
        }
        if (MessageDlgCentered(FOwner, QObject::tr("Please specify a filename for the tracks to be saved."), mtWarning,
                               mbOK | mbCancel) != mrOk)
          break;
      }
    } else {
      // Without saving, tracks from elsewhere are taken over just like those of the current
      // folder.
      byId.append(outside);
    }
  }
  for (TGpsTrack *track : byId) {
    // A track whose id is already known is reused, so synchronising twice doesn't add a second
    // copy.
    TGpsTrack *own = main.FindTrackById(track->Id);
    taken.append(own ? own : main.AddCopyOfTrack(*track));
  }
  // The setting governs only the showing; tracks copied above stay in the main collection either
  // way.
  if (!FSettings.GpsSyncShowSyncTracks) return;
  for (TGpsTrack *track : taken)
    if (track) track->SetShown(true);
  // The saved file's tracks stand for those put aside; read back unloaded, they load as they show.
  if (!saved.isEmpty()) main.ShowTracksOfFile(saved);
}

}  // namespace quorvel
