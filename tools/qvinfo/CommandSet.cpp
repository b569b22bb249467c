// qvinfo set: sets fields of image files and saves them through the save queue and ExifTool.
#include "Registry.h"

#include "common/base/Errors.h"
#include "common/files/PrivateFiles.h"
#include "imagedata/formats/FileFormat.h"
#include "imagedata/record/ImageData.h"
#include "imagedata/saving/ImageDataQueue.h"
#include "mainwindow/filelist/FileListModel.h"
#include "mainwindow/window/SettingsListsMaker.h"
#include "settings/Settings.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QJsonObject>
#include <QRegularExpression>
#include <cstdio>

namespace {

using namespace quorvel;
using T = TImageDataItemType;

// "YYYY-MM-DDTHH:MM:SS[.fff][Z|+hh:mm|-hh:mm]": a date-time and its zone (1000 when none is given).
bool ParseDate(const QString &text, double &dateTime, double &zone) {
  // The whole time part is optional, and within it the seconds and the fraction; a zone may follow
  // a bare date too. The pattern checks digits and separators only, not whether the date exists.
  static const QRegularExpression pattern(
      QStringLiteral(R"(^(\d{4})-(\d{2})-(\d{2})(?:[T ](\d{2}):(\d{2})(?::(\d{2})(?:\.(\d{1,3}))?)?)?(Z|[+-]\d{2}:\d{2})?$)"));
  const QRegularExpressionMatch match = pattern.match(text);
  if (!match.hasMatch()) return false;
  // Groups that took no part in the match are empty and toInt gives 0 for them, so "2024-05-01"
  // becomes midnight and "2024-05-01T12:30" gets zero seconds. The fraction is padded on the right
  // to three digits: ".5" becomes "500" milliseconds, where a plain toInt would give 5.
  const QDate date(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
  const QTime time(match.captured(4).toInt(), match.captured(5).toInt(), match.captured(6).toInt(),
                   match.captured(7).leftJustified(3, u'0').toInt());
  // Refuses what the pattern lets through, such as month 13, February 30 or hour 24.
  if (!date.isValid() || !time.isValid()) return false;
  // Days since 1899-12-30, with the time of day as the fraction: 1900-01-01T06:00 gives 2 + 0.25 =
  // 2.25.
  dateTime = QDate(1899, 12, 30).daysTo(date) + time.msecsSinceStartOfDay() / 86400000.0;
  const QString zoneText = match.captured(8);
  zone = 1000;
  if (zoneText == QLatin1String("Z")) {
    zone = 0;
  } else if (!zoneText.isEmpty()) {
    // Hours and minutes are cut out by position, which the pattern guarantees, and become a
    // fraction of a day: 05:30 is 330 / 1440, about 0.229.
    zone = (zoneText.mid(1, 2).toInt() * 60 + zoneText.mid(4, 2).toInt()) / 1440.0;
    if (zoneText.startsWith(u'-')) zone = -zone;
  }
  return true;
}

// Sets one "KEY=VALUE" on the record; false with a message when the key or value is not understood.
bool SetField(TImageData &record, const QString &assignment, QString &message) {
  // Only the first '=' separates, so a value may contain more of them. Zero or less covers both a
  // missing '=' (-1) and an empty key ("=5", 0).
  const qsizetype equals = assignment.indexOf(u'=');
  if (equals <= 0) {
    message = QStringLiteral("expected KEY=VALUE: ") + assignment;
    return false;
  }
  const QString key = assignment.left(equals);
  const QString value = assignment.mid(equals + 1);
  const T type = FindImageDataItemType(key.toUtf8());
  if (type == T::Dummy) {
    message = QStringLiteral("unknown field: ") + key;
    return false;
  }
  // Handled before the switch on value kinds because one assignment carries two numbers here.
  if (type == T::GpsCoordinates) {
    const QStringList parts = value.split(u' ', Qt::SkipEmptyParts);
    bool latOk = false;
    bool lonOk = false;
    const double latitude = parts.value(0).toDouble(&latOk);
    const double longitude = parts.value(1).toDouble(&lonOk);
    // An empty value removes the position. This must come before the check for two parts, which
    // would refuse it as malformed.
    if (value.trimmed().isEmpty()) {
      record.ClearPosition();
      return true;
    }
    if (parts.size() != 2 || !latOk || !lonOk) {
      message = QStringLiteral("expected Coordinates=\"LAT LON\": ") + value;
      return false;
    }
    // Direction reference, image direction and the position at index 1 are read from the record
    // and passed back as they stand; only latitude and longitude come from the value.
    record.SetPosition(false, record.FDirectionRef, latitude, longitude, record.GetImageDirection(),
                       record.GetLatitude(1), record.GetLongitude(1), false);
    return true;
  }
  switch (GetImageDataItemValueKind(type)) {
    case TImageDataValueKind::Date: {
      double dateTime = 0;
      double zone = 1000;
      // Empty is tested before ParseDate, which would refuse it. A date is emptied with the date
      // value 0, a number further down with an empty Variant.
      if (value.isEmpty()) {
        record.SetValue(type, Variant::FromDate(0));
        return true;
      }
      if (!ParseDate(value, dateTime, zone)) {
        message = QStringLiteral("expected a date YYYY-MM-DDTHH:MM:SS[+hh:mm]: ") + value;
        return false;
      }
      record.SetValue(type, Variant::FromDate(dateTime));
      // Without a zone in the text, the record's zone is not touched. Three date fields have a
      // zone setter here; for other date fields only the date-time is stored.
      if (zone != 1000) {
        if (type == T::ExifTakenDate) record.SetTimeZone(zone);
        if (type == T::IptcCreatedDate) record.SetCreatedDateTimeZone(zone);
        if (type == T::IptcReleaseDate) record.SetReleaseDateTimeZone(zone);
      }
      return true;
    }
    case TImageDataValueKind::Number: {
      if (value.isEmpty()) {
        record.SetValue(type, Variant());
        return true;
      }
      bool ok = false;
      const double number = value.toDouble(&ok);
      if (!ok) {
        message = QStringLiteral("expected a number: ") + value;
        return false;
      }
      record.SetValue(type, Variant(number));
      return true;
    }
    // All other kinds take the text as it is, including an empty one.
    default:
      record.SetValue(type, Variant(value));
      return true;
  }
}

// One JSON object per log item; the report is held as bytes and decoded as UTF-8.
QJsonObject LogItemJson(const TImageDataLogItem &item) {
  QJsonObject object;
  object.insert(QStringLiteral("file"), item.FileName());
  object.insert(QStringLiteral("error"), item.IsError());
  object.insert(QStringLiteral("warning"), item.IsWarning());
  object.insert(QStringLiteral("message"), item.Message());
  object.insert(QStringLiteral("report"), QString::fromUtf8(item.GetReportText()));
  return object;
}

// Returns 2 for a wrong option, 1 when a file was skipped or a save failed, otherwise 0.
int RunSet(const QStringList &arguments) {
  QStringList args = arguments;
  int threads = 0;
  QString dataFolder;
  // Options count only before the first other argument. The option is taken off the list first, so
  // a non-empty list means that a value follows; a trailing "--threads" ends in the unknown option
  // branch.
  while (!args.isEmpty() && args.first().startsWith(QLatin1String("--"))) {
    const QString option = args.takeFirst();
    if (option == QLatin1String("--threads") && !args.isEmpty()) {
      threads = args.takeFirst().toInt();
    } else if (option == QLatin1String("--data-folder") && !args.isEmpty()) {
      dataFolder = args.takeFirst();
    } else {
      std::fprintf(stderr, "qvinfo set: unknown option %s\n", qUtf8Printable(option));
      return 2;
    }
  }
  QStringList files;
  QStringList assignments;
  // Files and assignments may be mixed freely: whatever contains '=' is an assignment, so a path
  // with '=' in it counts as one too. Assignments keep their order and go to each file.
  for (const QString &arg : args) (arg.contains(u'=') ? assignments : files) << arg;

  TSettingsFolders folders = TSettingsFolders::Defaults();
  if (!dataFolder.isEmpty()) {
    // The data folder becomes DIR/Quorvel_beta.
    folders.DocumentsFolder = dataFolder;
    ForcePrivateDirectories(dataFolder + QStringLiteral("/Quorvel_beta"));
  }
  TSettings settings(folders, MakeSettingsLists);
  settings.Load();
  int failures = 0;
  // Declared after settings and failures, so the queue is destroyed before both; it was built with
  // the one, and its OnDone handler writes to the other.
  TImageDataQueue queue(settings, threads);
  queue.OnQueueFileError = [](const QString &message) { qvinfo::PrintError(QStringLiteral("save queue"), message); };
  // Jobs that an earlier run left unfinished are saved first; a file named again gets its new values on
  // top of them, so that neither set of changes is lost.
  std::vector<TImageDataPtr> records;
  QHash<QString, size_t> recordOf;  // file name -> index in records
  for (int i = 0; i < queue.GetUnsavedCount(); ++i) {
    // The size before push_back is the index the record is about to get, so these two lines must
    // stay in this order.
    recordOf.insert(queue.GetUnsaved(i)->GetFileName(), records.size());
    records.push_back(queue.GetUnsaved(i));
  }
  for (const QString &file : files) {
    if (!QFileInfo(file).isFile()) {
      qvinfo::PrintError(file, QStringLiteral("no such file"));
      ++failures;
      continue;
    }
    // A file the window would not list is no photo of the program's: a backup "x.jpg_original" saved
    // would only make "x.jpg_original_original".
    if (!IsListedEntry(QFileInfo(file), settings.FileFormatGroups())) {
      qvinfo::PrintError(file, QStringLiteral("not saved: not a file of a known photo type"));
      ++failures;
      continue;
    }
    // The absolute path is the key, so that "a.jpg" and "/photos/a.jpg", given from /photos, find
    // the same entry.
    const QString path = QFileInfo(file).absoluteFilePath();
    const auto earlier = recordOf.constFind(path);
    // An entry may stem from an earlier run or from the same file named twice on this command
    // line. The assignments work on a copy, so a refused one leaves the record already in the list
    // unchanged.
    TImageDataPtr record = earlier != recordOf.cend() ? TImageData::CreateCopy(*records[earlier.value()], false)
                                                      : TImageData::CreateEmpty(path);
    if (!record->EnsureLoaded()) {
      qvinfo::PrintError(file, QStringLiteral("could not be read"));
      ++failures;
      continue;
    }
    const std::unique_ptr<TFileFormatOptions> options = settings.FindFileFormatOptions(record->GetFileName());
    // Without options for this file the record keeps the write options it has.
    if (options) record->SetWriteOptions(options->GetOptionBits());
    QString message;
    bool ok = true;
    // The first refused assignment drops the file as a whole, so it is not saved with half of its
    // new values. An Error thrown while setting counts as a refusal, and the remaining files still
    // get their turn.
    for (const QString &assignment : assignments) {
      bool set = false;
      try {
        set = SetField(*record, assignment, message);
      } catch (const Error &error) {
        message = error.Message();
      }
      if (!set) {
        qvinfo::PrintError(file, message);
        ok = false;
        break;
      }
    }
    if (!ok) {
      ++failures;
    } else if (earlier != recordOf.cend()) {
      // Replacing the entry in place keeps one record per file name; appending would queue the
      // file twice.
      records[earlier.value()] = record;
    } else {
      recordOf.insert(path, records.size());
      records.push_back(record);
    }
  }

  // Set before Add so that no finished save goes unreported. Log items are printed for successful
  // saves too; whether a save failed is read from the record, not from the log.
  queue.OnDone = [&](const TImageDataPtr &record, TImageDataLogItems &log) {
    for (int i = 0; i < log.GetCount(); ++i) qvinfo::PrintJson(LogItemJson(*log.GetItem(i)));
    if (record->FLastSaveError) ++failures;
  };
  queue.Add(records);
  // Sleeps until a save thread reports: processEvents with a time limit returns at once when nothing is
  // pending, and looping on it would take a processor from the saves.
  while (queue.GetPendingCount() > 0) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  // Reached only once no job is pending, so failures has its final value for the exit code.
  queue.ClearFailed();
  return failures == 0 ? 0 : 1;
}

qvinfo::Register setCommand(QStringLiteral("set"),
                     {QStringLiteral("[--data-folder DIR] [--threads N] FILE... KEY=VALUE...  (data folder DIR/Quorvel_beta)"),
                      QStringLiteral("sets fields (catalogue keys; Coordinates=\"LAT LON\"; dates "
                                     "YYYY-MM-DDTHH:MM:SS[+hh:mm]; list lines separated by line breaks) "
                                     "of each file, saves them through the save queue and prints the "
                                     "save log; unfinished saves of an earlier run are saved first"),
                      RunSet});

}  // namespace
