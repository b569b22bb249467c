/*
 * Runs the export on real files and reads the result back with other tools: libzip for the
 * entries, xmllint for the syntax and ogrinfo for the geometry. SetUp makes three photos, two with
 * a position and one without, and a shown track; exiftool and gpsbabel must therefore be installed
 * too. Export writes the archive to target, and exporting again to the same target is how the
 * reuse of thumbnails is tested. Records and settings are made anew for each run, so what one run
 * knows of an earlier one comes from the disk.
 */
#include "../support/ChildRun.h"
#include "../support/SharedFixtures.h"
#include "mapobjects/ExportGoogleEarth.h"
#include "mapobjects/ExportGoogleEarthThread.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <zip.h>

#include <map>

#include "../support/OwnSystemTemp.h"
#include "ThumbnailListBytes.h"
#include "ZipFixtures.h"
#include "imagedata/record/ImageData.h"
#include "mapobjects/ExportThumbnailInfo.h"
#include "mapobjects/ZipArchive.h"
#include "tracks/GPSTrack.h"
#include "tracks/collection/GpsTracks.h"
#include "support/ReadFile.h"

namespace quorvel {
namespace {

using test::Fixture;

using test::ReadFile;

// Entry name -> CRC of an archive.
std::map<QString, quint32> Entries(const QString &archive) {
  // The map stays empty when the archive can't be opened, so check for entries that must exist as
  // well as for those that must not.
  std::map<QString, quint32> entries;
  int error = 0;
  zip_t *zip = zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY, &error);
  if (!zip) return entries;
  for (zip_int64_t i = 0; i < zip_get_num_entries(zip, 0); ++i) {
    zip_stat_t stat;
    zip_stat_index(zip, static_cast<zip_uint64_t>(i), 0, &stat);
    // The name belongs to the open archive and is copied here, before zip_discard frees it. The
    // CRC stands in for the content when two exports are compared.
    entries[QString::fromUtf8(stat.name)] = stat.crc;
  }
  zip_discard(zip);
  return entries;
}

// The names come out sorted, as the map is.
QStringList Prefixed(const std::map<QString, quint32> &entries, const QString &prefix) {
  QStringList names;
  for (const auto &[name, crc] : entries)
    if (name.startsWith(prefix)) names << name;
  return names;
}

class ExportGoogleEarthTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::UseOwnSystemTemp();
    // The first name has a space, an ampersand and angle brackets, which must be escaped
    // differently in XML, in HTML and in a web address.
    photos = {dir.filePath("Tom & Jerry <1>.jpg"), dir.filePath("b.jpg"), dir.filePath("c.jpg")};
    ASSERT_TRUE(QFile::copy(Fixture("Canon.jpg"), photos[0]));
    ASSERT_TRUE(QFile::copy(Fixture("Nikon.jpg"), photos[1]));
    ASSERT_TRUE(QFile::copy(Fixture("Kodak.jpg"), photos[2]));
    // The fixture's own GPS data is cleared first. The time 14:30:15 with +02:00 must become
    // 12:30:15Z, and the caption tries to end a CDATA section early and to bring in a script tag.
    ASSERT_CHILD_OK(test::RunChild("exiftool", {"-q", "-overwrite_original", "-gps:all=", "-GPSLatitude=48.123456789", "-GPSLatitudeRef=N",
                     "-GPSLongitude=11.987654321", "-GPSLongitudeRef=E", "-GPSAltitude=512.5", "-GPSAltitudeRef=0",
                     "-DateTimeOriginal=2021:06:05 14:30:15", "-XMP-exif:DateTimeOriginal=2021:06:05 14:30:15+02:00",
                     "-Caption-Abstract=<script>]]>", "-XMP-dc:Description=<script>]]>", photos[0]}));
    // The west reference makes the longitude -10.25. Without an offset the time has no zone and
    // must be written without a Z.
    ASSERT_CHILD_OK(test::RunChild("exiftool", {"-q", "-overwrite_original", "-gps:all=", "-GPSLatitude=47.5", "-GPSLatitudeRef=N",
                     "-GPSLongitude=10.25", "-GPSLongitudeRef=W", "-DateTimeOriginal=2021:06:05 15:00:00",
                     "-OffsetTimeOriginal=", photos[1]}));
    // A photo without a position must get no placemark, no thumbnail and no running number.
    ASSERT_CHILD_OK(test::RunChild("exiftool", {"-q", "-overwrite_original", "-gps:all=", photos[2]}));

