/*
 * Checks the logic behind the time zone question without a window: the texts, the zone chosen at
 * the start, the offset for a date and when OK is allowed. A TTimeZoneSelection is built from
 * settings, zone data and dates; SetUseSystem switches the source GetOffset reads, and Accept
 * writes the choice to the settings. The fixture sets the system zone to Berlin before each of its
 * tests.
 */
#include "locations/TimeZoneSelection.h"

#include "geo/OlsonTZData.h"

#include <gtest/gtest.h>

#include <QDate>

#include <cstdlib>
#include <ctime>

using namespace quorvel;

namespace {

// Days since 30 December 1899 with the time as a fraction, noon by default; 6 hours would add
// 0.25.
double At(int year, int month, int day, int hours = 12) {
  return QDate(1899, 12, 30).daysTo(QDate(year, month, day)) + hours / 24.0;
}

// Loaded on first use and then shared, so the folder is read once per run.
const TOlsonTZData &Data() {
  static TOlsonTZData data = [] {
    TOlsonTZData loaded;
    loaded.LoadFromFolder(QStringLiteral(QUORVEL_BIN_DIR "/tzdata"));
    return loaded;
  }();
  return data;
}

class TimeZoneQuestion : public testing::Test {
 protected:
  void SetUp() override {
    setenv("TZ", "Europe/Berlin", 1);
    tzset();
  }
  // Later tests in this process then see UTC and not a zone set here.
  void TearDown() override {
    setenv("TZ", "UTC", 1);
    tzset();
  }
  TTimeZoneSelectionSettings settings;
  const double now = At(2024, 1, 15);
};

TEST_F(TimeZoneQuestion, DescribesTheSystemZoneAtTheImagesDates) {
  // Winter and summer give both names and both offsets; unset dates add nothing.
  const TTimeZoneSelection both(settings, Data(), {"/p/a.jpg", "/p/b.jpg"}, {At(2010, 1, 15), 0, At(2010, 7, 1)}, now);
  const QString caption = both.SystemCaption();
  EXPECT_TRUE(caption.startsWith("Use System Setting (")) << caption.toStdString();
  EXPECT_TRUE(caption.endsWith(" (+1:00, +2:00))")) << caption.toStdString();
  EXPECT_EQ(caption.count(", "), 2);  // two names, two offsets
  EXPECT_TRUE(both.InfoText().startsWith("Some of your images contain"));

  // Zeros count as no date, so the brackets stay empty. With a single image the text names it,
  // without its folder.
  const TTimeZoneSelection none(settings, Data(), {"/p/a.jpg"}, {0, 0}, now);
  EXPECT_EQ(none.SystemCaption(), "Use System Setting ()");
  EXPECT_TRUE(none.InfoText().startsWith("The image \"a.jpg\" contains date time values without a time zone.\r\n\r\n"));
}

TEST_F(TimeZoneQuestion, StartsWithTheStoredChoice) {
  // The stored id is matched without regard to case, and the default steps in only when it is
  // empty. An unknown id does not lead to the default but to the first entry.
  struct Case {
    const char *selection, *fallback, *expected;
  } cases[] = {
      {"europe/paris", "", "Europe/Paris"},
      {"", "Asia/Tokyo", "Asia/Tokyo"},
      {"Nowhere/Unknown", "Asia/Tokyo", nullptr},  // the first entry
  };
  for (const Case &c : cases) {
    settings.TimeZoneSelectionID = c.selection;
    settings.DefaultTimeZoneID = c.fallback;
    const TTimeZoneSelection selection(settings, Data(), At(2020, 5, 1), now);
    const QString expected = c.expected ? QString(c.expected) : selection.Zones().front().Zone;
    EXPECT_EQ(selection.GetZoneId(), expected) << c.selection;
  }
}

// "Use System Setting" under a zone and that zone named read a time the clock change repeats or skips alike.
TEST_F(TimeZoneQuestion, BothAnswersReadAClockChangeAlike) {
  setenv("TZ", "America/New_York", 1);
  tzset();
  settings.TimeZoneSelectionID = "America/New_York";
  TTimeZoneSelection selection(settings, Data(), At(2023, 11, 5), now);
  // In New York, 01:30 on 5 November 2023 occurs twice and 02:30 on 12 March not at all; the July
  // date is the plain case.
  for (const double date : {At(2023, 11, 5, 1) + 0.5 / 24, At(2023, 3, 12, 2) + 0.5 / 24, At(2023, 7, 1)}) {
    selection.SetUseSystem(true);
    const double system = selection.GetOffset(date);
    selection.SetUseSystem(false);
    EXPECT_NEAR(system, selection.GetOffset(date), 1e-9) << date;
  }
}

TEST_F(TimeZoneQuestion, GivesTheOffsetOfTheChosenSource) {
  settings.TimeZoneSelectionID = "America/New_York";
  TTimeZoneSelection selection(settings, Data(), At(2020, 7, 1), now);
  EXPECT_NEAR(selection.GetOffset(At(2020, 7, 1)), 2.0 / 24, 1e-9);  // the system's, with daylight saving
  selection.SetUseSystem(false);
  EXPECT_NEAR(selection.GetOffset(At(2020, 7, 1)), -4.0 / 24, 1e-9);
  EXPECT_NEAR(selection.GetOffset(At(2020, 1, 1)), -5.0 / 24, 1e-9);
  // Takes effect on the existing object, which therefore reads the settings at each call: July
  // falls from -4 to the standard -5 hours.
  settings.TimeZoneConsiderDst = false;
  EXPECT_NEAR(selection.GetOffset(At(2020, 7, 1)), -5.0 / 24, 1e-9);

  selection.Accept();
  EXPECT_FALSE(settings.TimeZoneSelectionUseSystem);
  EXPECT_EQ(settings.TimeZoneSelectionID, "America/New_York");
}

TEST_F(TimeZoneQuestion, OkNeedsAZoneUnlessTheSystemIsUsed) {
  // Empty zone data leaves no zone to pick, so OK depends on the system setting alone.
  const TOlsonTZData empty;
  settings.TimeZoneSelectionUseSystem = false;
  TTimeZoneSelection selection(settings, empty, At(2020, 7, 1), now);
  EXPECT_TRUE(selection.ZoneListEnabled());
  EXPECT_FALSE(selection.OkEnabled());
  selection.SetUseSystem(true);
  EXPECT_TRUE(selection.OkEnabled());
  EXPECT_FALSE(selection.ZoneListEnabled());
  EXPECT_EQ(selection.GetZoneId(), "");
}

TEST(TimeZoneList, EntriesShowOffsetsAndDaylightSaving) {
  // One summer and one winter date make Berlin "some with DST", while Kolkata has no clock change
  // and shows its offset only.
  const auto entries = FillTimeZoneListForDates(Data(), {At(2020, 7, 1), At(2020, 1, 1)}, true);
  // A zone that is not listed gives an empty text, so the comparison fails with a readable
  // message.
  auto find = [&entries](const QString &zone) {
    for (const TTimeZoneListEntry &entry : entries)
      if (entry.Zone == zone) return entry.Text;
    return QString();
  };
  EXPECT_EQ(find("Europe/Berlin"), "(UTC+01:00, some with DST+01:00) Europe / Berlin");
  EXPECT_EQ(find("Asia/Kolkata"), "(UTC+05:30) Asia / Kolkata");
  EXPECT_EQ(find("Etc/UTC").left(5), "(UTC)");
  EXPECT_EQ(FillTimeZoneList(Data(), false, At(2020, 7, 1)).size(), entries.size());
  double offset = 0;
  EXPECT_FALSE(GetTimeZoneOffset(Data(), "Nowhere/Unknown", true, offset, At(2020, 7, 1)));
}

}  // namespace
