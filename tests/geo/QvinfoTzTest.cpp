// qvinfo tz against the database laid beside the program.
#include "../support/ChildRun.h"
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

// What one run of the program left behind: its exit code, the non-empty lines of its output and
// the raw error text.
struct Result {
  int exitCode;
  QList<QByteArray> lines;
  QByteArray errors;
};

// Runs qvinfo with "tz" put before the given arguments. With no arguments the queries are passed
// as standard input instead.
Result RunTz(const QStringList &args, const QByteArray &input = {}) {
  quorvel::test::TChildSetup setup;
  setup.Input = input;
  const quorvel::test::TChildRun run =
      quorvel::test::RunChild(QStringLiteral(QUORVEL_BIN_DIR "/qvinfo"), QStringList{QStringLiteral("tz")} + args, setup);
  run.ExitedOrEndTest();
  QList<QByteArray> lines = run.Output().split('\n');
  // Splitting at line breaks leaves an empty piece after the last one. Without it, the number of
  // lines is the number of answers.
  lines.removeAll(QByteArray());
  return {static_cast<int>(run.Result.ExitCode), lines, run.Result.Errors};
}

// Text that is not JSON gives an empty object, so the comparison fails instead of the program.
QJsonObject Json(const QByteArray &line) { return QJsonDocument::fromJson(line).object(); }

TEST(QvinfoTz, OneQueryFromTheArguments) {
  const Result result = RunTz({QStringLiteral("asia/calcutta"), QStringLiteral("2000-01-01T00:00:00Z")});
  EXPECT_EQ(result.exitCode, 0);
  ASSERT_EQ(result.lines.size(), 1);
  // The whole object is compared, so an extra key would fail too. The zone is answered under its
  // present name, and 5:30 is 330 minutes.
  EXPECT_EQ(Json(result.lines[0]),
            QJsonObject({{"zone", "Asia/Kolkata"}, {"utc_offset_minutes", 330}, {"dst_minutes", 0}}));
}

// Two of the five queries are bad, an unknown zone and a time without "T" and "Z". They must not
// stop the later ones, yet the exit code has to show them. The offset here includes the saving:
// Berlin in July is 60 + 60 = 120, New York at the moment of its change -300 + 60 = -240.
TEST(QvinfoTz, QueriesFromStandardInputAnswerInOrderAndReportBadLines) {
  const Result result = RunTz({}, "Europe/Berlin 2010-07-01T12:00:00Z\n"
                                  "No/Such_Zone 2010-07-01T12:00:00Z\n"
                                  "Europe/Dublin 2020-01-01T00:00:00Z\n"
                                  "Europe/Berlin 2010-07-01 12:00\n"
                                  "America/New_York 2026-03-08T07:00:00Z\n");
  EXPECT_NE(result.exitCode, 0);
  ASSERT_EQ(result.lines.size(), 3);
  EXPECT_EQ(Json(result.lines[0]),
            QJsonObject({{"zone", "Europe/Berlin"}, {"utc_offset_minutes", 120}, {"dst_minutes", 60}}));
  EXPECT_EQ(Json(result.lines[1]),
            QJsonObject({{"zone", "Europe/Dublin"}, {"utc_offset_minutes", 0}, {"dst_minutes", 0}}));
  EXPECT_EQ(Json(result.lines[2]),
            QJsonObject({{"zone", "America/New_York"}, {"utc_offset_minutes", -240}, {"dst_minutes", 60}}));
  EXPECT_TRUE(result.errors.contains("No/Such_Zone"));
  EXPECT_TRUE(result.errors.contains("2010-07-01 12:00"));
}

TEST(QvinfoTz, LocalAndUtcFormsAndZoneIdsWithoutASlash) {
  // The first two cases use the same digits: 3:30 is after the change as local time, but as UTC
  // still the evening before in New York. Dublin's 1:30 occurs twice and takes the daylight
  // reading.
  struct Case {
    QStringList args;
    int offset, dst;
  } cases[] = {
      {{"--local", "America/New_York", "2010-03-14T03:30:00"}, -240, 60},
      {{"America/New_York", "2010-03-14T03:30:00Z"}, -300, 0},
      {{"--local", "Europe/Dublin", "2010-10-31T01:30:00"}, 60, 60},
      {{"CET", "2010-07-01T12:00:00Z"}, 120, 60},
      {{"EST5EDT", "2010-01-01T12:00:00Z"}, -300, 0},
  };
  for (const Case &c : cases) {
    const Result result = RunTz(c.args);
    EXPECT_EQ(result.exitCode, 0) << c.args.join(' ').toStdString() << result.errors.toStdString();
    ASSERT_EQ(result.lines.size(), 1) << c.args.join(' ').toStdString();
    const QJsonObject json = Json(result.lines[0]);
    EXPECT_EQ(json["utc_offset_minutes"].toInt(), c.offset) << c.args.join(' ').toStdString();
    EXPECT_EQ(json["dst_minutes"].toInt(), c.dst) << c.args.join(' ').toStdString();
  }
  // A local time must not carry the "Z" of UTC; the message has to name the form expected.
  const Result wrongForm = RunTz({"--local", "Europe/Berlin", "2010-07-01T12:00:00Z"});
  EXPECT_NE(wrongForm.exitCode, 0);
  EXPECT_TRUE(wrongForm.errors.contains("YYYY-MM-DDTHH:MM:SS"));
}

}  // namespace