    const QString csv = dir.filePath("track.csv");
    QFile out(csv);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write("lat,lon,alt,utc_d,utc_t\n48.1,11.9,500,2021/06/05,12:00:00\n48.2,11.95,510,2021/06/05,12:10:00\n"
              "48.3,12.0,520,2021/06/05,12:20:00\n48.35,12.05,530,2021/06/05,12:30:00\n");
    out.close();
    gpx = dir.filePath("walk.gpx");
    // The transform turns the waypoints of the CSV file into a track, and "del" drops the
    // waypoints, so exactly one track is loaded below.
    ASSERT_CHILD_OK(test::RunChild("gpsbabel", {"-i", "unicsv", "-f", csv, "-x", "transform,trk=wpt,del", "-o", "gpx", "-F", gpx}));
    QList<TGpsTrack *> loaded;
    tracks.LoadFromFile(gpx, &loaded, false, true);
    ASSERT_EQ(loaded.size(), 1);
    loaded[0]->Shown = 1;
    loaded[0]->SetColor(0x0000FF00);
  }

  // Reads the files anew on each call, so no export sees data that an earlier one left in a
  // record.
  std::vector<std::shared_ptr<TImageData>> Records() const {
    std::vector<std::shared_ptr<TImageData>> records;
    for (const QString &photo : photos) {
      records.push_back(TImageData::CreateEmpty(photo));
      records.back()->EnsureLoaded();
    }
    return records;
  }

  // Gives the stored options, or the defaults while config.ini holds none. Execute by itself does
  // not store them: the colour test gets the defaults back after an export with other values. The
  // run in a thread does.
  std::unique_ptr<TExportGoogleEarthSettings> Settings() const {
    auto settings = std::make_unique<TExportGoogleEarthSettings>(dir.filePath("config.ini"), "ExportGoogleEarth");
    settings->LoadTemplate("");
    return settings;
  }

  // Takes over the settings, so a caller needs a new object for each run. The count of pictures is
  // handed out even when the run fails or is cancelled.
  bool Export(std::unique_ptr<TExportGoogleEarthSettings> settings, int *made = nullptr,
              std::function<bool()> cancel = nullptr) {
    QImage icon(16, 16, QImage::Format_ARGB32);
    icon.fill(Qt::red);
    TExportGoogleEarth run(false, target, Records(), &tracks, std::move(settings), icon, {});
    // Must be set before Execute; left empty, nothing cancels the run.
    run.IsCancelled = std::move(cancel);
    const bool done = run.Execute();
    if (made) *made = run.PicturesMade();
    return done;
  }

  // Returns the path and not the text, because the outside tools need a file. Each call writes the
  // same temp.kml, so the text of an earlier export has to be read before the next call.
  QString Kml() const {
    TZipArchive zip(target);
    const QString kml = dir.filePath("temp.kml");
    zip.ExtractEntry("temp.kml", kml, 1 << 24);
    return kml;
  }

  QTemporaryDir dir;
  QStringList photos;
  QString gpx;
  // Uses dir, which must stay declared above it: members are initialised in the order of
  // declaration.
  QString target = dir.filePath("out.kmz");
  // The export gets a plain pointer to it, so the tracks must outlive the run.
  TGpsTracks tracks;
};

