#pragma once

#include <QImage>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "mapobjects/ExportGoogleEarthSettings.h"

namespace quorvel {

class TImageData;
class TGpsTracks;

// How field values are shown in the descriptions: the interface's language and units.
struct TExportDisplayOptions {
  QString InterfaceLanguage;
  bool Imperial = false;
  bool Sexagesimal = false;
  bool SexagesimalSeconds = true;
  quint8 LengthUnit = 0;
  // The map's colours of a track without a colour of its own ([Tracks] DefaultColor and
  // TracksCurrDirDefaultColor).
  quint32 TrackDefaultColor = 255;
  quint32 DirectoryTrackDefaultColor = 16711680;
};

// One export of images with a position and the shown tracks: a KMZ archive for Google Earth, or, in
// folder mode, the JPEG thumbnails and their list in a folder. An existing archive is updated: the
// thumbnails of unchanged images stay, entries the export no longer needs are deleted, and the result
// replaces the target only when the run completed.
class TExportGoogleEarth {
 public:
  // Copies the records (sorted by full path) and the shown tracks that are no waypoint lists.
  TExportGoogleEarth(bool folderMode, const QString &target, const std::vector<std::shared_ptr<TImageData>> &images,
                     const TGpsTracks *tracks, std::unique_ptr<TExportGoogleEarthSettings> settings,
                     const QImage &programIcon, const TExportDisplayOptions &display);
  ~TExportGoogleEarth();
  TExportGoogleEarth(const TExportGoogleEarth &) = delete;
  TExportGoogleEarth &operator=(const TExportGoogleEarth &) = delete;

  // Runs the export; false when it was cancelled. Throws Error on failure; the target is then as it was.
  bool Execute();

  // Called once per image, on the thread that runs the export.
  std::function<void()> OnProgress;
  // Asked before each image with a position; true ends the run without a result.
  std::function<bool()> IsCancelled;

  TExportGoogleEarthSettings &Settings() { return *FSettings; }
  const QString &Target() const { return FTarget; }
  bool FolderMode() const { return FFolderMode; }
  // JPEG pictures made by the last run (thumbnails and icons).
  int PicturesMade() const { return FPicturesMade; }

 private:
  class TArchiveRun;
  bool ExecuteArchive();
  bool ExecuteFolder();
  bool Cancelled() const { return IsCancelled && IsCancelled(); }
  void Progress() const {
    if (OnProgress) OnProgress();
  }
  bool MakePicture(const QString &source, const QString &target, int side, quint32 background, int border,
                   int quality, QSize &size);

  bool FFolderMode;
  QString FTarget;
  std::vector<std::shared_ptr<TImageData>> FImages;
  std::unique_ptr<TGpsTracks> FTracks;
  std::unique_ptr<TExportGoogleEarthSettings> FSettings;
  QImage FProgramIcon;
  TExportDisplayOptions FDisplay;
  int FPicturesMade = 0;
};

}  // namespace quorvel
