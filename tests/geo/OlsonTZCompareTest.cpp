// Compares the program's own reading of the time-zone database beside the program (the system's
// tzdata.zi) with what the database's compiler (zic) makes of the same file, read back through zdump.
#include <QDateTime>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>

#include "geo/OlsonTZData.h"
#include "geo/TZCalendar.h"

namespace quorvel {
namespace {

struct State {
  int64_t utc;  // seconds since 1970; the initial state has none
  int offset;   // seconds, daylight saving included
  bool isDst;
};

const QString kSourceFolder = QStringLiteral(QUORVEL_BIN_DIR "/tzdata");
constexpr int kFirstYear = 1900;
constexpr int kLastYear = 2037;

QString FindTool(const QString &name) {
  return QStandardPaths::findExecutable(name, {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/bin"),
                                               QStringLiteral("/sbin"), QStringLiteral("/bin")});
}

// Runs the programs at once, each with its own arguments, and returns their outputs in order.
QList<QByteArray> RunTools(const QString &program, const QList<QStringList> &argumentLists,
                           const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment()) {
  std::vector<std::unique_ptr<QProcess>> processes;
  for (const QStringList &args : argumentLists) {
    processes.push_back(std::make_unique<QProcess>());
    processes.back()->setProcessEnvironment(environment);
    processes.back()->start(program, args);
  }
  QList<QByteArray> outputs;
  for (const auto &process : processes) {
    EXPECT_TRUE(process->waitForFinished(300000)) << qPrintable(program);
    EXPECT_EQ(process->exitCode(), 0) << qPrintable(program) << process->readAllStandardError().toStdString();
    outputs.append(process->readAllStandardOutput());
  }
  return outputs;
}

// "+0530", "-002521", "+01" as seconds.
int ParseOffset(const QByteArray &text) {
  const int sign = text.startsWith('-') ? -1 : 1;
  const QByteArray digits = text.mid(1);
  int seconds = 0;
  for (int i = 0; i < 3; ++i) seconds = seconds * 60 + (digits.size() >= 2 * i + 2 ? digits.mid(2 * i, 2).toInt() : 0);
  return sign * seconds;
}

// zdump -i: per zone a 'TZ="name"' line, the state at the start ("-", "-", offset, [abbr, [1]]), then
// one line per transition: local date, local time, new offset, abbreviation, "1" for daylight saving.
std::map<QString, std::vector<State>> ReadZdump(const QByteArray &output) {
  std::map<QString, std::vector<State>> zones;
  std::vector<State> *current = nullptr;
  for (const QByteArray &line : output.split('\n')) {
    if (line.startsWith("TZ=\"")) {
      current = &zones[QString::fromUtf8(line.mid(4, line.size() - 5))];
      continue;
    }
    const QList<QByteArray> fields = line.split('\t');
    if (!current || fields.size() < 3) continue;
    const int offset = ParseOffset(fields[2]);
    const bool isDst = fields.size() >= 5 && fields[4] == "1";
    if (fields[0] == "-") {
      current->push_back({INT64_MIN, offset, isDst});
      continue;
    }
    const QDate date = QDate::fromString(QString::fromLatin1(fields[0]), Qt::ISODate);
    const QList<QByteArray> clock = fields[1].split(':');
    int64_t local = QDateTime(date, QTime(0, 0), Qt::UTC).toSecsSinceEpoch();
    local += clock.value(0).toInt() * 3600 + clock.value(1).toInt() * 60 + clock.value(2).toInt();
    current->push_back({local - offset, offset, isDst});
  }
  return zones;
}

const State &Expected(const std::vector<State> &states, int64_t utc) {
  const auto next = std::upper_bound(states.begin() + 1, states.end(), utc,
                                     [](int64_t t, const State &s) { return t < s.utc; });
  return *(next - 1);
}

TEST(OlsonTZCompare, EveryZoneAgreesWithTheCompiledDatabase) {
  const QString zic = FindTool(QStringLiteral("zic"));
  const QString zdump = FindTool(QStringLiteral("zdump"));
  if (zic.isEmpty() || zdump.isEmpty()) GTEST_SKIP() << "zic or zdump is not installed";

  const QStringList sources{kSourceFolder + QLatin1Char('/') + TOlsonTZData::CompactFileName()};
  ASSERT_TRUE(QFile::exists(sources.first()));
  QTemporaryDir compiled;
  ASSERT_TRUE(compiled.isValid());
  RunTools(zic, {QStringList{QStringLiteral("-b"), QStringLiteral("fat"), QStringLiteral("-d"), compiled.path()} +
                 sources});

  TOlsonTZData data;
  data.LoadFromFolder(kSourceFolder);
  EXPECT_EQ(data.Problems(), QStringList());
  ASSERT_GT(data.ZoneCount(), 300);

  // zdump is slow per zone: four of them share the zones. It quotes the zone it prints (a blank in the
  // path as "\s"): zones given by name from TZDIR come back as they went.
  QList<QStringList> zdumpArguments(4);
  for (QStringList &args : zdumpArguments)
    args << QStringLiteral("-i") << QStringLiteral("-c") << QStringLiteral("%1,%2").arg(kFirstYear).arg(kLastYear + 1);
  for (int i = 0; i < data.ZoneCount(); ++i) zdumpArguments[i % 4].append(data.GetZone(i)->Name);
  QProcessEnvironment compiledZones = QProcessEnvironment::systemEnvironment();
  compiledZones.insert(QStringLiteral("TZDIR"), compiled.path());
  std::map<QString, std::vector<State>> zdumped;
  for (const QByteArray &output : RunTools(zdump, zdumpArguments, compiledZones)) zdumped.merge(ReadZdump(output));

  const int64_t first = QDateTime(QDate(kFirstYear, 1, 1), QTime(0, 0), Qt::UTC).toSecsSinceEpoch();
  const int64_t last = QDateTime(QDate(kLastYear, 12, 31), QTime(23, 59, 59), Qt::UTC).toSecsSinceEpoch();
  int checked = 0;
  for (int i = 0; i < data.ZoneCount(); ++i) {
    const TOlsonTZZone *zone = data.GetZone(i);
    const auto found = zdumped.find(zone->Name);
    ASSERT_NE(found, zdumped.end()) << qPrintable(zone->Name);
    const std::vector<State> &states = found->second;
    ASSERT_FALSE(states.empty()) << qPrintable(zone->Name);

    // A spread over the years and the hours around each transition.
    std::vector<int64_t> instants;
    for (int64_t t = first; t <= last; t += 29 * 86400 + 7 * 3600 + 13 * 60) instants.push_back(t);
    for (size_t s = 1; s < states.size(); ++s) {
      for (const int64_t delta : {-3600, -1, 0, 1, 3600}) instants.push_back(states[s].utc + delta);
    }
    int differences = 0;
    for (const int64_t t : instants) {
      if (t < first || t > last) continue;
      const State &expected = Expected(states, t);
      const double dateTime = TZCalendar::SecondsToDateTime(t);
      double standard = 0;
      ASSERT_TRUE(zone->GetUtcOffsetAtUtc(standard, dateTime));
      const double save = zone->DstSaveOrZeroAtUtc(dateTime);
      const int offset = static_cast<int>(std::llround((standard + save) * 86400));
      // A line whose negative daylight amounts were made positive is in daylight time when its total
      // offset differs from its new standard offset; zic marks the other side of the year.
      const TOlsonTZZoneItem *line = zone->ItemAtUtc(dateTime);
      ASSERT_NE(line, nullptr);
      const bool expectedDst = line->SaveShift != 0
                                   ? expected.offset != static_cast<int>(std::llround(line->GmtOffset * 86400))
                                   : expected.isDst;
      ++checked;
      if (offset != expected.offset || (save != 0) != expectedDst) {
        if (++differences <= 3) {
          ADD_FAILURE() << qPrintable(zone->Name) << " at "
                        << qPrintable(QDateTime::fromSecsSinceEpoch(t, Qt::UTC).toString(Qt::ISODate))
                        << ": offset " << offset << " dst " << (save != 0) << ", compiled " << expected.offset
                        << " dst " << expectedDst;
        }
      }
    }
  }
  EXPECT_GT(checked, 100000);
}

}  // namespace
}  // namespace quorvel