TEST_F(ExportGoogleEarthTest, ArchiveReadsBackWithPlacemarksDescriptionsAndTracks) {
  auto settings = Settings();
  settings->ExportImageDateTime = true;
  settings->ExportTracksAsWaypoints = true;
  settings->Fields.SetVisible(TImageDataItemType::IptcCaption, true);
  settings->Fields.SetVisible(TImageDataItemType::ExifTakenDate, true);
  ASSERT_TRUE(Export(std::move(settings)));
  const QString kml = Kml();
  ASSERT_CHILD_OK(test::RunChild("xmllint", {"--noout", kml}));
  const QString text = QString::fromUtf8(ReadFile(kml));
  EXPECT_FALSE(text.contains("<script>"));
  EXPECT_TRUE(text.contains("<when>2021-06-05T12:30:15Z</when>")) << "zoned time as UTC";
  EXPECT_TRUE(text.contains("<when>2021-06-05T15:00:00</when>")) << "local time without Z";

  const test::TChildRun ogrinfo = test::RunChild("ogrinfo", {"-ro", "-al", "-geom=ISO_WKT", kml});
  ASSERT_CHILD_OK(ogrinfo);
  const QString info = QString::fromUtf8(ogrinfo.Output());
  // One point per photo with a position, at the record's position.
  QList<std::pair<double, double>> points;
  // Takes a feature's name, skips as few lines as possible to the next POINT and captures
  // longitude and latitude. The Z is optional because only some points may have a height.
  const QRegularExpression point("Name \\(String\\) = ([^\\n]*)\\n(?:.*\\n)*?\\s*POINT Z? ?\\(([-0-9.]+) ([-0-9.]+)");
  std::map<QString, std::pair<double, double>> found;
  // Searches only the text before the track layer, so that the points of the track are not taken
  // for photos.
  for (auto it = point.globalMatch(info.section("Layer name: Tracks", 0, 0)); it.hasNext();) {
    const auto match = it.next();
    found[match.captured(1)] = {match.captured(2).toDouble(), match.captured(3).toDouble()};
  }
  ASSERT_EQ(found.size(), 2u) << info.toStdString();
  const auto records = Records();
  for (int i = 0; i < 2; ++i) {
    const QString name = i == 0 ? QStringLiteral("Tom & Jerry <1>") : QStringLiteral("b");
    ASSERT_EQ(found.count(name), 1u) << name.toStdString();
    // KML puts the longitude first. A tolerance of 1e-8 degrees is about a millimetre on the
    // ground, so rounding to fewer decimals would show.
    EXPECT_NEAR(found[name].first, records[i]->GetLongitude(0), 1e-8);
    EXPECT_NEAR(found[name].second, records[i]->GetLatitude(0), 1e-8);
  }
  EXPECT_TRUE(info.contains("&lt;script&gt;]]&gt;")) << info.toStdString();
  EXPECT_TRUE(info.contains("LINESTRING")) << info.toStdString();
  // The track keeps its four points in order, again with the longitude first: 48.1 north, 11.9
  // east becomes "11.9 48.1".
  EXPECT_TRUE(info.contains("(11.9 48.1,11.95 48.2,12.0 48.3,12.05 48.35)")) << info.toStdString();
  EXPECT_TRUE(info.contains("Layer name: Points")) << info.toStdString();

  const auto entries = Entries(target);
  // One image and one icon for each of the two photos with a position. With the default marker
  // type the common quorvel.png is not needed.
  EXPECT_EQ(Prefixed(entries, "images/").size(), 2);
  EXPECT_EQ(Prefixed(entries, "icons/").size(), 2);
  EXPECT_EQ(entries.count("quorvel.dat"), 1u);
  EXPECT_EQ(entries.count("quorvel.png"), 0u);
}

TEST_F(ExportGoogleEarthTest, ExportingAgainUnchangedReencodesNothingAndANewSizeReplacesEveryThumbnail) {
  ASSERT_TRUE(Export(Settings()));
  const auto first = Entries(target);
  // Starts at -1, so that the 0 below must come from the run.
  int made = -1;
  ASSERT_TRUE(Export(Settings(), &made));
  EXPECT_EQ(made, 0);
  auto again = Entries(target);
  for (const auto &[name, crc] : first) {
    // The document and the list are written by each run, so only the pictures must keep their CRC
    // here.
    if (name == "temp.kml" || name == "quorvel.dat") continue;
    ASSERT_EQ(again.count(name), 1u) << name.toStdString();
    EXPECT_EQ(again[name], crc) << name.toStdString();
  }
  EXPECT_EQ(again.size(), first.size());

  auto bigger = Settings();
  bigger->ThumbnailSize = 100;
  ASSERT_TRUE(Export(std::move(bigger), &made));
  // Two photos with an image and an icon each make four pictures. The image size is enough to have
  // the icons made again as well.
  EXPECT_EQ(made, 4);
  const auto resized = Entries(target);
  const QStringList before = Prefixed(first, "images/"), after = Prefixed(resized, "images/");
  EXPECT_EQ(after.size(), 2);
  // A new size brings new entry names, and with two images left in all, the old ones must be gone.
  for (const QString &name : after) EXPECT_FALSE(before.contains(name)) << name.toStdString();
}

