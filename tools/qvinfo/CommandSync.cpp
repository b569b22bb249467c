// qvinfo sync: places photos by GPS tracks as the synchronisation does when the user accepts its
// result, saves them through the save queue and prints one JSON line per photo.
#include "Registry.h"

#include "common/base/Errors.h"
#include "common/files/PrivateFiles.h"
#include "geo/DateText.h"
#include "geo/GeoValues.h"
#include "geo/OlsonTZData.h"
#include "imagedata/formats/FileFormat.h"
#include "imagedata/record/ImageData.h"
#include "imagedata/saving/ImageDataQueue.h"
#include "mainwindow/window/SettingsListsMaker.h"
#include "settings/Settings.h"
#include "tracks/GPSTrack.h"
#include "tracks/GpsSyncItems.h"
#include "tracks/collection/GpsTracks.h"
#include "tracks/collection/TrackSettings.h"
#include "tracks/sync/GpsSyncRun.h"
#include "tracks/sync/TrackZones.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonValue>
#include <cmath>

namespace {

using namespace quorvel;

// Zero or less stands for no time and becomes JSON null.
QJsonValue TimeValue(double time) {
  return time > 0 ? QJsonValue(DateTimeToXmpDate(time, kUnsetTimeZoneOffset)) : QJsonValue();
}

// Turns days into seconds rounded to milliseconds: 0.00001 days is 864 ms and gives 0.864.
QJsonValue Seconds(double days) { return std::round(days * 86400000.0) / 1000.0; }

// Stores the seconds as days, the unit of the choices. Text that is no number gives false and
// leaves 0 in days.
bool ParseSeconds(const QString &text, double &days) {
  bool ok = false;
  const double seconds = text.toDouble(&ok);
  days = seconds / 86400.0;
  return ok;
}

// A photo without a result gets a short object with "found" false; one with a result that was not
// found gets all keys, with null for the position.
QJsonObject ResultJson(const QString &file, const TGpsSyncItem *item) {
  if (!item) return {{QStringLiteral("file"), file}, {QStringLiteral("found"), false}};
  // ZoneOffset is a fraction of a day, and the printed minutes have the opposite sign: -1/24 is
  // printed as 60. An invalid offset becomes null instead of a number that looks real.
  const bool zone = IsValidTimeZoneOffset(item->ZoneOffset);
  return {{QStringLiteral("file"), file},
          {QStringLiteral("found"), item->Found},
          {QStringLiteral("track_file"), item->TrackFileName},
          {QStringLiteral("track"), item->TrackName},
          {QStringLiteral("point"), item->PointIndex},
          {QStringLiteral("point_time"), TimeValue(item->PointTime)},
          {QStringLiteral("lat"), item->Found ? QJsonValue(item->Latitude) : QJsonValue()},
          {QStringLiteral("lon"), item->Found ? QJsonValue(item->Longitude) : QJsonValue()},
          {QStringLiteral("utc_time"), TimeValue(item->UtcTime)},
          {QStringLiteral("difference"), Seconds(item->Diff)},
          {QStringLiteral("zone"), item->ZoneText},
          {QStringLiteral("zone_offset_minutes"), zone ? QJsonValue(std::round(-item->ZoneOffset * 1440)) : QJsonValue()}};
}

// Returns 2 for wrong arguments or an unknown zone, 1 when a track file, photo or save failed or
// the run threw, otherwise 0.
int RunSync(const QStringList &args) {
  bool dryRun = false;
  QString dataFolder;
  QString zone = QLatin1String(kLocalZoneText);
  QStringList trackFiles, images;
  TGpsSyncChoices choices;
  // The switches below can only turn these on, so they are set to off here.
  choices.Interpolate = false;
  choices.Heading = false;
  bool ignoreImageZones = false;
  for (int i = 0; i < args.size(); ++i) {
    const QString &arg = args[i];
    const bool hasValue = i + 1 < args.size();
    // Reads the next argument as seconds and steps over it only on success. The argument is not
    // checked for a leading dash, so "--offset -30" works and gives -30 / 86400 days. It prints
    // its own error, so callers just return 2.
    const auto seconds = [&](double &days) {
      if (hasValue && ParseSeconds(args[i + 1], days)) {
        ++i;
        return true;
      }
      qvinfo::PrintError(arg, QStringLiteral("expected a number of seconds"));
      return false;
    };
    if (arg == QLatin1String("--dry-run")) {
      dryRun = true;
    } else if (arg == QLatin1String("--data-folder") && hasValue) {
      dataFolder = args[++i];
    } else if (arg == QLatin1String("--track") && hasValue) {
      trackFiles.append(args[++i]);
    } else if (arg == QLatin1String("--zone") && hasValue) {
      zone = args[++i];
    } else if (arg == QLatin1String("--offset")) {
      if (!seconds(choices.TimeOffset)) return 2;
    } else if (arg == QLatin1String("--max-diff")) {
      if (!seconds(choices.MaxDiff)) return 2;
    } else if (arg == QLatin1String("--interpolate")) {
      choices.Interpolate = true;
    } else if (arg == QLatin1String("--only-past")) {
      choices.OnlyPast = true;
    } else if (arg == QLatin1String("--heading")) {
      choices.Heading = true;
    } else if (arg == QLatin1String("--add-offset")) {
      choices.AddOffsetToTakenDate = true;
    } else if (arg == QLatin1String("--add-zone")) {
      choices.AddZoneToTakenDate = true;
    } else if (arg == QLatin1String("--ignore-image-zones")) {
      ignoreImageZones = true;
    } else if (arg.startsWith(QLatin1String("--"))) {
      // Must come after the known options. An option whose value is missing also ends here,
      // because its own branch asks for hasValue.
      qvinfo::PrintError(arg, QStringLiteral("unknown option or missing value"));
      return 2;
    } else {
      images.append(arg);
    }
  }
  if (trackFiles.isEmpty() || images.isEmpty()) {
    qvinfo::PrintError(QStringLiteral("sync"), QStringLiteral("at least one --track FILE and one image are needed"));
    return 2;
  }
  // As the options dialog: "none" corrects no zone; a photo's own zone counts only with a zone id.
  if (zone == QLatin1String("none")) zone.clear();
  choices.ZoneText = zone;
  choices.IgnoreImageZones = ignoreImageZones || zone.isEmpty() || zone == QLatin1String(kLocalZoneText);

  TSettingsFolders folders = TSettingsFolders::Defaults();
  if (!dataFolder.isEmpty()) {
    folders.DocumentsFolder = dataFolder;
    ForcePrivateDirectories(dataFolder + QStringLiteral("/Quorvel_beta"));
  }
  TSettings settings(folders, MakeSettingsLists);
  settings.Load();
  // Must follow Load, as the choice comes from the stored settings rather than from an argument.
  choices.WithDst = settings.TimeZoneConsiderDst;

  TOlsonTZData zoneData;
  zoneData.LoadFromFolder(QCoreApplication::applicationDirPath() + QStringLiteral("/tzdata"));
  // Checked before tracks and photos are read, so a mistyped zone ends the command early. The
  // empty and the local zone are not looked up by name.
  if (!zone.isEmpty() && zone != QLatin1String(kLocalZoneText) && !zoneData.FindZone(zone)) {
    qvinfo::PrintError(zone, QStringLiteral("unknown time zone"));
    return 2;
  }
  TTrackZones zones(zoneData);

  // The services are declared before the tracks and so outlive them. The settings are applied
  // before the first track is loaded, so that loading already runs with them.
  TTrackServices services(settings);
  TGpsTracks tracks;
  ApplyTrackSettings(settings, services, tracks);
  int failures = 0;
  for (const QString &file : trackFiles) {
    // The list only tells whether this file gave a track; the run gets the tracks through the
    // collection. A file without one is counted, and the others are still used.
    QList<TGpsTrack *> loaded;
    tracks.LoadFromFile(QFileInfo(file).absoluteFilePath(), &loaded, false, true);
    if (loaded.isEmpty()) {
      qvinfo::PrintError(file, tracks.LastLoadError.isEmpty() ? QStringLiteral("no track") : tracks.LastLoadError);
      ++failures;
    }
  }

  std::vector<TImageDataPtr> records;
  for (const QString &file : images) {
    TImageDataPtr record = TImageData::CreateEmpty(QFileInfo(file).absoluteFilePath());
    // The file test comes first, so EnsureLoaded is not called for a missing file.
    if (!QFileInfo(file).isFile() || !record->EnsureLoaded()) {
      qvinfo::PrintError(file, QStringLiteral("could not be read"));
      ++failures;
      continue;
    }
    // A photo without a time cannot be matched with track points, so it is reported and left out
    // of the run.
    if (TGpsSyncRun::ImageTime(*record) <= 0) {
      qvinfo::PrintError(file, QStringLiteral("no taken date"));
      ++failures;
      continue;
    }
    const std::unique_ptr<TFileFormatOptions> options = settings.FindFileFormatOptions(record->GetFileName());
    if (options) record->SetWriteOptions(options->GetOptionBits());
    records.push_back(record);
  }

  TGpsSyncItems results;
  std::vector<TImageDataPtr> changed;
  try {
    TGpsSyncRun run(tracks, choices, &zones);
    // Trial fills the results printed below; Apply returns the records to save. In a dry run Apply
    // is left out, changed stays empty and the command ends before a queue is made.
    run.Trial(records, results);
    if (!dryRun) changed = run.Apply(records, nullptr);
  } catch (const Error &error) {
    qvinfo::PrintError(QStringLiteral("sync"), error.Message());
    return 1;
  }
  // Lines come in the order of the photos on the command line. Results are matched by file name,
  // the first match counts, and a photo without one is passed on as null. Photos dropped earlier
  // have only their error message.
  for (const TImageDataPtr &record : records) {
    const TGpsSyncItem *item = nullptr;
    for (int i = 0; i < results.GetCount() && !item; ++i)
      if (results.GetItem(i)->FileName == record->GetFileName()) item = results.GetItem(i);
    qvinfo::PrintJson(ResultJson(record->GetFileName(), item));
  }
  if (changed.empty()) return failures == 0 ? 0 : 1;

  TImageDataQueue queue(settings, 0);
  // Log messages are printed only for failed saves, as the line for each photo is already out. The
  // handler is in place before Add so that it sees every job.
  queue.OnDone = [&](const TImageDataPtr &record, TImageDataLogItems &log) {
    if (!record->FLastSaveError) return;
    ++failures;
    for (int i = 0; i < log.GetCount(); ++i) qvinfo::PrintError(record->GetFileName(), log.GetItem(i)->Message());
  };
  // Only the changed records are queued; the loop then handles events until none is pending, since
  // returning earlier would leave saves unfinished.
  queue.Add(changed);
  while (queue.GetPendingCount() > 0) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
  queue.ClearFailed();
  return failures == 0 ? 0 : 1;
}

// Handing RunSync to this constructor ties it to the command name.
const qvinfo::Register syncCommand(
    QStringLiteral("sync"),
    {QStringLiteral("[--dry-run] [--data-folder DIR] --track FILE... [--zone local|none|ID] [--offset S] [--max-diff S] "
                    "[--interpolate] [--only-past] [--heading] [--add-offset] [--add-zone] [--ignore-image-zones] "
                    "IMAGE..."),
     QStringLiteral("places the photos by the tracks (each --track one file) as an accepted synchronisation does, saves "
                    "them (not with --dry-run) and prints per photo: found, track, point, position, difference "
                    "(seconds) and zone"),
     RunSync});

}  // namespace
