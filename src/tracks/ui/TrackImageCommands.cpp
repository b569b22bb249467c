/*
 * Two commands on a selection of photos: one writes their positions to a GPX file as a track and
 * adds that track to the collection, the other takes over the track direction as the image
 * direction. Both pass over null records and those without the needed data. The export returns the
 * file name, or an empty string when it stops early; the direction command records its changes in
 * the history so that a cancelled run can be undone.
 */
#include "tracks/ui/TrackImageCommands.h"

#include "common/interaction/Prompt.h"
#include "common/interaction/WaitCursor.h"
#include "imagedata/history/ChangesHistory.h"
#include "settings/Settings.h"
#include "tracks/GPSTrack.h"
#include "tracks/TrackFromImages.h"
#include "tracks/TrackTexts.h"
#include "tracks/collection/GpsTracks.h"

#include <QDir>
#include <QFileInfo>
#include <QWidget>
#include <cmath>

namespace quorvel {

namespace {

// The name left in the export dialog from its last use.
QString &LastExportName() {
  // Static, so the name lasts until the program ends and is shared by all exports; the caller
  // assigns through the returned reference.
  static QString name;
  return name;
}

QString DirectionText(TImageData &record, TField type, const QString &language) {
  return record.GetValueText(type, 0, true, false, false, false, language, 0, QString());
}

}  // namespace

QString ExportImagesAsGpxTrack(QWidget *owner, TSettings &settings, const std::vector<TImageDataPtr> &records,
                               TGpsTracks &tracks, const QString &currentFolder,
                               const std::function<QString(const QString &folder, const QString &name)> &chooseFile) {
  std::vector<TImageDataPtr> located;
  for (const TImageDataPtr &record : records)
    if (record && record->HasPosition(0)) located.push_back(record);
  if (located.empty()) {
    MessageDlgCentered(owner, TrackText("Your selection doesn't contain any images with geo data."), mtInformation, mbOK);
    return {};
  }
  const std::unique_ptr<TGpsTrack> track = CreateGpsTrackFromImages(located);
  if (!track) {
    MessageDlgCentered(owner, TrackText("None of the selected images with geo data has a taken date."), mtInformation, mbOK);
    return {};
  }
  const QString folder = settings.ExportGoogleEarthUseCurrentDir ? currentFolder : settings.ExportGpxDirectory;
  const QString last = LastExportName();
  // Only the bare name is offered again, and only while that file still exists; the folder comes
  // from the settings or the current folder.
  QString name = !last.isEmpty() && QFileInfo::exists(last) ? QFileInfo(last).fileName() : QString();
  QString fileName;
  // Declining to overwrite asks again with the declined name filled in. An empty answer leaves
  // before anything is written or remembered.
  for (;;) {
    fileName = chooseFile(folder, name);
    if (fileName.isEmpty()) return {};
    if (!QFileInfo::exists(fileName) ||
        MessageDlgCentered(
            owner, TrackText("The file \"%1\" exists already.\r\n\r\nOverwrite?").arg(QFileInfo(fileName).fileName()),
            mtConfirmation, mbYes | mbNo) == mrYes)
      break;
    name = QFileInfo(fileName).fileName();
  }
  LastExportName() = fileName;
  if (!settings.ExportGoogleEarthUseCurrentDir) settings.ExportGpxDirectory = QFileInfo(fileName).path();
  {
    TWaitCursorScope wait;
    tracks.SaveTrackAsGpx(track.get(), fileName, 0);
  }
  track->FileName = fileName;
  // Cleaned paths compared without case, so "D:/Photos/" and "d:/photos" count as the same folder.
  track->IsDirectoryTrack =
      QDir::cleanPath(QFileInfo(fileName).path()).compare(QDir::cleanPath(currentFolder), Qt::CaseInsensitive) == 0;
  // The collection gets a copy, so the file name and the folder flag must be set before this; the
  // local track is freed on return.
  if (TGpsTrack *added = tracks.AddCopyOfTrack(*track)) added->SetShown(true);
  return fileName;
}

void SetImageDirectionFromTrackDirection(QWidget *owner, const std::vector<TImageDataPtr> &records,
                                         TChangesHistory &history, const QString &language) {
  TWaitCursorScope wait;
  bool replaceAll = false;
  bool skipAll = false;
  bool cancelled = false;
  int changed = 0;
  {
    TChangeGroup group(history);
    for (const TImageDataPtr &record : records) {
      if (!record || !record->HasTrackDirection()) continue;
      // Directions no more than 0.01 apart count as equal: 90.005 against 90 is neither asked
      // about nor changed.
      if (record->HasImageDirection() && std::abs(record->GetImageDirection() - record->GetTrackDirection()) <= 0.01)
        continue;
      if (record->HasImageDirection() && !replaceAll && !skipAll) {
        const int answer = MessageDlgCentered(
            owner,
            TrackText("The file %1 contains the image direction value %2 already.\r\n\r\nDo you want to replace it with %3?")
                .arg(QFileInfo(record->GetFileName()).fileName(),
                     DirectionText(*record, TField::GpsImageDirection, language),
                     DirectionText(*record, TField::GpsTrackDirection, language)),
            mtConfirmation, mbYes | mbNo | mbCancel | mbYesToAll | mbNoToAll);
        if (answer == mrCancel) {
          cancelled = true;
          break;
        }
        if (answer == mrNo) continue;
        if (answer == mrYesToAll) replaceAll = true;
        if (answer == mrNoToAll) skipAll = true;
      }
      // Also covers the photo at which "No to all" was chosen. Photos without an image direction
      // are still filled in.
      if (skipAll && record->HasImageDirection()) continue;
      history.AddChange(record);
      record->SetImageDirectionFromTrack(true, false);
      ++changed;
    }
  }
  // Cancel leaves no photo changed by this run.
  if (cancelled && changed > 0) history.Undo();
}

}  // namespace quorvel
