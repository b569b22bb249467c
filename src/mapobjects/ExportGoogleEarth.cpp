/*
 * Exports images either as an archive with a KML document, thumbnails, markers and tracks, or as a
 * plain folder of thumbnails. The constructor takes its own copies of the images, so the run does
 * not touch the caller's records, and Execute picks one of the two ways. Both keep a list,
 * quorvel.dat, beside the pictures; the next export compares it with the source files and makes
 * new thumbnails only where something changed. The archive is changed in a temporary copy and put
 * over the target at the very end, so a cancelled run leaves the old archive as it was.
 */
#include "mapobjects/ExportGoogleEarth.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QLocale>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QUrl>

#include <algorithm>
#include <cmath>

#include "common/base/Errors.h"
#include "common/files/Files.h"
#include "common/files/Paths.h"
#include "common/files/SafeFileWriter.h"
#include "common/files/TempFiles.h"
#include "common/geometry/RectTools.h"
#include "common/text/TextCatalog.h"
#include "common/text/TextTools.h"
#include "common/text/Translation.h"
#include "common/values/DateTimeValue.h"
#include "common/values/IntArray.h"
#include "geo/GeoValues.h"
#include "imagedata/record/ImageData.h"
#include "mapobjects/ExportGoogleEarthKml.h"
#include "mapobjects/ExportThumbnailInfo.h"
#include "mapobjects/ExportThumbnails.h"
#include "mapobjects/ZipArchive.h"
#include "tracks/GPSTrack.h"
#include "tracks/collection/GpsTracks.h"

namespace quorvel {

namespace {

constexpr int kCameraPosition = 0;
// The limit for unpacking the thumbnail list, 67108864 bytes, keeps a damaged or oversized entry
// from filling the disk.
constexpr qint64 kMaxThumbnailListBytes = 64 * 1024 * 1024;

QString RandomThumbnailName() {
  static const char kChars[] = "0123456789bcdefghijklmnopqrstuvwx";
  QString name;
  // The bound must equal the number of characters in kChars: ten digits and the 23 letters from b
  // to x make 33.
  for (int i = 0; i < 12; ++i) name += QLatin1Char(kChars[QRandomGenerator::global()->bounded(33)]);
  return name + QStringLiteral(".jpg");
}

QString BaseName(const QString &path) {
  const QString name = ExtractFileName(path);
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  // Only the last extension goes, so a.b.jpg gives a.b. A name that starts with its only dot is
  // kept whole, as it would otherwise become empty.
  return dot > 0 ? name.left(dot) : name;
}

QString Html(const QString &text) { return text.toHtmlEscaped(); }

}  // namespace

TExportGoogleEarth::TExportGoogleEarth(bool folderMode, const QString &target,
                                       const std::vector<std::shared_ptr<TImageData>> &images, const TGpsTracks *tracks,
                                       std::unique_ptr<TExportGoogleEarthSettings> settings, const QImage &programIcon,
                                       const TExportDisplayOptions &display)
    : FFolderMode(folderMode),
      FTarget(target),
      FSettings(std::move(settings)),
      FProgramIcon(programIcon),
      FDisplay(display) {
  for (const auto &image : images) FImages.push_back(TImageData::CreateCopy(*image, false));
  // Ordering by file name, without regard to case, settles the order of the placemarks and their
  // numbers. Equal names keep the order in which the caller passed them.
  std::stable_sort(FImages.begin(), FImages.end(), [](const auto &a, const auto &b) {
    return a->GetFileName().compare(b->GetFileName(), Qt::CaseInsensitive) < 0;
  });
  FTracks = tracks ? TGpsTracks::CreateCopy(*tracks) : std::make_unique<TGpsTracks>();
  if (tracks) {
    for (int i = 0; i < tracks->GetCount(); ++i) {
      const TGpsTrack *track = tracks->GetTrack(i);
      // Hidden tracks and waypoint lists are not copied by this loop.
      if (!track->Shown || track->IsWaypointList) continue;
      TGpsTrack *copy = FTracks->AddCopyOfTrack(*track);
      copy->Shown = 1;
      // The archive draws the track in the colour the map shows it in.
      copy->Color = track->GetMapColor(display.TrackDefaultColor, display.DirectoryTrackDefaultColor);
    }
  }
}

TExportGoogleEarth::~TExportGoogleEarth() = default;

bool TExportGoogleEarth::Execute() {
  FPicturesMade = 0;
  // The marker size is set before either way of exporting, because it is stored with each
  // thumbnail's entry and compared in the next run.
  FSettings->MarkerSize = 48;
  return FFolderMode ? ExecuteFolder() : ExecuteArchive();
}

// An Error from making the picture becomes false and an empty size, so one unreadable image does
// not end the export. FPicturesMade counts successes only.
bool TExportGoogleEarth::MakePicture(const QString &source, const QString &target, int side, quint32 background,
                                     int border, int quality, QSize &size) {
  try {
    size = CreateJpegThumbnail(source, target, side, background, border, quality);
    ++FPicturesMade;
    return true;
  } catch (const Error &) {
    // A picture that cannot be made leaves its placemark without it.
    size = QSize();
    return false;
  }
}

// The state of one archive run: the work folder, the archive copy and the lists.
class TExportGoogleEarth::TArchiveRun {
 public:
  explicit TArchiveRun(TExportGoogleEarth &owner) : E(owner), S(*owner.FSettings) {}

