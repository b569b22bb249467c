/*
 * Tests the reader of time-zone source text and the lookups on what it has read. Small databases
 * are written to a temporary folder by SourceFolder, loaded through LoadFromFolder and then asked
 * by zone name or through the zone found. Other tests load the database beside the program, which
 * must be in place before they run. Date-times are doubles that count days, and offsets and
 * savings are fractions of a day, hence the comparisons with a tolerance. Standard offset and
 * daylight saving are answered separately and add up to the distance from UTC. The tests at the
 * end check country codes and display names derived from a zone name alone.
 */
#include "geo/OlsonTZData.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <span>

#include "geo/OlsonTZTables.h"

namespace quorvel {
namespace {

// Offsets, savings and times of day share the unit of the date-times, one day, so they can be
// added to them directly.
constexpr double kHour = 1.0 / 24;
constexpr double kMinute = 1.0 / 1440;

// Gives a UTC moment as a day number with the time as its fraction. The epoch, 1970-01-01, has the
// value 25569, so 2010-07-01 12:00 is 14791.5 days after it and becomes 40360.5.
double Utc(int year, int month, int day, int hour = 0, int minute = 0) {
  return QDateTime(QDate(year, month, day), QTime(hour, minute), Qt::UTC).toSecsSinceEpoch() / 86400.0 + 25569;
}

// A database from source text written as the file "europe" of a temporary folder.
class SourceFolder {
 public:
  // The file is closed before loading so that the buffered text is on disk when LoadFromFolder
  // opens it. The check is an EXPECT because a fatal gtest assertion contains a return with a
  // value type that a constructor does not allow.
  explicit SourceFolder(const QByteArray &source) {
    QFile file(FDir.filePath(QStringLiteral("europe")));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(source);
    file.close();
    data.LoadFromFolder(FDir.path());
  }
  // Filled once by the constructor. Pointers that a test takes from it stay usable only while the
  // SourceFolder lives.
  TOlsonTZData data;