// An archive whose list holds version-4 records, which name each image by its file name alone (here
// in other case than the file), keeps its pictures: nothing is made anew, no entry changes, and the
// list is written again keyed by path.
TEST_F(ExportGoogleEarthTest, AnArchiveOfFileNameRecordsKeepsItsThumbnails) {
  ASSERT_TRUE(Export(Settings()));
  const auto first = Entries(target);
  const QString listFile = dir.filePath("quorvel.dat");
  {
    // The block closes the archive before the same file is opened for writing further down.
    TZipArchive zip(target);
    zip.ExtractEntry("quorvel.dat", listFile, 1 << 20);
  }
  TExportGoogleEarthThumbnailInfoList list;
  list.LoadFromFile(listFile);
  ASSERT_EQ(list.Count(), 2);
  std::vector<test::TListedThumbnail> records;
  for (int i = 0; i < list.Count(); ++i) {
    const TExportGoogleEarthThumbnailInfo &r = *list.GetItem(i);
    // Only the version and the source name differ from the list just read: b.jpg is entered as
    // "B.JPG" without its folder. Sizes, dates and qualities must match, or the export would make
    // the pictures anew.
    records.push_back({4, QFileInfo(r.SourceName).fileName().toUpper().toUtf8(), r.ThumbnailName.toUtf8(), r.SourceSize,
                       r.SourceDate, r.ThumbnailSize, r.ThumbnailQuality, r.Width, r.Height, r.MarkerSize});
  }
  QFile written(listFile);
  ASSERT_TRUE(written.open(QIODevice::WriteOnly | QIODevice::Truncate));
  written.write(test::ThumbnailListBytes(records));
  written.close();
  {
    TZipArchive zip(target);
    zip.AddFile("quorvel.dat", listFile);
    // The changed list has to be in the archive before the export opens it.
    zip.Close();
  }

  int made = -1;
  ASSERT_TRUE(Export(Settings(), &made));
  EXPECT_EQ(made, 0);
  auto again = Entries(target);
  EXPECT_EQ(again.size(), first.size());
  for (const auto &[name, crc] : first) {
    // Unlike the test above, quorvel.dat is compared too: its CRC must be that of the first
    // export, which proves that the list went back to its usual form.
    if (name == "temp.kml") continue;
    ASSERT_EQ(again.count(name), 1u) << name.toStdString();
    EXPECT_EQ(again[name], crc) << name.toStdString();
  }
}

TEST_F(ExportGoogleEarthTest, CancelLeavesTheTargetByteForByte) {
  ASSERT_TRUE(Export(Settings()));
  const QByteArray before = ReadFile(target);
  auto other = Settings();
  // Another size means there would be pictures to make, so an unchanged target is the work of the
  // cancelling and not of the reuse.
  other->ThumbnailSize = 90;
  EXPECT_FALSE(Export(std::move(other), nullptr, [] { return true; }));
  EXPECT_EQ(ReadFile(target), before);
}

TEST_F(ExportGoogleEarthTest, ArchiveMadeElsewhereLosesItsOwnEntriesAndWebReferencesWriteNoThumbnails) {
  // This archive has no quorvel.dat. Even entries under images/, where the export puts its own,
  // must go.
  ASSERT_TRUE(test::MakeZip(target, {{"doc.kml", "<kml/>"}, {"images/x.jpg", "x"}, {"files/a.png", "a"}}));
  auto settings = Settings();
  // Marker type 0 uses the one picture quorvel.png for all placemarks in place of an icon for each
  // photo.
  settings->MarkerType = 0;
  ASSERT_TRUE(Export(std::move(settings)));
  auto entries = Entries(target);
  for (const char *foreign : {"doc.kml", "images/x.jpg", "files/a.png"}) EXPECT_EQ(entries.count(foreign), 0u) << foreign;
  EXPECT_EQ(entries.count("quorvel.png"), 1u);
  EXPECT_TRUE(Prefixed(entries, "icons/").isEmpty());
  EXPECT_EQ(Prefixed(entries, "images/").size(), 2);

  auto web = Settings();
  web->MarkerType = 0;
  // With both options on, the pictures are shown from the web address, so the images of the export
  // before must leave the archive.
  web->LinkToOriginals = web->UseOriginals = true;
  web->WebAddress = "https://example.org/photos";
  ASSERT_TRUE(Export(std::move(web)));
  entries = Entries(target);
  EXPECT_TRUE(Prefixed(entries, "images/").isEmpty());
  const QString text = QString::fromUtf8(ReadFile(Kml()));
  // The space, the ampersand and the brackets become %20, %26, %3c and %3e. Case is ignored
  // because hex digits may be written either way.
  EXPECT_TRUE(text.contains("https://example.org/photos/Tom%20%26%20Jerry%20%3c1%3e.jpg", Qt::CaseInsensitive));
}