  bool Run();

 private:
  QString Description(TImageData &record, const TExportGoogleEarthThumbnailInfo &info);
  QString Caption(TImageData &record, int index, int number);
  QString NewThumbnailName() const;

  TExportGoogleEarth &E;
  TExportGoogleEarthSettings &S;
  // The work folder with a closing slash, set in Run. Archive names are appended to it directly,
  // so a file lies under the same relative path in both places.
  QString W;
  std::unique_ptr<TZipArchive> FArchive;
  // FOld is what the existing archive recorded, FNew what this run will save. An entry reaches
  // FNew only for an image handled now, so removed images drop out of the list.
  TExportGoogleEarthThumbnailInfoList FOld, FNew;
  // FAdd names the files to be written into the archive, FKeep all entries that may remain.
  // Whatever is in FAdd must be in FKeep too, or it would be deleted right after being added.
  QStringList FAdd, FKeep;
  // A random order of the image indexes, drawn once per run and used by custom captions.
  IntArray FPool;
  std::vector<std::pair<TImageDataItemType, QString>> FCaptions;
};

QString TExportGoogleEarth::TArchiveRun::NewThumbnailName() const {
  for (;;) {
    const QString name = RandomThumbnailName();
    // The name must be free in the old archive as well as in this run's list, so a new picture
    // cannot replace one that another image still uses.
    if (!FArchive->HasEntry(QStringLiteral("images/") + name) && !FNew.HasThumbnailName(name)) return name;
  }
}

// The index counts all images, the number only those with a position. If the second of three
// images has none, the third has index 2 and number 2.
QString TExportGoogleEarth::TArchiveRun::Caption(TImageData &record, int index, int number) {
  switch (S.CaptionType) {
    case 1: {
      const QDateTime taken = FromDateTimeValue(record.GetValue(TImageDataItemType::ExifTakenDate).ToDouble());
      const QLocale locale = QLocale::system();
      return locale.toString(taken.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
             locale.toString(taken.time(), QLocale::LongFormat);
    }
    case 2:
      return QString::number(number);
    case 3: {
      QString result;
      // The template works on a copy, so every image starts from the same permutation.
      IntArray pool = FPool;
      record.ExpandTextTemplate(S.CustomCaption, pool, index, static_cast<int>(E.FImages.size()),
                                E.FDisplay.LengthUnit, result);
      return result;
    }
    default:
      return BaseName(record.GetFileName());
  }
}

QString TExportGoogleEarth::TArchiveRun::Description(TImageData &record, const TExportGoogleEarthThumbnailInfo &info) {
  const QString fileName = ExtractFileName(record.GetFileName());
  // Without a known size the attributes are left out and the viewer uses the picture's own size.
  const bool sized = info.Width > 0 && info.Height > 0;
  const QString size = sized ? QStringLiteral(" width=\"%1\" height=\"%2\"").arg(info.Width).arg(info.Height) : QString();
  QString html;
  if (S.ReferencedOnWeb()) {
    const QString link =
        Html(SlashTerminated(QString::fromUtf8(S.WebAddress)) + QString::fromLatin1(EncodeForUrlOrHtml(fileName, true, false)));
    // Link and size go in with one arg call. With two calls, a %20 in the encoded link could be
    // taken for a place marker by the second.
    html = QStringLiteral("<a href=\"%1\"><img src=\"%1\"%2></a>").arg(link, size);
  } else {
    html = QStringLiteral("<img src=\"images/%1\"%2>").arg(Html(info.ThumbnailName), size);
  }
  if (S.LinkToOriginals && !S.UseOriginals) {
    // Without a web address the link leads to the file on this computer; otherwise to the same
    // file name under that address.
    const QString target =
        S.WebAddress.isEmpty()
            ? QString::fromUtf8(QUrl::fromLocalFile(record.GetFileName()).toEncoded())
            : SlashTerminated(QString::fromUtf8(S.WebAddress)) + QString::fromLatin1(EncodeForUrlOrHtml(fileName, true, false));
    html += QStringLiteral("<br><a href=\"%1\" target=\"_blank\">Link To Original</a>").arg(Html(target));
  }
  QString fields;
  // Remembers that a group has started until a field with a value follows. For A, an empty B that
  // starts a group, and C, the result is A, a line, C; no line is left for a group without values.
  bool rule = false;
  for (int i = 0; i < S.Fields.GetCount(); ++i) {
    const TImageInfoField *field = S.Fields.GetField(i);
    if (!field->Visible) continue;
    if (field->GroupStart) rule = true;
    const QString value = record.GetValueText(field->FieldType, 0, true, E.FDisplay.Sexagesimal,
                                              E.FDisplay.SexagesimalSeconds, E.FDisplay.Imperial,
                                              E.FDisplay.InterfaceLanguage, 0, QStringLiteral("-"));
    if (value.isEmpty() || value == QLatin1String("-")) continue;
    if (rule) {
      fields += QStringLiteral("<hr>");
      rule = false;
    } else if (!fields.isEmpty()) {
      fields += S.FieldsWithLineBreaks ? QStringLiteral("<br>") : QStringLiteral("; ");
    }
    const auto caption = std::find_if(FCaptions.begin(), FCaptions.end(),
                                      [&](const auto &entry) { return entry.first == field->FieldType; });
    // The search always finds an entry, because Run fills FCaptions from the same field list
    // before any description is made.
    fields += QStringLiteral("<b>") + Html(caption->second) + QStringLiteral(":</b>&nbsp;") + Html(value);
  }
  // With caption type 0 the placemark is already titled with the file name; for the other types
  // the name is put here.
  if (S.CaptionType != 0) fields = QStringLiteral("<b>") + Html(BaseName(fileName)) + QStringLiteral("</b><hr>") + fields;
  if (!fields.isEmpty()) fields = QStringLiteral("<br>") + fields;
  return html + fields;
}

// Collects the files in the work folder first and changes the archive copy only after the last
// image. Images without a position are left out but still advance the progress.
bool TExportGoogleEarth::TArchiveRun::Run() {
  const int count = static_cast<int>(E.FImages.size());
  // With no images the upper bound would be -1, so no permutation is drawn.
  if (count > 0) GetRandomPermutation(FPool, 0, count - 1);

  // Texts in the export language, without switching the program's language.
  const auto translate = TextTranslatorFor(S.Language);
  for (int i = 0; i < S.Fields.GetCount(); ++i) {
    const TImageInfoField *field = S.Fields.GetField(i);
    FCaptions.emplace_back(field->FieldType, field->CustomCaption.isEmpty()
                                                 ? GetImageDataItemCaptionWith(field->FieldType, true, translate)
                                                 : field->CustomCaption);
  }
  const QString imagesName = GetCatalogTextWith(796, translate).remove(QLatin1Char('&'));
  const QString tracksName = GetCatalogTextWith(797, translate).remove(QLatin1Char('&'));

  const std::unique_ptr<QTemporaryDir> work = CreateRunFolder(QStringLiteral("export"));
  const std::unique_ptr<QTemporaryDir> archiveFolder = CreateRunFolder(QStringLiteral("exportzip"));
  W = work->path() + QLatin1Char('/');
  const bool miniImage = S.MarkerIsMiniImage();
  const bool onWeb = S.ReferencedOnWeb();
  QDir().mkpath(W + QStringLiteral("images"));
  if (miniImage) QDir().mkpath(W + QStringLiteral("icons"));

  // An existing target is copied so that its pictures can be reused. If it cannot be read the run
  // stops here, rather than replacing it with an archive that has lost them.
  const QString archive = archiveFolder->path() + QLatin1Char('/') + ExtractFileName(E.FTarget);
  if (FileExists(E.FTarget) && !CopyFileOver(E.FTarget, archive))
    throw Error(QStringLiteral("The file \"%1\" cannot be read.").arg(E.FTarget));
  FArchive = std::make_unique<TZipArchive>(archive);
  if (FArchive->HasEntry(QStringLiteral("quorvel.dat"))) {
    try {
      FArchive->ExtractEntry(QStringLiteral("quorvel.dat"), W + QStringLiteral("quorvel.dat"), kMaxThumbnailListBytes);
      FOld.LoadFromFile(W + QStringLiteral("quorvel.dat"));
    } catch (const Error &) {
      // A damaged list only costs new thumbnails.
      FOld = TExportGoogleEarthThumbnailInfoList();
    }
  }

  TExportKmlDocument document(S, *E.FTracks, imagesName);
  int number = 0;
  for (int index = 0; index < count; ++index) {
    TImageData &record = *E.FImages[static_cast<size_t>(index)];
    if (!record.HasPosition(kCameraPosition)) {
      E.Progress();
      continue;
    }
    if (E.Cancelled()) {
      E.Progress();
      return false;
    }
    const QString source = record.GetFileName();
    TExportGoogleEarthThumbnailInfo &r =
        *FNew.AddOrGet(source, QString(), S.ThumbnailSize, S.ThumbnailQuality, S.MarkerSize);
    const TExportGoogleEarthThumbnailInfo *v = FOld.FindBySourceName(source);
    // An old entry counts only if the source has the same size and, within a millisecond, the same
    // date. When the pictures are packed, thumbnail size and quality must match too and the
    // picture must still be in the archive. A picture that failed last time is therefore tried
    // again.
    const bool usable = v && v->SourceSize == r.SourceSize && std::abs(v->SourceDate - r.SourceDate) < kOneMillisecond &&
                        (onWeb || (v->ThumbnailSize == r.ThumbnailSize && v->ThumbnailQuality == r.ThumbnailQuality &&
                                   FArchive->HasEntry(QStringLiteral("images/") + v->ThumbnailName)));
    if (usable) {
      r.Width = v->Width;
      r.Height = v->Height;
      r.ThumbnailName = v->ThumbnailName;
    } else {
      // A name is needed even when no thumbnail is packed, because the name of the marker icon is
      // built from it.
      r.ThumbnailName = NewThumbnailName();
      r.Width = r.Height = 0;
      if (!onWeb) {
        QSize size;
        if (E.MakePicture(source, W + QStringLiteral("images/") + r.ThumbnailName, S.ThumbnailSize, 0, 0,
                          S.ThumbnailQuality, size)) {
          r.Width = size.width();
          r.Height = size.height();
          FAdd.append(QStringLiteral("images/") + r.ThumbnailName);
        }
      } else if (record.FImageWidth > 0 && record.FImageHeight > 0) {
        // The box is no larger than the image, so small images are not enlarged. With
        // ThumbnailSize 400, a 300 by 200 image gets a 300 by 200 box and a 4000 by 3000 image one
        // of 400 by 400.
        const QRect fitted = FitRectKeepAspect(
            QRect(0, 0, std::min(S.ThumbnailSize, record.FImageWidth), std::min(S.ThumbnailSize, record.FImageHeight)),
            QRect(0, 0, record.FImageWidth, record.FImageHeight));
        r.Width = fitted.width();
        r.Height = fitted.height();
      }
    }
    if (!onWeb) FKeep.append(QStringLiteral("images/") + r.ThumbnailName);

    TExportPlacemark placemark;
    if (miniImage) {
      // A thumbnail b7k.jpg gets the icon icons/b7k_ico.jpg, so a reused thumbnail name leads to
      // its old icon as well.
      const QString icon = QStringLiteral("icons/") + BaseName(r.ThumbnailName) + QStringLiteral("_ico.jpg");
      const bool keepIcon = usable && v->MarkerSize == r.MarkerSize && FArchive->HasEntry(icon);
      QSize size;
      // With the marker size 48 set in Execute, side 46 is asked for; the two pixels left make
      // room for a border of 1 on both sides.
      if (!keepIcon && E.MakePicture(source, W + icon, S.MarkerSize - 2, 0xFFFFFF, 1, 80, size)) FAdd.append(icon);
      FKeep.append(icon);
      placemark.IconHref = icon;
    }
    ++number;
    placemark.Caption = Caption(record, index, number);
    placemark.Description = Description(record, r);
    const double taken = record.GetValue(TImageDataItemType::ExifTakenDate).ToDouble();
    // A date value of zero stands for no date, so the placemark gets no time.
    if (S.ExportImageDateTime && std::abs(taken) >= kOneMillisecond) {
      const double zone = record.TakenDateZone();
      const bool zoned = zone != kUnsetTimeZoneOffset;
      // With a known zone the time is converted to UTC: 14:00 in a zone two hours ahead becomes
      // 12:00. Without one the local time is written unchanged, and the flag tells the formatter
      // which case it is.
      placemark.When = FormatKmlTime(zoned ? taken - zone : taken, zoned);
    }
    placemark.Latitude = record.GetLatitude(kCameraPosition);
    placemark.Longitude = record.GetLongitude(kCameraPosition);
    placemark.HasAltitude = record.HasAltitude();
    if (placemark.HasAltitude) placemark.Altitude = record.GetValue(TImageDataItemType::GpsAltitude).ToDouble();
    document.AddImagePlacemark(placemark);
    E.Progress();
  }
  document.AddTracks(tracksName, GetCatalogText(1030), GetCatalogText(1031));

  document.Save(W + QStringLiteral("temp.kml"));
  // The list is packed with the pictures, so the archive carries all that the next export needs to
  // reuse them.
  FNew.SaveToFile(W + QStringLiteral("quorvel.dat"));
  QStringList fixed = {QStringLiteral("temp.kml"), QStringLiteral("quorvel.dat")};
  // The program icon is needed only when markers are not small images. In the other case it stays
  // out of FKeep, so one left from an earlier export is removed.
  if (!miniImage) {
    QBuffer icon;
    icon.open(QIODevice::WriteOnly);
    if (!E.FProgramIcon.save(&icon, "png")) throw Error(QStringLiteral("The program icon cannot be written."));
    WriteFileSafely(W + QStringLiteral("quorvel.png"), icon.data(), kSharedFileMode);
    fixed.append(QStringLiteral("quorvel.png"));
  }
  FAdd += fixed;
  FKeep += fixed;
  // New files go in first, then everything not named in FKeep goes out, such as thumbnails of
  // images no longer exported. The archive must be closed before it is copied, so that the copy is
  // complete.
  for (const QString &name : FAdd) FArchive->AddFile(name, W + name);
  FArchive->DeleteEntriesNotIn(FKeep);
  FArchive->Close();
  if (!CopyFileOver(archive, E.FTarget))
    throw Error(QStringLiteral("The file \"%1\" cannot be written.").arg(E.FTarget));
  return true;
}

bool TExportGoogleEarth::ExecuteArchive() {
  TArchiveRun run(*this);
  return run.Run();
}

// Writes thumbnails straight into the target folder, each named after its source, with no KML
// document, markers or tracks.
bool TExportGoogleEarth::ExecuteFolder() {
  const QString folder = SlashTerminated(FTarget);
  if (!ForceDirectories(folder)) throw Error(QStringLiteral("The folder \"%1\" cannot be created.").arg(folder));
  TExportGoogleEarthThumbnailInfoList old, fresh;
  if (FileExists(folder + QStringLiteral("quorvel.dat"))) {
    try {
      old.LoadFromFile(folder + QStringLiteral("quorvel.dat"));
    } catch (const Error &) {
      old = TExportGoogleEarthThumbnailInfoList();
    }
  }
  for (const auto &image : FImages) {
    if (!image->HasPosition(kCameraPosition)) {
      Progress();
      continue;
    }
    if (Cancelled()) {
      Progress();
      return false;
    }
    const QString source = image->GetFileName();
    const QString thumbnail = BaseName(source) + QStringLiteral(".jpg");
    const TExportGoogleEarthThumbnailInfo &r =
        *fresh.AddOrGet(source, thumbnail, FSettings->ThumbnailSize, FSettings->ThumbnailQuality, FSettings->MarkerSize);
    const TExportGoogleEarthThumbnailInfo *v = old.FindBySourceName(source);
    // A thumbnail is kept only if its file still exists and source size, source date, thumbnail
    // size and quality all match the old entry. A file of that name without an entry is made anew.
    const bool keep = FileExists(folder + thumbnail) && v && v->SourceSize == r.SourceSize &&
                      std::abs(v->SourceDate - r.SourceDate) < kOneMillisecond &&
                      v->ThumbnailSize == r.ThumbnailSize && v->ThumbnailQuality == r.ThumbnailQuality;
    QSize size;
    if (!keep) MakePicture(source, folder + thumbnail, FSettings->ThumbnailSize, 0, 0, FSettings->ThumbnailQuality, size);
    Progress();
  }
  // Reached only when the run was not cancelled, so the old list stays in place after a cancelled
  // one.
  fresh.SaveToFile(folder + QStringLiteral("quorvel.dat"));
  return true;
}

}  // namespace quorvel
