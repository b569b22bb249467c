// qvinfo tz: the UTC offset and daylight saving of a zone at a UTC instant, or with --local at a
// wall-clock date-time of the zone, from the program's own time-zone database in the program folder.
#include <QCoreApplication>
#include <QDateTime>
#include <QRegularExpression>
#include <QTextStream>

#include <cmath>
#include <cstdio>

#include "Registry.h"
#include "geo/OlsonTZData.h"
#include "geo/TZCalendar.h"

namespace {

// Turns a fraction of a day into minutes. A result within 1e-6 of a whole minute becomes a JSON
// integer, so rounding residue from the day fraction does not show: 0.0625 gives 90. Anything else
// is rounded to the nearest second, so 20 minutes 30 seconds gives 20.5.
QJsonValue Minutes(double days) {
  const double minutes = days * 1440.0;
  const double whole = std::round(minutes);
  if (std::fabs(minutes - whole) < 1e-6) return static_cast<qint64>(whole);
  return std::round(minutes * 60.0) / 60.0;
}

// One "ZONE INSTANT" query; false after reporting an error.
bool Answer(const quorvel::TOlsonTZData &data, const QString &zoneName, const QString &instant, bool local) {
  const QString input = zoneName + QLatin1Char(' ') + instant;
  static const QRegularExpression utcFormat(QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\dZ$"));
  static const QRegularExpression localFormat(QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d$"));
  // A wall-clock time is read as if it were UTC: only its numbers count.
  const QDateTime moment = QDateTime::fromString(local ? instant + QLatin1Char('Z') : instant, Qt::ISODate);
  // Both tests are needed: the pattern rejects other ISO forms that Qt::ISODate would accept, and
  // isValid() rejects well-shaped but impossible dates such as 2023-02-30.
  if (!(local ? localFormat : utcFormat).match(instant).hasMatch() || !moment.isValid()) {
    qvinfo::PrintError(input, local ? QStringLiteral("the date-time is not of the form YYYY-MM-DDTHH:MM:SS")
                                    : QStringLiteral("the instant is not of the form YYYY-MM-DDTHH:MM:SSZ"));
    return false;
  }
  const quorvel::TOlsonTZZone *zone = data.FindZone(zoneName);
  if (!zone) {
    qvinfo::PrintError(input, QStringLiteral("unknown time zone"));
    return false;
  }
  const double dateTime = quorvel::TZCalendar::SecondsToDateTime(moment.toSecsSinceEpoch());
  double offset = 0;
  // The offset found here leaves out daylight saving, which is looked up separately below. Both
  // lookups must read dateTime on the same clock, wall-clock with --local and UTC otherwise, or
  // they could disagree near a transition.
  if (!(local ? zone->GetUtcOffset(offset, dateTime) : zone->GetUtcOffsetAtUtc(offset, dateTime))) {
    qvinfo::PrintError(input, QStringLiteral("the zone has no offset at that instant"));
    return false;
  }
  const double save = local ? zone->DstSaveOrZero(dateTime) : zone->DstSaveOrZeroAtUtc(dateTime);
  // Offset and saving are both in days: 1/24 and 1/24 print as 120 and 60 minutes.
  qvinfo::PrintJson({{QStringLiteral("zone"), zone->Name},
                     {QStringLiteral("utc_offset_minutes"), Minutes(offset + save)},
                     {QStringLiteral("dst_minutes"), Minutes(save)}});
  return true;
}

// Takes its own copy of the arguments because removeAll edits the list; --local may therefore
// stand anywhere. Exit code 2 means wrong usage, 1 a missing database or a failed query.
int RunTz(QStringList args) {
  const bool local = args.removeAll(QStringLiteral("--local")) > 0;
  if (args.size() != 0 && args.size() != 2) {
    std::fprintf(stderr, "usage: qvinfo tz [--local] [ZONE YYYY-MM-DDTHH:MM:SSZ | ZONE YYYY-MM-DDTHH:MM:SS]\n");
    return 2;
  }
  quorvel::TOlsonTZData data;
  // The folder is resolved against the executable, not the working directory. A failed load is
  // noticed only through the zone count.
  data.LoadFromFolder(QCoreApplication::applicationDirPath() + QStringLiteral("/tzdata"));
  if (data.ZoneCount() == 0) {
    qvinfo::PrintError(QStringLiteral("tzdata"), QStringLiteral("no time zones found beside the program"));
    return 1;
  }
  if (args.size() == 2) return Answer(data, args[0], args[1], local) ? 0 : 1;

  bool allAnswered = true;
  QTextStream in(stdin);
  QString line;
  while (in.readLineInto(&line)) {
    const QStringList fields = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // Blank lines are skipped and do not affect the exit code.
    if (fields.isEmpty()) continue;
    if (fields.size() != 2) {
      qvinfo::PrintError(line, QStringLiteral("expected a zone and an instant"));
      allAnswered = false;
      continue;
    }
    // Answer stands left of && so that it still runs after an earlier query has failed.
    allAnswered = Answer(data, fields[0], fields[1], local) && allAnswered;
    // Standard output is usually block-buffered on a pipe; flushing lets a caller read each answer
    // before sending its next query.
    std::fflush(stdout);
  }
  return allAnswered ? 0 : 1;
}

// Constructed during static initialisation, so the command is in the table before main looks it
// up.
qvinfo::Register tzCommand(QStringLiteral("tz"),
                     {QStringLiteral("[--local] [ZONE YYYY-MM-DDTHH:MM:SSZ]"),
                      QStringLiteral("UTC offset (daylight saving included) and daylight saving of a zone at a UTC "
                                     "instant, or with --local at a wall-clock date-time of the zone "
                                     "(YYYY-MM-DDTHH:MM:SS); without arguments one \"ZONE INSTANT\" query per "
                                     "line of standard input"),
                      RunTz});

}  // namespace