 private:
  QTemporaryDir FDir;
};

// Summer time from the last Sunday of March to the last Sunday of October, both changes at 1:00
// UTC. The text ends with a line break so that tests can append further lines to it. The fields
// are separated by tabs, with an extra blank before the time.
const QByteArray kEu =
    "Rule\tEU\t1981\tmax\t-\tMar\tlastSun\t 1:00u\t1:00\tS\n"
    "Rule\tEU\t1996\tmax\t-\tOct\tlastSun\t 1:00u\t0\t-\n";

// Fixes how each field of a Rule line is stored. "max" becomes the year 3000, "min" the year 0,
// and "only" repeats the first year. Sunday is weekday 7, and 0 means that the day is a plain
// date. "lastSun" is stored as day 100, a value no month reaches, and "Fri<=30" as day 30 with
// OnOrBefore set. A time without a suffix is wall clock; "u" and "s" select universal and standard
// time.
TEST(OlsonTZData, RuleLinesAreRead) {
  struct Case {
    const char *line;
    int from, to, month, day, weekday;
    bool before;
    double at;
    TOlsonTimeKind kind;
    double save;
  } cases[] = {
      {"Rule US 2007 max - Mar Sun>=8 2:00 1:00 D", 2007, 3000, 3, 8, 7, false, 2 * kHour, TOlsonTimeKind::Wall,
       kHour},
      {"Rule EU 1981 max - Mar lastSun 1:00u 1:00 S", 1981, 3000, 3, 100, 7, false, kHour,
       TOlsonTimeKind::Universal, kHour},
      {"Rule Z 2013 2023 - Mar Fri<=30 2:00 1:00 D", 2013, 2023, 3, 30, 5, true, 2 * kHour, TOlsonTimeKind::Wall,
       kHour},
      {"Rule Eire 1971 only - Oct 31 2:00u -1:00 -", 1971, 1971, 10, 31, 0, false, 2 * kHour,
       TOlsonTimeKind::Universal, -kHour},
      {"Rule X min 1900 - Apr 1 2 0:30 -", 0, 1900, 4, 1, 0, false, 2 * kHour, TOlsonTimeKind::Wall, 30 * kMinute},
      {"Rule X 1990 only - Apr 1 1u 0 -", 1990, 1990, 4, 1, 0, false, kHour, TOlsonTimeKind::Universal, 0},
      {"Rule X 1990 only - Apr 1 24:00 1:00 -", 1990, 1990, 4, 1, 0, false, 1.0, TOlsonTimeKind::Wall, kHour},
      {"Rule X 1990 only - Apr 1 2:00s 1:00 -  # a comment", 1990, 1990, 4, 1, 0, false, 2 * kHour,
       TOlsonTimeKind::Standard, kHour},
  };
  for (const Case &c : cases) {
    // Each line gets a database of its own, so the count of one rule and the empty problem list
    // speak for this line alone. The text has no final line break, so a last line without one must
    // be read too.
    SourceFolder folder(c.line);
    ASSERT_EQ(folder.data.RuleCount(), 1) << c.line;
    // The rule name is the second word of the line. It is looked up in lower case although the
    // text has capitals, so the lookup must ignore case.
    const QString name = QString::fromLatin1(c.line).section(QLatin1Char(' '), 1, 1);
    const TOlsonTZRuleItem &item = folder.data.FindRule(name.toLower())->Items.at(0);
    EXPECT_EQ(item.FromYear, c.from) << c.line;
    EXPECT_EQ(item.ToYear, c.to) << c.line;
    EXPECT_EQ(item.Month, c.month) << c.line;
    EXPECT_EQ(item.Day, c.day) << c.line;
    EXPECT_EQ(item.Weekday, c.weekday) << c.line;
    EXPECT_EQ(item.OnOrBefore, c.before) << c.line;
    EXPECT_NEAR(item.At, c.at, 1e-12) << c.line;
    EXPECT_EQ(item.AtKind, c.kind) << c.line;
    EXPECT_NEAR(item.Save, c.save, 1e-12) << c.line;
    EXPECT_TRUE(folder.data.Problems().isEmpty()) << c.line;
  }
}

// A Zone line followed by lines without a name forms one zone. Comment lines between them must
// neither end the zone nor count as items, which leaves four: the named line and three
// continuations.
TEST(OlsonTZData, ZoneLinesAndContinuations) {
  SourceFolder folder(kEu +
                      "Zone\tEurope/Berlin\t0:53:28 -\tLMT\t1893 Apr\n"
                      "\t\t\t1:00\tEU\tCE%sT\t1980\n"
                      "# a comment between the lines\n"
                      "\t\t\t# only a comment\n"
                      "  1:00 1:00 CEST 1981 Mar lastSun 2:00s # blanks instead of tabs\n"
                      "\t\t\t1:00\tEU\tCE%sT\n");
  const TOlsonTZZone *zone = folder.data.FindZone(QStringLiteral("Europe/Berlin"));
  ASSERT_NE(zone, nullptr);
  ASSERT_EQ(zone->Items.size(), 4u);
  // 0:53:28 is 53 * 60 + 28 = 3208 seconds, here divided by the seconds of a day.
  EXPECT_NEAR(zone->Items[0].GmtOffset, (53 * 60 + 28) / 86400.0, 1e-12);
  EXPECT_EQ(zone->Items[0].Rule, nullptr);
  // An UNTIL with only year and month means the first of that month at 0:00. Subtracting 2415019
  // from the Julian day gives the same scale as Utc(), since 1970-01-01 is 2440588 and so becomes
  // 25569. The value is the local time as written, with no offset taken off.
  EXPECT_NEAR(zone->Items[0].Until, QDate(1893, 4, 1).toJulianDay() - 2415019, 1e-9);
  // Compares addresses: the item refers to the rule held by the database, not to one of its own.
  // Only a rule with negative savings is replaced by a changed copy, as a later test shows.
  EXPECT_EQ(zone->Items[1].Rule, folder.data.FindRule(QStringLiteral("EU")));
  EXPECT_TRUE(zone->Items[2].HasFixedSave);
  EXPECT_NEAR(zone->Items[2].FixedSave, kHour, 1e-12);
  EXPECT_EQ(zone->Items[2].UntilKind, TOlsonTimeKind::Standard);
  // A line without UNTIL gets the largest date-time as its end, so it covers everything after the
  // line before it.
  EXPECT_EQ(zone->Items[3].Until, kLargestDateTime);
  // The source text holds no country, so these codes must have been derived from the zone name.
  EXPECT_EQ(zone->Alpha2, QStringLiteral("DE"));
  EXPECT_EQ(zone->Alpha3, QStringLiteral("DEU"));

  double save = 0;
  // the fixed saving of the third line: daylight time all year
  ASSERT_TRUE(zone->GetDstSaveAtUtc(save, Utc(1980, 7, 1)));
  EXPECT_NEAR(save, kHour, 1e-12);
  // January would be winter under the EU rule, so an hour here proves that the fixed saving is
  // used instead.
  ASSERT_TRUE(zone->GetDstSaveAtUtc(save, Utc(1980, 1, 15)));
  EXPECT_NEAR(save, kHour, 1e-12);
  // the first line has no rule
  EXPECT_FALSE(zone->GetDstSaveAtUtc(save, Utc(1890, 1, 1)));
  // the second line ends at 1980-01-01 00:00 local: not used for that moment itself
  EXPECT_EQ(zone->ItemAtUtc(Utc(1979, 12, 31, 22, 59)), &zone->Items[1]);
  // The line is 1:00 ahead of UTC and has no saving yet, as the EU rule starts in 1981. Local
  // midnight is therefore 23:00 UTC, and 22:59 UTC is still 23:59 on the old line.
  EXPECT_EQ(zone->ItemAtUtc(Utc(1979, 12, 31, 23, 0)), &zone->Items[2]);
}

// Both changes are given in UTC, so the zone's own offset must not move them. In 2010 the last
// Sundays are 28 March and 31 October, and each is checked one minute before 1:00 UTC and at 1:00
// itself.
TEST(OlsonTZData, EuropeanRulesOverTheYear) {
  SourceFolder folder(kEu + "Zone Test/Central 1:00 EU CE%sT\n");
  const TOlsonTZData &data = folder.data;
  struct Case {
    double utc;
    double save;
  } cases[] = {
      {Utc(2010, 7, 1, 12), kHour},
      {Utc(2010, 1, 15, 12), 0},
      {Utc(2010, 3, 28, 0, 59), 0},
      {Utc(2010, 3, 28, 1, 0), kHour},
      {Utc(2010, 10, 31, 0, 59), kHour},
      {Utc(2010, 10, 31, 1, 0), 0},
      {Utc(2150, 7, 1), kHour},  // past the prepared table
      {Utc(2150, 12, 1), 0},
  };
  for (const Case &c : cases) {
    double offset = 0;
    // Starts at a value that no case expects, so a winter answer of 0 must have been written by
    // the call.
    double save = -1;
    // The offset stays at one hour in summer as well, because it leaves the saving out. The name
    // is in lower case here and in its written case below; both must find the zone.
    ASSERT_TRUE(data.GetUtcOffsetAtUtc(QStringLiteral("test/central"), offset, c.utc));
    EXPECT_NEAR(offset, kHour, 1e-12);
    ASSERT_TRUE(data.GetDstSaveAtUtc(QStringLiteral("Test/Central"), save, c.utc));
    EXPECT_NEAR(save, c.save, 1e-12) << QDateTime::fromSecsSinceEpoch(qint64((c.utc - 25569) * 86400), Qt::UTC)
                                            .toString(Qt::ISODate)
                                            .toStdString();
  }
  double value = 0;
  // An unknown zone is reported by a false result, for the offset and for the saving.
  EXPECT_FALSE(data.GetUtcOffset(QStringLiteral("Test/Unknown"), value, Utc(2010, 1, 1)));
  EXPECT_FALSE(data.GetDstSave(QStringLiteral("Test/Unknown"), value, Utc(2010, 1, 1)));
}

// The UTC moment of a wall-clock change depends on the saving in force just before it. These rules
// also need the saving of the previous year's last change and times of 24 hours and more, which
// run into the next day.
TEST(OlsonTZData, WallClockRulesWithDaysPastTheMonthAndMidnight) {
  SourceFolder folder(
      "Rule S 2000 max - Oct Sun>=1 2:00 1:00 D\n"
      "Rule S 2000 max - Apr Sun>=1 3:00 0 S\n"
      "Zone Test/South 10:00 S AE%sT\n"
      "Rule M 2000 max - Mar Sat<=30 24:00 1:00 D\n"
      "Rule M 2000 max - Oct lastSat 25:00 0 S\n"
      "Zone Test/Midnight 2:00 M EE%sT\n");
  const TOlsonTZData &data = folder.data;
  double save = 0;
  // southern: January lies in the period that began the October before
  ASSERT_TRUE(data.GetDstSaveAtUtc(QStringLiteral("Test/South"), save, Utc(2011, 1, 15)));
  EXPECT_NEAR(save, kHour, 1e-12);
  // After the April change the saving is back to zero until October.
  ASSERT_TRUE(data.GetDstSaveAtUtc(QStringLiteral("Test/South"), save, Utc(2011, 6, 15)));
  EXPECT_NEAR(save, 0, 1e-12);
  // 2011-04-03 3:00 daylight time is 16:00 UTC the day before
  EXPECT_NEAR(data.FindZone(QStringLiteral("Test/South"))->DstSaveOrZeroAtUtc(Utc(2011, 4, 2, 15, 59)), kHour, 1e-12);
  // 3:00 is read at 10:00 + 1:00 = 11 hours ahead of UTC. With the standard offset alone the
  // change would come out at 17:00 UTC, an hour late.
  EXPECT_NEAR(data.FindZone(QStringLiteral("Test/South"))->DstSaveOrZeroAtUtc(Utc(2011, 4, 2, 16, 0)), 0, 1e-12);

  // Sat<=30 in March 2013 is the 30th; 24:00 local (+2:00) is 22:00 UTC that day
  const TOlsonTZZone *midnight = data.FindZone(QStringLiteral("Test/Midnight"));
  // The time is added to the chosen Saturday as a number of hours, so 24:00 on the 30th is 0:00 on
  // the 31st.
  EXPECT_NEAR(midnight->DstSaveOrZeroAtUtc(Utc(2013, 3, 30, 21, 59)), 0, 1e-12);
  EXPECT_NEAR(midnight->DstSaveOrZeroAtUtc(Utc(2013, 3, 30, 22, 0)), kHour, 1e-12);
  // lastSat of October 2013 is the 26th; 25:00 daylight time (+3:00) is 22:00 UTC that day
  EXPECT_NEAR(midnight->DstSaveOrZeroAtUtc(Utc(2013, 10, 26, 21, 59)), kHour, 1e-12);
  // The Saturday is chosen first and the 25 hours are added after it: 1:00 on the 27th, less three
  // hours, is 22:00 UTC on the 26th.
  EXPECT_NEAR(midnight->DstSaveOrZeroAtUtc(Utc(2013, 10, 26, 22, 0)), 0, 1e-12);
}

// Other names must lead to the very same zone object, which is why pointers are compared. A Link
// whose target is absent adds no name and is not counted as a problem. Words after "#" are not
// taken as names.
TEST(OlsonTZData, LinksAndAliases) {
  SourceFolder folder(
      "Zone Asia/Kolkata 5:30 - IST\n"
      "Zone Etc/UTC 0 - UTC\n"
      "Link Asia/Kolkata Asia/Calcutta2\n"
      "Link Etc/UTC UTC\n"
      "Link Asia/Nowhere Asia/Lost\n"
      "Link Asia/Kolkata Asia/Bombay #= comment words\n");
  const TOlsonTZData &data = folder.data;
  const TOlsonTZZone *kolkata = data.FindZone(QStringLiteral("Asia/Kolkata"));
  ASSERT_NE(kolkata, nullptr);
  // The text has no such name, so this one comes from aliases that the program itself knows.
  EXPECT_EQ(data.FindZone(QStringLiteral("asia/calcutta")), kolkata);
  EXPECT_EQ(data.FindZone(QStringLiteral("Asia/Calcutta2")), kolkata);
  EXPECT_EQ(data.FindZone(QStringLiteral("Asia/Bombay")), kolkata);
  EXPECT_EQ(data.FindZone(QStringLiteral("comment")), nullptr);
  EXPECT_EQ(data.FindZone(QStringLiteral("utc")), data.FindZone(QStringLiteral("Etc/UTC")));
  EXPECT_EQ(data.FindZone(QStringLiteral("Asia/Lost")), nullptr);
  EXPECT_TRUE(data.Problems().isEmpty()) << data.Problems().join(QLatin1Char('\n')).toStdString();
}

// A faulty line costs one entry in Problems() and does not stop the reading. The seven are the
// month Foo, the Rule cut short, the Zone without a format, the UNTIL that is no time, the second
// Test/Good, the gibberish and the rule name that does not exist. The continuation with EET is not
// among them.
TEST(OlsonTZData, UnreadableLinesAreSkippedAndTheRestLoads) {
  SourceFolder folder(kEu +
                      "Rule EU 1990 only - Foo 1 1:00 1:00 S\n"
                      "Rule EU 1990\n"
                      "Zone Test/Bad 1:00 EU\n"
                      "Zone Test/Good 1:00 EU CE%sT 1990 Feb 31 25:99\n"
                      "\t\t2:00 - EET\n"
                      "Zone Test/Good 3:00 - XXX\n"
                      "Gibberish line\n"
                      "Zone Test/Other 1:00 NoSuchRule CET\n");
  const TOlsonTZData &data = folder.data;
  EXPECT_EQ(data.Problems().size(), 7) << data.Problems().join(QLatin1Char('\n')).toStdString();
  // Only the two lines of kEu remain; neither faulty EU line has left a half-filled item behind.
  EXPECT_EQ(data.FindRule(QStringLiteral("EU"))->Items.size(), 2u);
  EXPECT_EQ(data.FindZone(QStringLiteral("Test/Bad")), nullptr);
  const TOlsonTZZone *good = data.FindZone(QStringLiteral("Test/Good"));
  ASSERT_NE(good, nullptr);
  ASSERT_EQ(good->Items.size(), 1u);  // the first line's UNTIL is no time: only the continuation stays
  // Two hours come from the continuation, so the later line with the same zone name and 3:00 has
  // not replaced it.
  EXPECT_NEAR(good->UtcOffsetOrZero(Utc(2000, 1, 1)), 2 * kHour, 1e-12);
  double save = 0;
  EXPECT_FALSE(data.GetDstSave(QStringLiteral("Test/Other"), save, Utc(2000, 1, 1)));
}

// The smaller offset comes first, thus -5:00 before 1:00. Equal offsets are ordered by name
// without regard to case: plain character order would put "Test/C" before "Test/a".
TEST(OlsonTZData, ZonesAreSortedByOffsetThenName) {
  SourceFolder folder(
      "Zone Test/b 1:00 - B\n"
      "Zone Test/C 1:00 - C\n"
      "Zone Test/West -5:00 - W\n"
      "Zone Test/a 1:00 - A\n");
  const TOlsonTZData &data = folder.data;
  ASSERT_EQ(data.ZoneCount(), 4);
  QStringList names;
  for (int i = 0; i < data.ZoneCount(); ++i) names.append(data.GetZone(i)->Name);
  EXPECT_EQ(names, QStringList({"Test/West", "Test/a", "Test/b", "Test/C"}));
  // Valid indexes run from 0 to ZoneCount() - 1; others give a null pointer.
  EXPECT_EQ(data.GetZone(4), nullptr);
  EXPECT_EQ(data.GetZone(-1), nullptr);
}

// One item is made for each zone, in the order of the zone list. DateCount is the number of dates
// asked and DstCount how many of them have daylight time: of January and July only July, so 1 of
// 2. DstSave holds the amount found, or zero if there was none.
TEST(OlsonTZData, FillSimpleItems) {
  SourceFolder folder(kEu + "Zone Test/Central 1:00 EU CE%sT\nZone Test/Plain 3:00 - XYZ\n");
  QList<TOlsonTZSimpleItem> items;
  folder.data.FillSimpleItems({Utc(2010, 1, 1), Utc(2010, 7, 1)}, true, items);
  ASSERT_EQ(items.size(), 2);
  EXPECT_EQ(items[0].Name, QStringLiteral("Test/Central"));
  EXPECT_NEAR(items[0].UtcOffset, kHour, 1e-12);
  EXPECT_EQ(items[0].DateCount, 2);
  EXPECT_EQ(items[0].DstCount, 1);
  EXPECT_NEAR(items[0].DstSave, kHour, 1e-12);
  EXPECT_EQ(items[1].DstCount, 0);
  EXPECT_EQ(items[1].DstSave, 0);

  // Emptied so that items[0] below can only come from the second call. With the flag false, even a
  // July date counts no daylight time.
  items.clear();
  folder.data.FillSimpleItems({Utc(2010, 7, 1)}, false, items);
  EXPECT_EQ(items[0].DstCount, 0);
  EXPECT_EQ(items[0].DstSave, 0);
}

// An old name must lead to the zone under its present name, and a name with two slashes must be
// found whatever its case.
TEST(OlsonTZData, SystemDatabaseBesideTheProgramLoadsCleanly) {
  TOlsonTZData data;
  data.LoadFromFolder(QStringLiteral(QUORVEL_BIN_DIR "/tzdata"));
  EXPECT_TRUE(data.Problems().isEmpty()) << data.Problems().join(QLatin1Char('\n')).toStdString();
  const TOlsonTZZone *kolkata = data.FindZone(QStringLiteral("Asia/Calcutta"));
  ASSERT_NE(kolkata, nullptr);
  EXPECT_EQ(kolkata->Name, QStringLiteral("Asia/Kolkata"));
  EXPECT_EQ(data.FindZone(QStringLiteral("america/indiana/knox"))->Name, QStringLiteral("America/Indiana/Knox"));
}

// The database beside the program, loaded once for the tables below.
const TOlsonTZData &SystemDatabase() {
  // Loaded at the first call and kept until the program ends, so zone pointers taken from it stay
  // valid in every test. It is const because the tests share it.
  static const TOlsonTZData data = [] {
    TOlsonTZData loaded;
    loaded.LoadFromFolder(QStringLiteral(QUORVEL_BIN_DIR "/tzdata"));
    return loaded;
  }();
  return data;
}

// Standard offset and saving are kept apart: New York in summer is -5 and 1, not -4.
struct ZoneCase {
  const char *zone;
  double dateTime;  // wall clock of the zone, or UTC
  double standard;  // hours
  double save;      // hours
};

// The flag selects which pair of methods is asked, the one for wall-clock times or the one for
// UTC. The function returns void because ASSERT_ macros need that; a failed one leaves only this
// function, skipping the remaining cases.
void ExpectStates(std::span<const ZoneCase> cases, bool local) {
  for (const ZoneCase &c : cases) {
    const TOlsonTZZone *zone = SystemDatabase().FindZone(QString::fromLatin1(c.zone));
    ASSERT_NE(zone, nullptr) << c.zone;
    // Rounded to whole milliseconds, since a minute such as 1:59 is not exact as a fraction of a
    // day, and cutting off could show 1:58 in the message.
    const QString when = QDateTime::fromMSecsSinceEpoch(std::llround((c.dateTime - 25569) * 86400000), Qt::UTC)
                             .toString(QStringLiteral("yyyy-MM-dd hh:mm"));
    double standard = 0;
    double save = 0;
    ASSERT_TRUE(local ? zone->GetUtcOffset(standard, c.dateTime) : zone->GetUtcOffsetAtUtc(standard, c.dateTime));
    ASSERT_TRUE(local ? zone->GetDstSave(save, c.dateTime) : zone->GetDstSaveAtUtc(save, c.dateTime));
    // The tolerance of 1e-9 day is under a tenth of a millisecond, enough for rounding and far
    // below any real difference.
    EXPECT_NEAR(standard, c.standard * kHour, 1e-9) << c.zone << " " << when.toStdString();
    EXPECT_NEAR(save, c.save * kHour, 1e-9) << c.zone << " " << when.toStdString();
  }
}

// Wall-clock times written as date-times without a zone.
double Local(int year, int month, int day, int hour, int minute) { return Utc(year, month, day, hour, minute); }

// A local time near a change can be skipped or can occur twice, and the lookup must still give one
// answer: the offset after the change for a skipped time, the first reading for a repeated one.
// The cases lie on both sides of such hours.
TEST(OlsonTZData, WallClockTimesAroundTransitions) {
  const ZoneCase cases[] = {
      // New York: 2:00 becomes 3:00 on 2010-03-14, 2:00 becomes 1:00 on 2010-11-07.
      {"America/New_York", Local(2010, 3, 14, 1, 59), -5, 0},
      {"America/New_York", Local(2010, 3, 14, 2, 30), -5, 1},  // skipped: the new offset
      {"America/New_York", Local(2010, 3, 14, 3, 30), -5, 1},
      {"America/New_York", Local(2010, 11, 7, 0, 59), -5, 1},
      {"America/New_York", Local(2010, 11, 7, 1, 30), -5, 1},  // repeated: the daylight reading
      {"America/New_York", Local(2010, 11, 7, 2, 0), -5, 0},
      // Dublin: winter is standard time, summer daylight time.
      {"Europe/Dublin", Local(2010, 1, 15, 12, 0), 0, 0},
      {"Europe/Dublin", Local(2010, 7, 15, 12, 0), 0, 1},
      {"Europe/Dublin", Local(2010, 3, 28, 0, 59), 0, 0},
      {"Europe/Dublin", Local(2010, 3, 28, 1, 30), 0, 1},
      {"Europe/Dublin", Local(2010, 10, 31, 1, 30), 0, 1},
      {"Europe/Dublin", Local(2010, 10, 31, 2, 0), 0, 0},
      // Lord Howe: half an hour; 2:00 becomes 1:30 on 2010-04-04, 2:00 becomes 2:30 on 2010-10-03.
      {"Australia/Lord_Howe", Local(2010, 4, 4, 1, 45), 10.5, 0.5},
      {"Australia/Lord_Howe", Local(2010, 4, 4, 2, 0), 10.5, 0},
      {"Australia/Lord_Howe", Local(2010, 10, 3, 1, 59), 10.5, 0},
      {"Australia/Lord_Howe", Local(2010, 10, 3, 2, 15), 10.5, 0.5},
      // Casablanca: +01 all year but Ramadan (+00); 3:00 becomes 2:00 on 2019-05-05, 2:00 becomes 3:00
      // on 2019-06-09.
      {"Africa/Casablanca", Local(2019, 1, 15, 12, 0), 0, 1},
      {"Africa/Casablanca", Local(2019, 5, 5, 2, 30), 0, 1},
      {"Africa/Casablanca", Local(2019, 5, 5, 3, 0), 0, 0},
      {"Africa/Casablanca", Local(2019, 6, 9, 2, 30), 0, 1},
      {"Africa/Casablanca", Local(2019, 6, 9, 1, 59), 0, 0},
  };
  ExpectStates(cases, true);
}

// A UTC moment is neither skipped nor repeated, so each change is one sharp limit. New York starts
// at 2:00 + 5 = 7:00 UTC and ends at 2:00 + 4 = 6:00 UTC, because the summer offset still holds
// until the end. Lord Howe starts at 2:00 - 10:30, which is 15:30 UTC the day before.
TEST(OlsonTZData, UtcTimesAroundTransitions) {
  const ZoneCase cases[] = {
      {"America/New_York", Utc(2010, 3, 14, 3, 30), -5, 0},
      {"America/New_York", Utc(2010, 3, 14, 6, 59), -5, 0},
      {"America/New_York", Utc(2010, 3, 14, 7, 0), -5, 1},
      {"America/New_York", Utc(2010, 11, 7, 5, 59), -5, 1},
      {"America/New_York", Utc(2010, 11, 7, 6, 0), -5, 0},
      {"Europe/Dublin", Utc(2010, 3, 28, 0, 59), 0, 0},
      {"Europe/Dublin", Utc(2010, 3, 28, 1, 0), 0, 1},
      {"Europe/Dublin", Utc(2010, 10, 31, 0, 59), 0, 1},
      {"Europe/Dublin", Utc(2010, 10, 31, 1, 0), 0, 0},
      {"Australia/Lord_Howe", Utc(2010, 4, 3, 14, 59), 10.5, 0.5},
      {"Australia/Lord_Howe", Utc(2010, 4, 3, 15, 0), 10.5, 0},
      {"Australia/Lord_Howe", Utc(2010, 10, 2, 15, 29), 10.5, 0},
      {"Australia/Lord_Howe", Utc(2010, 10, 2, 15, 30), 10.5, 0.5},
      {"Africa/Casablanca", Utc(2019, 5, 5, 1, 59), 0, 1},
      {"Africa/Casablanca", Utc(2019, 5, 5, 2, 0), 0, 0},
  };
  ExpectStates(cases, false);
}

// Keywords, months and weekdays may be shortened: "R" for Rule, "ma" for max, "o" for only, "O"
// for October. Times may drop their minutes, as in "17u", and seconds may have one digit.
TEST(OlsonTZData, CompactFileIsReadAsTheCompilerReadsIt) {
  QTemporaryDir dir;
  QFile file(dir.filePath(TOlsonTZData::CompactFileName()));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(
      "# version test\n"
      "R u 1967 2006 - O lastSu 2 0 S\n"
      "R u 1987 2006 - Ap Su>=1 2 1 D\n"
      "R u 2007 ma - Mar Su>=8 2 1 D\n"
      "R u 2007 ma - N Su>=1 2 0 S\n"
      "R x 1990 o - Ja 1 0 0 -\n"
      "Z America/New_York -4:56:2 - LMT 1883 N 18 17u\n"
      "-5 u E%sT\n"
      "Z Europe/Brussels 1 - CET\n"
      "L Europe/Brussels CET\n"
      "L America/New_York US/Eastern\n");
  file.close();
  // Region files beside the compact file are not read a second time.
  QFile region(dir.filePath(QStringLiteral("europe")));
  ASSERT_TRUE(region.open(QIODevice::WriteOnly));
  // Contradicts the compact file on purpose. If it were read, Brussels would appear a second time,
  // which is reported as a problem, or would have two hours.
  region.write("Zone Europe/Brussels 2:00 - XYZ\n");
  region.close();

  TOlsonTZData data;
  data.LoadFromFolder(dir.path());
  EXPECT_TRUE(data.Problems().isEmpty()) << data.Problems().join(QLatin1Char('\n')).toStdString();
  // Links are not counted: two zones and two links make 2.
  EXPECT_EQ(data.ZoneCount(), 2);
  const TOlsonTZRule *rule = data.FindRule(QStringLiteral("u"));
  ASSERT_NE(rule, nullptr);
  ASSERT_EQ(rule->Items.size(), 4u);
  EXPECT_EQ(rule->Items[0].Month, 10);
  EXPECT_EQ(rule->Items[0].Day, 100);
  EXPECT_EQ(rule->Items[1].Weekday, 7);
  EXPECT_EQ(rule->Items[2].ToYear, 3000);
  EXPECT_EQ(rule->Items[3].Month, 11);
  EXPECT_EQ(data.FindRule(QStringLiteral("x"))->Items[0].ToYear, 1990);

  const TOlsonTZZone *newYork = data.FindZone(QStringLiteral("US/Eastern"));
  ASSERT_NE(newYork, nullptr);
  EXPECT_EQ(newYork->Name, QStringLiteral("America/New_York"));
  EXPECT_NEAR(newYork->DstSaveOrZero(Local(2010, 3, 14, 3, 30)), kHour, 1e-12);
  // The 2007 rule would already have daylight time by then, but 2005 still follows the line for
  // 1987 to 2006, whose first Sunday in April is the 3rd.
  EXPECT_NEAR(newYork->DstSaveOrZero(Local(2005, 3, 31, 12, 0)), 0, 1e-12);
  // A link name without "/" answers for its target.
  const TOlsonTZZone *cet = data.FindZone(QStringLiteral("cet"));
  ASSERT_NE(cet, nullptr);
  EXPECT_EQ(cet->Name, QStringLiteral("Europe/Brussels"));
  EXPECT_NEAR(cet->UtcOffsetOrZero(Local(2010, 1, 1, 0, 0)), kHour, 1e-12);
}

// A line whose rule has negative savings is moved by the lowest one. With 1:00 and -1:00 the
// offset becomes 1:00 - 1:00 = 0, and the shift is taken off each saving: winter -1:00 becomes 0,
// summer 0 becomes 1:00. Their sum, the distance from UTC, stays as it was.
TEST(OlsonTZData, NegativeDaylightAmountsBecomeAPositiveSummerAmount) {
  SourceFolder folder(
      "Rule Eire 1971 only - Oct 31 2:00u -1:00 -\n"
      "Rule Eire 1972 max - Mar lastSun 1:00u 0 -\n"
      "Rule Eire 1972 max - Oct lastSun 1:00u -1:00 -\n"
      "Zone Test/Dublin 0 - GMT 1968 Oct 27\n"
      "\t1:00 Eire IST/GMT\n"
      "Zone Test/Fixed 1:00 -1:00 GMT\n");
  const TOlsonTZData &data = folder.data;
  EXPECT_TRUE(data.Problems().isEmpty()) << data.Problems().join(QLatin1Char('\n')).toStdString();
  const TOlsonTZZone *dublin = data.FindZone(QStringLiteral("Test/Dublin"));
  ASSERT_NE(dublin, nullptr);
  EXPECT_NEAR(dublin->Items[1].GmtOffset, 0, 1e-12);
  EXPECT_NEAR(dublin->Items[1].SaveShift, -kHour, 1e-12);
  EXPECT_NEAR(dublin->Items[0].SaveShift, 0, 1e-12);
  // The named rule keeps what the file says; only the zone's own copy changed.
  EXPECT_NEAR(data.FindRule(QStringLiteral("Eire"))->Items[0].Save, -kHour, 1e-12);
  // In 1965 the first line holds, without a rule. On 1970-01-01 the second line holds, but the
  // rule's first change comes in 1971; the saving of 0 before it must be shifted to one hour as
  // well.
  const struct {
    double local;
    double standard, save;
  } cases[] = {
      {Local(1965, 1, 1, 12, 0), 0, 0},  {Local(1970, 1, 1, 12, 0), 0, kHour},
      {Local(2010, 1, 15, 12, 0), 0, 0}, {Local(2010, 7, 15, 12, 0), 0, kHour},
  };
  for (const auto &c : cases) {
    EXPECT_NEAR(dublin->UtcOffsetOrZero(c.local), c.standard, 1e-12);
    EXPECT_NEAR(dublin->DstSaveOrZero(c.local), c.save, 1e-12);
  }
  const TOlsonTZZone *fixed = data.FindZone(QStringLiteral("Test/Fixed"));
  ASSERT_NE(fixed, nullptr);
  // A fixed negative saving is folded into the offset, 1:00 - 1:00 = 0, leaving no saving.
  EXPECT_NEAR(fixed->UtcOffsetOrZero(Local(2000, 1, 1, 0, 0)), 0, 1e-12);
  EXPECT_NEAR(fixed->DstSaveOrZero(Local(2000, 1, 1, 0, 0)), 0, 1e-12);
}

// The list must use the shifted values too: offset 0, with only the July date counted as daylight
// time.
TEST(OlsonTZData, DublinInZoneListsIsUtcInWinterWithSummerTime) {
  QList<TOlsonTZSimpleItem> items;
  SystemDatabase().FillSimpleItems({Local(2020, 1, 15, 12, 0), Local(2020, 7, 15, 12, 0)}, true, items);
  const auto dublin = std::find_if(items.begin(), items.end(),
                                   [](const TOlsonTZSimpleItem &item) { return item.Name == "Europe/Dublin"; });
  ASSERT_NE(dublin, items.end());
  EXPECT_NEAR(dublin->UtcOffset, 0, 1e-12);
  EXPECT_EQ(dublin->DstCount, 1);
  EXPECT_NEAR(dublin->DstSave, kHour, 1e-12);
}

// The name is matched exactly, so a lower-case one finds nothing. India is found under
// Asia/Calcutta and not under Asia/Kolkata. Names without an entry give two empty strings.
TEST(OlsonTZTables, ZoneCountryCodes) {
  struct Case {
    const char *zone, *alpha2, *alpha3;
  } cases[] = {
      {"Europe/Berlin", "DE", "DEU"},    {"America/Indiana/Knox", "US", "USA"},
      {"Asia/Kolkata", "", ""},          {"Asia/Calcutta", "IN", "IND"},
      {"europe/berlin", "", ""},         {"EST5EDT", "", ""},
      {"America/Curacao", "AN", "ANT"},
  };
  for (const Case &c : cases) {
    // Starts as "?" to prove that a miss clears the strings rather than leaving them alone.
    QString alpha2 = QStringLiteral("?");
    QString alpha3 = QStringLiteral("?");
    ZoneCountryCodes(QString::fromLatin1(c.zone), alpha2, alpha3);
    EXPECT_EQ(alpha2, QString::fromLatin1(c.alpha2)) << c.zone;
    EXPECT_EQ(alpha3, QString::fromLatin1(c.alpha3)) << c.zone;
  }
}

// The last slash separates region and city, so America/Indiana/Knox gives "America/Indiana" and
// "Knox". Underscores become blanks, "St" gets a full stop, and each word of the city starts with
// a capital, also after a hyphen. A name without a slash is its own region, with "-" as the city.
TEST(OlsonTZTables, DisplayNames) {
  struct Case {
    const char *zone, *region, *city;
  } cases[] = {
      {"Europe/Berlin", "Europe", "Berlin"},
      {"America/Indiana/Knox", "America/Indiana", "Knox"},
      {"America/Argentina/Buenos_Aires", "America/Argentina", "Buenos Aires"},
      {"America/North_Dakota/New_Salem", "America/North Dakota", "New Salem"},
      {"America/St_Johns", "America", "St. Johns"},
      {"Africa/Dar_es_Salaam", "Africa", "Dar Es Salaam"},
      {"America/Port-au-Prince", "America", "Port-Au-Prince"},
      {"America/Port_of_Spain", "America", "Port Of Spain"},
      {"Asia/Kolkata", "Asia", "Kolkata"},
      {"Asia/Calcutta", "Asia", "Calcutta"},
      {"EST5EDT", "EST5EDT", "-"},
      // a zone newer than any list of names still gets names
      {"America/Ciudad_Juarez", "America", "Ciudad Juarez"},
  };
  for (const Case &c : cases) {
    QString region;
    QString city;
    GetTimeZoneDisplayNames(QString::fromLatin1(c.zone), region, city);
    EXPECT_EQ(region, QString::fromLatin1(c.region)) << c.zone;
    EXPECT_EQ(city, QString::fromLatin1(c.city)) << c.zone;
  }
}

}  // namespace
}  // namespace quorvel
