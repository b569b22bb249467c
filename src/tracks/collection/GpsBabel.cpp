/*
 * Reads track files of foreign formats by having GPSBabel convert them to GPX, and keeps the list
 * of formats to try for an extension. A load asks the owner's cache first; on a miss it runs the
 * program into a temporary file and parses that file for the track. A failed conversion leaves the
 * track empty with the reason in LastError.
 */
#include "tracks/collection/GpsBabel.h"

#include "common/base/Errors.h"
#include "common/files/Logger.h"
#include "common/files/Process.h"
#include "common/files/TempFiles.h"
#include "tracks/GPSTrack.h"
#include "tracks/collection/GpsTrackCache.h"
#include "tracks/collection/GpsTracks.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace quorvel {

namespace {

// Takes off one leading dot, so that ".trl" and "trl" find the same entry.
QString WithoutDot(const QString &extension) {
  return extension.startsWith(QLatin1Char('.')) ? extension.mid(1) : extension;
}

// GPSBabel's first error line, or a text of our own when it wrote none.
QString FirstErrorLine(const TRunResult &run, const QString &program) {
  if (!run.Started()) return QStringLiteral("GPSBabel could not be started (%1).").arg(program);
  // The error channel is searched before the normal output, so a message there wins; blank lines
  // are passed over.
  for (const QByteArray &channel : {run.Errors, run.Output})
    for (const QByteArray &line : channel.split('\n')) {
      const QString text = QString::fromLocal8Bit(line).trimmed();
      if (!text.isEmpty()) return text;
    }
  if (run.End == TRunResult::TEnd::TimedOut) return QStringLiteral("GPSBabel did not finish in time.");
  return QStringLiteral("GPSBabel wrote no output (exit code %1).").arg(run.ExitCode);
}

}  // namespace

TGpsBabelItem *TGpsBabelItems::Add(const TFields &fields) {
  // Overwriting in place keeps the entry's position and address, so a pointer handed out earlier
  // sees the new values.
  if (TGpsBabelItem *item = FindByExtensionAndFormat(fields.Extension, fields.Format)) {
    *item = {fields.Description, fields.Extension, fields.Format, fields.Options};
    return item;
  }
  FItems.push_back(std::make_unique<TGpsBabelItem>(
      TGpsBabelItem{fields.Description, fields.Extension.toLower(), fields.Format, fields.Options}));
  return FItems.back().get();
}

// Repeated calls add no duplicates, because Add finds the same extension and format. They do set
// the description and options of these entries back to the values here.
void TGpsBabelItems::AddPresets() {
  Add({QStringLiteral("Holux M-241"), QStringLiteral("trl"), QStringLiteral("gnav_trl"), QString()});
  Add({QStringLiteral("MTK-Chipset (iBlue 747 etc.)"), QStringLiteral("bin"), QStringLiteral("mtk-bin"),
       QStringLiteral("-x height,wgs84tomsl")});
  Add({QStringLiteral("Suunto Trek Manager"), QStringLiteral("sdf"), QStringLiteral("stmsdf"), QString()});
  Add({QStringLiteral("Columbus V900"), QStringLiteral("csv"), QStringLiteral("v900"), QString()});
  Add({QStringLiteral("Wintec TES"), QStringLiteral("tes"), QStringLiteral("wintec_tes"), QString()});
}

TGpsBabelItem *TGpsBabelItems::GetItem(int index) const {
  return index >= 0 && index < GetCount() ? FItems[static_cast<size_t>(index)].get() : nullptr;
}

TGpsBabelItem *TGpsBabelItems::FindByExtension(const QString &extension) const {
  const QString wanted = WithoutDot(extension);
  for (const auto &item : FItems)
    if (item->Extension.compare(wanted, Qt::CaseInsensitive) == 0) return item.get();
  return nullptr;
}

// To try all formats of an extension, start with FindByExtension and pass each result back here
// until null comes. The flag is set after the comparison, so the entry itself is not returned
// again; an entry that is not in the list gives null.
TGpsBabelItem *TGpsBabelItems::FindNextByExtension(const QString &extension, const TGpsBabelItem *after) const {
  const QString wanted = WithoutDot(extension);
  bool passed = false;
  for (const auto &item : FItems) {
    if (passed && item->Extension.compare(wanted, Qt::CaseInsensitive) == 0) return item.get();
    if (item.get() == after) passed = true;
  }
  return nullptr;
}

// Here the extension is compared as given: ".trl" does not match an entry stored as "trl".
TGpsBabelItem *TGpsBabelItems::FindByExtensionAndFormat(const QString &extension, const QString &format) const {
  for (const auto &item : FItems)
    if (item->Extension.compare(extension, Qt::CaseInsensitive) == 0 &&
        item->Format.compare(format, Qt::CaseInsensitive) == 0)
      return item.get();
  return nullptr;
}

QStringList GpsBabelArguments(const QString &format, const QString &inputFile, const QString &options,
                              const QString &outputFile) {
  QStringList arguments{QStringLiteral("-w"), QStringLiteral("-r"), QStringLiteral("-t"), QStringLiteral("-i"),
                        format, QStringLiteral("-f"), inputFile};
  // The options are one string but must reach the program as separate arguments: "-x
  // height,wgs84tomsl" becomes two. They stand between input and output because GPSBabel works
  // through its arguments in order.
  arguments += QProcess::splitCommand(options);
  arguments += {QStringLiteral("-o"), QStringLiteral("gpx"), QStringLiteral("-F"), outputFile};
  return arguments;
}

bool TGpsTrack::LoadWithGpsBabel(const QString &fileName, const QString &format, const QString &options) {
  FileName = fileName;
  // ReadTrack compares this key and looks the entry up by FileName, so both are set before the
  // cache is asked. Other options give another key and thus a new conversion.
  ConversionKey = format + options;
  if (Owner && Owner->Cache) {
    // ReadTrack adds to the points already present, so the track is emptied first.
    Clear(true);
    if (Owner->Cache->ReadTrack(*this)) return GetCount() > 0;
  }
  const QString program = Owner ? Owner->GpsBabelPath : QString();
  QString output;
  try {
    output = CreateUniqueTempFile(QStringLiteral("gpsbabel*.gpx"));
  } catch (const Error &error) {
    Clear(true);
    LastError = error.Message();
    return false;
  }
  // Removes the temporary file on every way out from here on, including after a failed run.
  struct TRemove {
    QString name;
    ~TRemove() { QFile::remove(name); }
  } remove{output};
  QString failure;
  if (program.isEmpty()) {
    failure = QStringLiteral("No GPSBabel program is set.");
  } else {
    const TRunResult run = RunAndCapture(program, GpsBabelArguments(format, fileName, options, output));
    // An exit code of 0 is not enough: an empty output file counts as a failure too.
    if (!run.Exited() || run.ExitCode != 0 || QFileInfo(output).size() == 0) failure = FirstErrorLine(run, program);
  }
  if (!failure.isEmpty()) {
    Clear(true);
    LastError = failure;
    GLog(lcTrackRead, QStringLiteral("GPSBabel %1 \"%2\": %3").arg(format, fileName, failure));
    return false;
  }
  LoadFromGpxFile(fileName, output);
  return GetCount() > 0;
}

}  // namespace quorvel