TEST_F(ExportGoogleEarthTest, TrackStylesFollowTheColourChoice) {
  auto settings = Settings();
  settings->TrackColorFromMap = false;
  // KML colours run alpha, blue, green, red. The value already has blue on top, so 0x00332211 only
  // gets FF in front.
  settings->TrackColorCustom = 0x00332211;
  ASSERT_TRUE(Export(std::move(settings)));
  QString text = QString::fromUtf8(ReadFile(Kml()));
  EXPECT_TRUE(text.contains("<Style id=\"track_style\">"));
  EXPECT_TRUE(text.contains("<color>FF332211</color>"));
  EXPECT_TRUE(text.contains("<styleUrl>#track_style</styleUrl>"));

  // With the colour from the map each track has a numbered style of its own; 0x0000FF00, set in
  // SetUp, gives FF00ff00.
  ASSERT_TRUE(Export(Settings()));
  text = QString::fromUtf8(ReadFile(Kml()));
  EXPECT_TRUE(text.contains("<Style id=\"track_style1\">"));
  EXPECT_TRUE(text.contains("<color>FF00ff00</color>"));
  EXPECT_TRUE(text.contains("<styleUrl>#track_style1</styleUrl>"));
}

TEST_F(ExportGoogleEarthTest, RunningNumbersCountWrittenPlacemarksOnly) {
  auto settings = Settings();
  settings->CaptionType = 2;
  ASSERT_TRUE(Export(std::move(settings)));
  const QString text = QString::fromUtf8(ReadFile(Kml()));
  EXPECT_TRUE(text.contains("<name>1</name>"));
  EXPECT_TRUE(text.contains("<name>2</name>"));
  // Three photos go in, but the one without a position must not use up a number.
  EXPECT_FALSE(text.contains("<name>3</name>"));
  // The heading is HTML inside XML. It may be escaped a second time as XML text or stand as it is
  // in a CDATA section; both read back the same.
  EXPECT_TRUE(text.contains("<b>Tom &amp;amp; Jerry &amp;lt;1&amp;gt;</b><hr>") || text.contains("<b>Tom &amp; Jerry &lt;1&gt;</b><hr>"));
}

TEST_F(ExportGoogleEarthTest, FolderExportWritesThumbnailsAndKeepsUnchangedOnes) {
  const QString folder = dir.filePath("thumbs");
  auto run = [&](int *made) {
    // The first argument chooses the folder export, which here runs without tracks and with an
    // empty icon.
    TExportGoogleEarth exportRun(true, folder, Records(), nullptr, Settings(), QImage(), {});
    EXPECT_TRUE(exportRun.Execute());
    *made = exportRun.PicturesMade();
  };
  int made = 0;
  run(&made);
  // Two and not four as in the archive: a folder gets the images but no icons. They keep the names
  // of their photos.
  EXPECT_EQ(made, 2);
  EXPECT_TRUE(QFile::exists(folder + "/Tom & Jerry <1>.jpg"));
  EXPECT_TRUE(QFile::exists(folder + "/b.jpg"));
  EXPECT_FALSE(QFile::exists(folder + "/c.jpg"));
  EXPECT_TRUE(QFile::exists(folder + "/quorvel.dat"));
  // The second run finds the first one's quorvel.dat in the folder and makes nothing again.
  run(&made);
  EXPECT_EQ(made, 0);
}

TEST_F(ExportGoogleEarthTest, ThreadReportsProgressAndItsEndAndSavesTheOptions) {
  auto settings = Settings();
  settings->ThumbnailSize = 123;
  int progress = 0;
  bool ended = false;
  {
    TExportGoogleEarthThread thread(std::make_unique<TExportGoogleEarth>(false, target, Records(), &tracks,
                                                                         std::move(settings), QImage(), TExportDisplayOptions{}));
    // The callbacks are set before the start, so that no report is missed.
    thread.OnProgress = [&] { ++progress; };
    thread.OnTerminate = [&] { ended = true; };
    thread.start();
    QElapsedTimer timer;
    timer.start();
    // Events must be processed while waiting so that reports sent to this thread can arrive. The
    // limit of 60000 ms keeps a hanging export from blocking the tests.
    while (!ended && timer.elapsed() < 60000) {
      QCoreApplication::processEvents();
      QThread::msleep(20);
    }
    EXPECT_TRUE(thread.Success()) << thread.ErrorText().toStdString();
  }
  EXPECT_TRUE(ended) << "the export did not end within a minute";
  // One report for each of the three photos, the one without a position included.
  EXPECT_EQ(progress, 3);
  // A new object reads config.ini, so the 123 must have been stored by the run.
  EXPECT_EQ(Settings()->ThumbnailSize, 123);
}

}  // namespace
}  // namespace quorvel
