/*
 * Moves the file list's settings between their fields and the INI file, covering folder history,
 * favourites, sorting, filters, synchronisation, preview, layouts and export folders. One sequence
 * of calls serves both directions: the TSettingsIo object knows whether it reads or writes and
 * which section is current, and explicit branches handle the keys where the directions differ. The
 * light part runs first and names its sections itself, so it can also be used alone. The order of
 * the calls matters, because some values decide how later ones are read.
 */
#include "settings/SettingsFiles.h"

#include "common/storage/IniEncoding.h"
#include "common/storage/IniFile.h"
#include "common/storage/StreamEncoding.h"
#include "settings/SettingsDefaults.h"
#include "settings/SettingsIo.h"

#include <QBuffer>

#include <algorithm>

namespace quorvel {

namespace {

const QString kHistory = QStringLiteral("Files\\History");
const QString kFavorites = QStringLiteral("Files\\Favorites");

// The folder history: a 32-bit count, then each path as a UTF-8 string.
QByteArray HistoryToBytes(const QStringList &folders) {
  // HistoryFromBytes has to mirror this layout exactly; a change to one needs the same change in
  // the other.
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  StreamWriteInt(buffer, static_cast<qint32>(folders.size()));
  for (const QString &folder : folders) StreamWriteString(buffer, folder.toUtf8());
  return bytes;
}

// A damaged history reads as an empty one.
QStringList HistoryFromBytes(QByteArray bytes) {
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  QStringList folders;
  try {
    // Nothing stored is a normal case and ends here, before the read of the count could fail.
    if (bytes.isEmpty()) return folders;
    const qint32 count = StreamReadInt(buffer);
    // Allows at most one path per four remaining bytes, so a damaged count can't start a huge
    // loop: with 20 bytes left, a count of 6 is rejected.
    if (count < 0 || count > StreamBytesLeft(buffer) / 4) return {};
    for (qint32 i = 0; i < count; ++i) folders.append(QString::fromUtf8(StreamReadString(buffer)));
  } catch (const std::exception &) {
    // Paths read before the failure are dropped too, so the result is the complete history or
    // nothing.
    return {};
  }
  return folders;
}

// The size test keeps the root: "/" stays as it is, while "/photos//" becomes "/photos".
QString WithoutTrailingSlash(QString folder) {
  while (folder.size() > 1 && folder.endsWith(u'/')) folder.chop(1);
  return folder;
}

}  // namespace

void TFilesKeys::BindLightKeys(TSettingsIo &io) {
  TIniFile &ini = io.Ini();
  if (io.Writing()) {
    QBuffer buffer;
    buffer.setData(HistoryToBytes(FolderHistory));
    buffer.open(QIODevice::ReadOnly);
    IniWriteStream(ini, kHistory, QStringLiteral("Data"), buffer);
    // Without the erase, a list that shrank from three folders to two would leave the old "3u"
    // behind, and the next load would bring it back.
    ini.EraseSection(kFavorites);
    for (qsizetype i = 0; i < FavoriteFolders.size(); ++i) {
      ini.WriteUtf8String(kFavorites, QString::number(i + 1) + u'u', FavoriteFolders[i]);
    }
    ini.WriteInteger(kHistory, QStringLiteral("Index"), FolderHistoryIndex);
    return;
  }
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  IniReadStream(ini, kHistory, QStringLiteral("Data"), buffer);
  FolderHistory = HistoryFromBytes(buffer.data());
  // With three folders the index is held within 0 to 2 and defaults to 2, the last one. With an
  // empty history the last index is -1, and the lower bound drops to -1 as well, which keeps the
  // clamp's bounds in order and yields -1 for "no entry".
  const qint64 last = FolderHistory.size() - 1;
  FolderHistoryIndex = static_cast<int>(std::clamp<qint64>(ini.ReadInteger(kHistory, QStringLiteral("Index"), last),
                                                           std::min<qint64>(0, last), last));
  // Keys with a "u" hold UTF-8; the others come from older versions in the system's code page.
  FavoriteFolders.clear();
  for (const QString &key : ini.ReadSection(kFavorites)) {
    const QByteArray value = ini.ReadString(kFavorites, key);
    const QString folder = key.contains(u'u', Qt::CaseInsensitive) ? QString::fromUtf8(value)
                                                                    : TSettingsIo::DecodeText(value);
    // Empty entries are skipped, and trailing slashes go so that one folder has one spelling.
    if (!folder.isEmpty()) FavoriteFolders.append(WithoutTrailingSlash(folder));
  }
  // The order comes from this sort and not from the stored numbers.
  FavoriteFolders.sort(Qt::CaseInsensitive);
}

void TFilesKeys::BindKeys(TSettingsIo &io, const TSettingsDefaults &defaults) {
  // This leaves the current section of io untouched, so [Files] has to be selected afterwards.
  BindLightKeys(io);
  io.Section(QStringLiteral("Files"));
  io.Text("Tracks", TracksFolder, defaults.DocumentsFolder);
  io.Byte("ViewMode", ViewMode, 1);
  io.Bool("ShowHint", ShowHint, true);
  io.Text("InitialDir", InitialDir, QString());
  io.Bool("UseLastSortingOnStartup", UseLastSortingOnStartup, true);
  // An older yes/no key takes precedence when it exists: true becomes StartupFilter 1, false
  // becomes 0, and the template is emptied. Deleting the key makes later loads take the other
  // branch, where a StartupFilter of 2 can be read.
  if (io.Reading() && io.Exists("UseLastFilterOnStartup")) {
    bool useLast = true;
    io.Bool("UseLastFilterOnStartup", useLast, true);
    StartupFilter = useLast ? 1 : 0;
    StartupFilterTemplate.clear();
    io.Delete("UseLastFilterOnStartup");
  } else {
    io.Byte("StartupFilter", StartupFilter, 1);
    io.Text("StartupFilterTemplate", StartupFilterTemplate, QString());
  }
  if (io.Writing()) {
    IniWriteIntArray(io.Ini(), io.CurrentSection(), QStringLiteral("MRUSortFields"), MRUSortFields);
    // A field outside 0 to 61 is not stored, and its direction is left out with it, so the two
    // keys continue to describe the same sorting.
    if (SortField >= 0 && SortField <= 61) {
      io.Int("SortField", SortField, 0);
      io.Int("SortDirection", SortDirection, 1);
    }
  } else {
    IniReadIntArray(io.Ini(), io.CurrentSection(), QStringLiteral("MRUSortFields"), MRUSortFields);
    io.Int("SortField", SortField, 0);
    io.Int("SortDirection", SortDirection, 1);
    // UseLastSortingOnStartup has been read above, which this test depends on. When it is off, the
    // stored sorting gives way to field 0 and direction 1.
    if (!UseLastSortingOnStartup) {
      SortField = 0;
      SortDirection = 1;
    }
  }
  io.Bool("SortTakenDateByUtc", SortTakenDateByUtc, false);
  io.Text("FilterCustomCondition", FilterCustomCondition, QString());
  // The custom filter is stored as enabled only if it has a condition; the field itself keeps its
  // value during a save.
  if (io.Writing()) {
    io.WriteBool("FilterCustomEnabled", FilterCustomEnabled && !FilterCustomCondition.isEmpty());
  } else {
    io.Bool("FilterCustomEnabled", FilterCustomEnabled, false);
  }
  io.Text("FilterFileTypeCondition", FilterFileTypeCondition, QString());
  io.Text("FilterLocationCondition", FilterLocationCondition, QString());
  io.Text("FilterRatingCondition", FilterRatingCondition, QString());
  // Every save stores the real state, but a load takes it over only if StartupFilter is 1. With
  // StartupFilter 2, a stored true still loads as false. StartupFilter must therefore be bound
  // before this point.
  if (io.Writing() || StartupFilter == 1) {
    io.Bool("FiltersEnabled", FiltersEnabled, false);
  } else {
    FiltersEnabled = false;
  }
  io.Bool("AutoAddLocationInfo", AutoAddLocationInfo, false);
  io.Bool("AutoAddLocationInfoAskForOverwrite", AutoAddLocationInfoAskForOverwrite, true);
  io.Bool("AutoAddLocationInfoShowSelection", AutoAddLocationInfoShowSelection, true);
  io.Bool("AutoAddAltitude", AutoAddAltitude, false);
  io.Bool("AutoAddAltitudeAskForOverwrite", AutoAddAltitudeAskForOverwrite, true);
  io.Bool("AutoAddTimezone", AutoAddTimezone, false);
  io.Bool("AutoShowOnMapAfterDirChange", AutoShowOnMapAfterDirChange, false);
  io.Bool("LoadDirTracks", LoadDirTracks, false);
  io.Bool("ShowOptionsInitially", ShowOptionsInitially, true);
  // These three flags have no fields: they are derived from the conditions on writing, and on
  // reading the calls do nothing.
  io.WriteBool("FilterFileTypeEnabled", !FilterFileTypeCondition.isEmpty());
  io.WriteBool("FilterLocationEnabled", !FilterLocationCondition.isEmpty());
  io.WriteBool("FilterRatingEnabled", !FilterRatingCondition.isEmpty());

  io.Section(QStringLiteral("File Sync"));
  io.Text("Left Folder", FileSyncLeftFolder, defaults.PicturesFolder);
  io.Text("Right Folder", FileSyncRightFolder, defaults.PicturesFolder);
  io.Byte("FileFormats", FileSyncFileFormats, 0);
  io.Byte("CompareType", FileSyncCompareType, 0);
  io.Bool("OnlySameTakenDate", FileSyncOnlySameTakenDate, false);
  io.Bool("FilenameExactMatch", FileSyncFilenameExactMatch, true);
  io.Int("CharsCompareCount", FileSyncCharsCompareCount, 10);
  io.Bool("Use Subfolders Left", FileSyncUseSubfoldersLeft, true);
  io.Bool("Use Subfolders Right", FileSyncUseSubfoldersRight, true);
  io.Bool("CompareSelecteds", FileSyncCompareSelecteds, true);
  io.Bool("OptionsShowOnStartup", FileSyncOptionsShowOnStartup, true);
  // The list names its own section and does not change the current one.
  io.List(QStringLiteral("File Sync\\MRU"), FileSyncMRU);

  io.Section(QStringLiteral("Preview"));
  io.Bool("AutoFit", PreviewAutoFit, true);
  io.Bool("AutoCenter", PreviewAutoCenter, true);
  io.Byte("FitMode", PreviewFitMode, 3);
  io.Int("HeightNormal", PreviewHeightNormal, 246);
  io.Int("HeightMaximized", PreviewHeightMaximized, 310);
  io.Bool("Minimized", PreviewMinimized, false);
  io.Bool("UseTransition", PreviewUseTransition, true);
  if (io.Reading()) {
    // A stored zero would give a preview without height, so it becomes 100 and not the default,
    // which applies only to a missing key.
    if (PreviewHeightNormal == 0) PreviewHeightNormal = 100;
    if (PreviewHeightMaximized == 0) PreviewHeightMaximized = 100;
  }

  io.Section(QStringLiteral("Files\\Layout"));
  io.Blob("ThumbnailsData", ThumbnailsData);
  io.Blob("HintsData", HintsData);
  io.Blob("HintsDataThumbs", HintsDataThumbs);
  // Without a layout of their own, the thumbnail hints start as a copy of the general hints. Both
  // blobs must have been read by now, and HintsDataThumbs is kept separately from then on.
  if (io.Reading() && HintsDataThumbs.isEmpty()) HintsDataThumbs = HintsData;
  io.Blob("MapHintsData", MapHintsData);
  io.Blob("ListviewData", ListviewData);
  io.Text("Name", LayoutName, QString());
  io.Int("ThumbnailSize", ThumbnailSize, 120);
  io.Int("ThumbnailLinesCount", ThumbnailLinesCount, 10);
  io.Bool("ShowThumbnailCaption", ShowThumbnailCaption, true);

  io.Section(QStringLiteral("ExportGpx"));
  io.Text("Directory", ExportGpxDirectory, defaults.DocumentsFolder);
  // The export groups share the key name "Directory", so only the section change keeps their
  // folders apart.
  io.Section(QStringLiteral("ExportGoogleEarth"));
  io.Text("Directory", ExportGoogleEarthDirectory, defaults.DocumentsFolder);
  io.Bool("UseCurrentDir", ExportGoogleEarthUseCurrentDir, true);
  io.Section(QStringLiteral("ExportGoogleMaps"));
  io.Text("Directory", ExportGoogleMapsDirectory, defaults.DocumentsFolder);
}

}  // namespace quorvel
