// qvinfo kmz-export [--config FILE] [--track FILE]... [--folder] TARGET IMAGE... : the export of photos
// and tracks as a KMZ archive (or thumbnail folder) with the options of FILE's export section;
// qvinfo map-object FILE: what the map page gets of a KML, KMZ or text file.
#include "Registry.h"

#include "common/base/Errors.h"
#include "imagedata/record/ImageData.h"
#include "mapobjects/ExportGoogleEarth.h"
#include "mapobjects/MapObject.h"
#include "mapobjects/ZipArchive.h"
#include "tracks/GPSTrack.h"
#include "tracks/collection/GpsTracks.h"

#include <QDirIterator>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// Two commands run here without a window, each turning its arguments into a single JSON object on
// success. The export collects options, tracks and photo records, hands them to a
// TExportGoogleEarth run and reports how that run went. The map command gives a file to a
// TMapObject, has it build the page content and then asks the same object what the work left
// behind. Both return 2 for wrong arguments and 1 when a quorvel::Error is caught. The Register
// objects at the end tie the command names to the two functions.
int RunKmzExport(const QStringList &args) {
  QString config, target;
  QStringList trackFiles, images;
  bool folder = false;
  for (int i = 0; i < args.size(); ++i) {
    const QString &arg = args[i];
    // The bound on i keeps args[++i] inside the list when an option stands last with no value
    // after it.
    if (arg == QLatin1String("--config") && i + 1 < args.size()) {
      config = args[++i];
    } else if (arg == QLatin1String("--track") && i + 1 < args.size()) {
      trackFiles << args[++i];
    } else if (arg == QLatin1String("--folder")) {
      folder = true;
    } else if (target.isEmpty()) {
      // The first argument that is not taken as an option becomes the target, and later ones are
      // photos. For "--track a.gpx out.kmz p1.jpg p2.jpg" the target is out.kmz and images holds
      // p1.jpg and p2.jpg.
      target = arg;
    } else {
      images << arg;
    }
  }
  if (target.isEmpty() || images.isEmpty()) {
    std::fprintf(stderr, "usage: qvinfo kmz-export [--config FILE] [--track FILE]... [--folder] TARGET IMAGE...\n");
    return 2;
  }
  // Without a settings file the defaults apply; nothing is written back.
  QTemporaryDir scratch;
  // The folder switch decides which section of the settings file is used. The scratch folder is
  // declared before settings and run, so it is removed after both are gone.
  auto settings = std::make_unique<quorvel::TExportGoogleEarthSettings>(
      config.isEmpty() ? scratch.filePath(QStringLiteral("config.ini")) : config,
      folder ? QStringLiteral("ExportGoogleMaps") : QStringLiteral("ExportGoogleEarth"));
  settings->LoadTemplate(QString());

  // The run gets a plain pointer to this collection, so it has to be declared before the run and
  // outlive it.
  quorvel::TGpsTracks tracks;
  for (const QString &file : trackFiles) {
    QList<quorvel::TGpsTrack *> loaded;
    tracks.LoadFromFile(file, &loaded, false, true);
    // A file that yields no track is reported, and the export goes on without it.
    if (loaded.isEmpty()) qvinfo::PrintError(file, tracks.LastLoadError);
    for (quorvel::TGpsTrack *track : loaded) track->Shown = 1;
  }
  std::vector<std::shared_ptr<quorvel::TImageData>> records;
  for (const QString &image : images) {
    records.push_back(quorvel::TImageData::CreateEmpty(image));
    records.back()->EnsureLoaded();
  }
  // QImage leaves the pixels of a new image uninitialised, so the fill is needed before the icon
  // is used.
  QImage icon(32, 32, QImage::Format_ARGB32);
  icon.fill(QColor(0x33, 0x99, 0xFF));
  // After the move settings is null; anything to be changed in the options must be changed above
  // this line.
  quorvel::TExportGoogleEarth run(folder, target, records, &tracks, std::move(settings), icon, {});
  int progress = 0;
  // The callback holds a reference to progress, which therefore has to stay alive until Execute
  // has returned. The number printed is the count of these calls.
  run.OnProgress = [&] { ++progress; };
  QJsonObject result{{QStringLiteral("target"), target}};
  try {
    result.insert(QStringLiteral("success"), run.Execute());
  } catch (const quorvel::Error &error) {
    qvinfo::PrintError(target, error.Message());
    return 1;
  }
  result.insert(QStringLiteral("progress"), progress);
  result.insert(QStringLiteral("picturesMade"), run.PicturesMade());
  // The names are read back from the finished archive, not from what the run meant to write. With
  // --folder the target is no archive, so the key is left out.
  if (!folder) result.insert(QStringLiteral("entries"), QJsonArray::fromStringList(quorvel::TZipArchive(target).EntryNames()));
  qvinfo::PrintJson(result);
  return 0;
}

int RunMapObject(const QStringList &args) {
  if (args.size() != 1) {
    std::fprintf(stderr, "usage: qvinfo map-object FILE\n");
    return 2;
  }
  quorvel::TMapObject object;
  object.SetUrl(args[0]);
  QJsonObject result{{QStringLiteral("file"), args[0]}};
  try {
    // GetContent comes first because the questions further down concern what this call produced.
    result.insert(QStringLiteral("content"), object.GetContent());
  } catch (const quorvel::Error &error) {
    qvinfo::PrintError(args[0], error.Message());
    return 1;
  }
  QStringList files;
  const QString folder = object.TemporaryFolder();
  if (!folder.isEmpty()) {
    // Hidden and system files are asked for explicitly, as QDir::Files alone would pass over them.
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) files << QDir(folder).relativeFilePath(it.next());
    // QDirIterator promises no order, so sorting keeps the output the same from run to run.
    files.sort();
  }
  result.insert(QStringLiteral("localFile"), object.LocalFile());
  result.insert(QStringLiteral("localReferences"), QJsonArray::fromStringList(object.LocalReferences()));
  result.insert(QStringLiteral("workFolderFiles"), QJsonArray::fromStringList(files));
  result.insert(QStringLiteral("refusedEntries"), QJsonArray::fromStringList(object.RefusedEntries()));
  result.insert(QStringLiteral("leftOut"), object.LeftOutText());
  qvinfo::PrintJson(result);
  return 0;
}

qvinfo::Register kmzExportCommand(QStringLiteral("kmz-export"),
                                  {QStringLiteral("[--config FILE] [--track FILE]... [--folder] TARGET IMAGE..."),
                                   QStringLiteral("exports the photos with a position and the tracks as a KMZ "
                                                  "archive (or a thumbnail folder) with FILE's export options"),
                                   RunKmzExport});

qvinfo::Register mapObjectCommand(QStringLiteral("map-object"),
                                  {QStringLiteral("FILE"),
                                   QStringLiteral("the content the map page gets of a KML, KMZ or text file, its "
                                                  "local references, the work folder's files and refused entries"),
                                   RunMapObject});

}  // namespace
