/*
 * Tests the date form, which edits the taken, created and release dates of a record together with
 * their time zones. Dates, shifts and zone offsets are all counted in days, as doubles. The taken
 * date is either fixed or moved by a pending shift, and the target is the sum of the two. Load
 * binds the form to a record, and Store writes to that same record and returns the chosen zone id
 * through its argument. Some edits of the created and release dates reach the record at once,
 * before any Store.
 */
#include "editing/EditDateForm.h"

#include "common/values/Variant.h"
#include "imagedata/record/ImageData.h"
#include "imagedata/record/ImageDataItem.h"

#include "../support/RecordTestSupport.h"
#include "../support/SharedFixtures.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QDir>

#include <cmath>

namespace quorvel {
namespace {

using T = TImageDataItemType;

using test::kImages;
// Offsets are fractions of a day, so an hour is one twenty-fourth.
constexpr double kHour = 1.0 / 24;
using test::kSecond;

// Canon.jpg was taken 2003-12-04 06:46:52 and has no created date and no zone.
double CanonTaken() { return QDate(1899, 12, 30).daysTo(QDate(2003, 12, 4)) + (6 * 3600 + 46 * 60 + 52) * kSecond; }

// A fixed table that ignores the date: id, standard offset, daylight saving and country. Order
// matters, since tests select by index, 0 for New York and 5 for Kolkata, and since Berlin, Paris
// and Rome share one offset, where the first wins unless something else decides. London alone has
// a saving, which brings it to the same hour.
std::vector<TTimeZoneChoice> Zones(double) {
  return {{"America/New_York", "", -5 * kHour, 0, "USA"},
          {"Europe/Berlin", "", kHour, 0, "DEU"},
          {"Europe/Paris", "", kHour, 0, "FRA"},
          {"Europe/Rome", "", kHour, 0, "ITA"},
          {"Europe/London", "", 0, kHour, "GBR"},
          {"Asia/Kolkata", "", 5.5 * kHour, 0, "IND"}};
}

// Paris is the default zone on purpose: it is not the first of its offset, so finding it selected
// shows that the default was used.
TEditDateForm DateForm() { return TEditDateForm(TEditDateOptions{true, QStringLiteral("Europe/Paris"), Zones}); }

using test::ReadFixtureRecord;

using test::NumberIn;

TEST(EditDateForm, ConfirmingWithoutEditsChangesNoRecord) {
  const QStringList files = QDir(kImages).entryList(QDir::Files, QDir::Name);
  ASSERT_FALSE(files.isEmpty());
  for (const QString &file : files) {
    auto record = ReadFixtureRecord(file);
    TEditDateForm form = DateForm();
    QString zoneId;
    // Store takes no record, so the form keeps hold of the one given here, which therefore has to
    // outlive it.
    form.Load(*record, zoneId);
    form.Store(zoneId);
    EXPECT_FALSE(record->HasChanges()) << file.toStdString();
    // A default zone offered for a photo without one is no difference either, or such a page would
    // look edited as soon as it opened.
    EXPECT_FALSE(form.PageDiffers()) << file.toStdString();
  }
}

// Splits a shift into sign, whole days and the seconds of the remaining day. -1.5 becomes minus, 1
// day and 43200 seconds, the parts being counted from the absolute value. Seconds are rounded, not
// cut: 0.6 gives 1, 0.4 gives 0 and 59.7 gives 60.
TEST(EditDateForm, ShiftShowsSignDaysAndWholeSeconds) {
  struct Case {
    double shift;
    bool negative;
    int days;
    int seconds;
  } cases[] = {
      {-1.5, true, 1, 12 * 3600},
      {0.6 * kSecond, false, 0, 1},
      {0.4 * kSecond, false, 0, 0},
      {2 + (3600 + 2 * 60 + 3) * kSecond, false, 2, 3723},
      {-(59.7 * kSecond), true, 0, 60},
  };
  for (const Case &c : cases) {
    TEditDateForm form = DateForm();
    form.SetShift(c.shift);
    const TDateShiftParts parts = form.ShiftParts();
    EXPECT_EQ(parts.negative, c.negative) << c.shift;
    EXPECT_EQ(parts.days, c.days) << c.shift;
    EXPECT_EQ(parts.seconds, c.seconds) << c.shift;
  }
}

// The operator is chosen before the time is typed: a shift of 0 keeps the sign for the time to come.
TEST(EditDateForm, SignChosenBeforeTheTimeStays) {
  TEditDateForm form = DateForm();
  // The parts are the minus sign, days and seconds. A number cannot carry a sign at 0, so the form
  // has to remember it separately.
  form.SetShiftParts({true, 0, 0});
  EXPECT_TRUE(form.ShiftParts().negative);
  form.SetShiftParts({true, 0, 7200});
  EXPECT_NEAR(form.Shift(), -2 * kHour, 1e-12);
  // A shift given as a number brings its own sign, which replaces the one chosen earlier.
  form.SetShift(kHour);
  EXPECT_FALSE(form.ShiftParts().negative);
}

TEST(EditDateForm, TargetAndShiftFollowEachOther) {
  auto record = ReadFixtureRecord(QStringLiteral("Canon.jpg"));
  TEditDateForm form = DateForm();
  QString zoneId;
  form.Load(*record, zoneId);
  // The taken date of the fixture is the base of all sums below, so the test stops here if it does
  // not read as expected.
  ASSERT_NEAR(form.FixedTakenDate(), CanonTaken(), 1e-9);

  form.ChooseShift(true);
  // Moving the target sets the shift to target less fixed date, here -1.5; setting the parts
  // further down works the other way and moves the target.
  form.SetTarget(CanonTaken() - 1.5);
  EXPECT_NEAR(form.Shift(), -1.5, 1e-9);
  EXPECT_TRUE(form.ShiftParts().negative);

  form.SetShiftParts({false, 2, 3600});
  EXPECT_NEAR(form.Target(), CanonTaken() + 2 + kHour, 1e-9);
  EXPECT_TRUE(form.ShiftDiffers());
  EXPECT_TRUE(form.PageDiffers());

  // The shift stays pending: the stored taken date is the fixed one.
  form.Store(zoneId);
  EXPECT_NEAR(record->FTakenDateShift, 2 + kHour, 1e-9);
  EXPECT_NEAR(NumberIn(*record, T::ExifTakenDate), CanonTaken(), 1e-9);

  TEditDateForm again = DateForm();
  again.Load(*record, zoneId);
  // A shift waiting in the record puts the new form in shift mode without being asked.
  EXPECT_TRUE(again.ShiftChosen());
  // Going back to the fixed date drops the shift to 0, and the store that follows has to clear the
  // pending one in the record as well.
  again.ChooseShift(false);
  EXPECT_EQ(again.Shift(), 0);
  again.Store(zoneId);
  EXPECT_EQ(record->FTakenDateShift, 0);
}

TEST(EditDateForm, RemovingAndInsertingTheTakenDate) {
  auto record = ReadFixtureRecord(QStringLiteral("Canon.jpg"));
  TEditDateForm form = DateForm();
  QString zoneId;
  form.Load(*record, zoneId);
  EXPECT_TRUE(form.HasTakenDate());
  // A date of 0 means that there is none. The zone box then hides and reports 1000, the offset
  // that stands for no zone.
  form.SetFixedTakenDate(0);
  EXPECT_FALSE(form.HasTakenDate());
  EXPECT_FALSE(form.TakenZone().Visible);
  EXPECT_EQ(form.TakenZone().Offset(), 1000);
  EXPECT_TRUE(form.TakenDateDiffers());

  // The first argument is used unless it is 0, and the second is the fallback. Putting the file's
  // own date back restores the zone box and leaves no difference.
  form.InsertTakenDate(CanonTaken(), 40000);
  EXPECT_NEAR(form.FixedTakenDate(), CanonTaken(), 1e-9);
  EXPECT_TRUE(form.TakenZone().Visible);
  EXPECT_FALSE(form.TakenDateDiffers());

  form.SetFixedTakenDate(0);
  // With no first date the fallback is taken as it is, including its quarter of a day.
  form.InsertTakenDate(0, 40000.25);
  EXPECT_EQ(form.FixedTakenDate(), 40000.25);
}

TEST(EditDateForm, StoredTakenDateAndZoneReadBack) {
  auto record = ReadFixtureRecord(QStringLiteral("Canon.jpg"));
  TEditDateForm form = DateForm();
  QString zoneId;
  form.Load(*record, zoneId);
  // Without a zone in the file the default zone is offered.
  EXPECT_EQ(form.TakenZone().SelectedId(), QStringLiteral("Europe/Paris"));
  form.SetFixedTakenDate(40000.5);
  form.SelectTakenZone(5);
  EXPECT_TRUE(form.TakenZoneDiffers());
  form.Store(zoneId);
  // The chosen id comes back to the caller, while the record gets the offset. The caller has to
  // keep the id and pass it to the next Load for the same zone to be shown.
  EXPECT_EQ(zoneId, QStringLiteral("Asia/Kolkata"));
  EXPECT_NEAR(NumberIn(*record, T::ExifTakenDate), 40000.5, 1e-9);
  EXPECT_NEAR(record->TakenDateZone(), 5.5 * kHour, 1e-9);

  // Loaded again with the kept id, the same zone is shown.
  TEditDateForm again = DateForm();
  again.Load(*record, zoneId);
  EXPECT_EQ(again.TakenZone().SelectedId(), QStringLiteral("Asia/Kolkata"));
}

// Ranks zones of one offset: the country decides first, then the zone loaded earlier, then the
// order of the list. So DEU beats a loaded Rome, while without a country Rome stays. VAT has no
// zone in the table and is served by the Italian one.
TEST(EditDateForm, ZonesOfEqualOffsetPreferTheCountryShown) {
  struct Case {
    QString country;
    QString loadedId;
    QString expected;
  } cases[] = {
      {"", "", "Europe/Berlin"},
      {"FRA", "", "Europe/Paris"},
      {"VAT", "", "Europe/Rome"},
      {"", "Europe/Rome", "Europe/Rome"},
      {"DEU", "Europe/Rome", "Europe/Berlin"},
  };
  for (const Case &c : cases) {
    TTimeZoneBox box;
    box.CountryCode = c.country;
    box.LoadedZoneId = c.loadedId;
    box.Fill(Zones, 40000, QString(), kHour);
    EXPECT_EQ(box.SelectedId(), c.expected) << c.country.toStdString() << " " << c.loadedId.toStdString();
  }
  // Daylight saving counts only when asked for.
  TTimeZoneBox withDst;
  withDst.Fill(Zones, 40000, QString(), kHour);
  EXPECT_EQ(withDst.SelectedId(), QStringLiteral("Europe/Berlin"));
  // London has offset 0 only without its saving; with the saving counted it stands at one hour, so
  // nothing matches and the selection is -1.
  withDst.Fill(Zones, 40000, QString(), 0);
  EXPECT_EQ(withDst.Selected, -1);
  TTimeZoneBox withoutDst;
  withoutDst.ConsiderDst = false;
  withoutDst.Fill(Zones, 40000, QString(), 0);
  EXPECT_EQ(withoutDst.SelectedId(), QStringLiteral("Europe/London"));
  // A zone asked for by id is chosen with the offset given, or with none; with another offset (the
  // record's offset was set without its zone) the zone of that offset is.
  struct ByIdCase {
    // 1000 means that no offset is given, so the id decides alone. With one hour New York does not
    // fit at -5, and the first zone at that offset is taken.
    double offset;
    QString expected;
  } byId[] = {{-5 * kHour, "America/New_York"}, {1000, "America/New_York"}, {kHour, "Europe/Berlin"}};
  for (const ByIdCase &c : byId) {
    TTimeZoneBox box;
    box.Fill(Zones, 40000, QStringLiteral("America/New_York"), c.offset);
    EXPECT_EQ(box.SelectedId(), c.expected) << c.offset;
  }
}

// Another taken date keeps the zone shown, which follows its daylight saving; a zone whose rules gave
// it another standard offset at that date gives way to one of the photo's offset, unless the person
// chose it. Each step starts from the zone as loaded or chosen, not from a date typed on the way.
TEST(EditDateForm, AnotherTakenDateKeepsThePhotosOffset) {
  // Here the table depends on the date. Knox stands at -5 without saving before 2006 and at -6
  // with saving from then on, while the other two keep their standard offset. Saving runs from
  // April to October in whole months, which is enough for the dates used.
  const auto zones = [](double date) {
    const QDate day = QDate(1899, 12, 30).addDays(static_cast<qint64>(date));
    const double saving = day.month() >= 4 && day.month() <= 10 ? kHour : 0;
    const double knox = day.year() < 2006 ? -5 * kHour : -6 * kHour;
    return std::vector<TTimeZoneChoice>{{"America/Chicago", "", -6 * kHour, saving, "USA"},
                                        {"America/Indiana/Knox", "", knox, day.year() < 2006 ? 0 : saving, "USA"},
                                        {"America/New_York", "", -5 * kHour, saving, "USA"}};
  };
  // In January 2020 Knox is at -6, so a photo taken at -5 moves to New York, unless Knox was
  // chosen. Going on to February 2003 returns to Knox, because the step starts from the loaded
  // zone and not from New York. New York in July 2003 is at -4 but stays, since only its saving
  // changed.
  struct Case {
    const char *zone;
    bool chosen;
    std::vector<double> dates;  // the last is the one meant
    const char *expectedId;
    double expectedOffset;
  } cases[] = {
      {"America/Indiana/Knox", false, {test::Days(2020, 1, 5, 10)}, "America/New_York", -5 * kHour},
      {"America/Indiana/Knox",
       false,
       {test::Days(2020, 1, 5, 10), test::Days(2003, 2, 5, 10)},
       "America/Indiana/Knox",
       -5 * kHour},
      {"America/Indiana/Knox", true, {test::Days(2020, 1, 5, 10)}, "America/Indiana/Knox", -6 * kHour},
      {"America/New_York", false, {test::Days(2003, 7, 5, 10)}, "America/New_York", -4 * kHour},
      {"America/New_York",
       false,
       {test::Days(2003, 7, 5, 10), test::Days(2003, 1, 9, 10)},
       "America/New_York",
       -5 * kHour},
  };
  for (const Case &c : cases) {
    auto record = test::EmptyRecord();
    record->SetValue(T::ExifTakenDate, Variant::FromDate(test::Days(2003, 1, 5, 10)));
    record->SetTimeZone(-5 * kHour);
    TEditDateForm form(TEditDateOptions{true, QString(), zones});
    form.Load(*record, QString::fromLatin1(c.zone));
    // Knox and New York both stand at -5 on the loaded date, so it is the id given to Load that
    // settles the choice.
    ASSERT_EQ(form.TakenZone().SelectedId(), QString::fromLatin1(c.zone));
    // Selecting the entry that is already selected changes no zone, but it marks it as the user's
    // choice.
    if (c.chosen) form.SelectTakenZone(form.TakenZone().Selected);
    for (double date : c.dates) form.SetFixedTakenDate(date);
    EXPECT_EQ(form.TakenZone().SelectedId(), QString::fromLatin1(c.expectedId)) << c.zone << " " << c.dates.size();
    EXPECT_NEAR(form.TakenZone().Offset(), c.expectedOffset, 1e-9) << c.zone << " " << c.dates.size();
  }
}

TEST(EditDateForm, CreatedDateFollowsTheTakenDateUnderTheSync) {
  auto record = ReadFixtureRecord(QStringLiteral("Canon.jpg"));
  TEditDateForm form = DateForm();
  QString zoneId;
  form.Load(*record, zoneId);
  EXPECT_FALSE(form.ZoneBox(T::IptcCreatedDate).Visible);
  // Turning the sync on copies the taken date at once, and its zone box appears with it.
  form.SetSyncCreatedDate(true);
  EXPECT_NEAR(form.DateValue(T::IptcCreatedDate), CanonTaken(), 1e-9);
  EXPECT_TRUE(form.ZoneBox(T::IptcCreatedDate).Visible);

  form.ChooseShift(true);
  form.SetTarget(CanonTaken() + 1);
  // Read from the record without a Store: under the sync the created date is written with each
  // move. It takes the target, with the shift included, not the fixed date.
  EXPECT_NEAR(NumberIn(*record, T::IptcCreatedDate), CanonTaken() + 1, 1e-9);
  EXPECT_NEAR(form.DateValue(T::IptcCreatedDate), CanonTaken() + 1, 1e-9);

  form.SelectTakenZone(0);
  EXPECT_NEAR(record->FCreatedZone, -5 * kHour, 1e-9);
  EXPECT_EQ(form.ZoneBox(T::IptcCreatedDate).SelectedId(), QStringLiteral("America/New_York"));
}

// A target moved across a daylight-saving change takes the taken date's zone to its new offset; the
// created date that follows the taken date follows it there, in the same zone.
TEST(EditDateForm, CreatedDateFollowsTheTakenZoneAcrossDaylightSaving) {
  const double change = test::Days(2024, 3, 10, 2);
  // From the change on, Chicago stands at -5, which is where Detroit stood before it. A search for
  // the old offset alone would therefore land in Chicago, and the test tells the two apart.
  const auto zones = [change](double date) {
    const double saving = date >= change ? kHour : 0;
    return std::vector<TTimeZoneChoice>{{"America/Chicago", "", -6 * kHour, saving, "USA"},
                                        {"America/Detroit", "", -5 * kHour, saving, "USA"}};
  };
  auto record = ReadFixtureRecord(QStringLiteral("Canon.jpg"));
  record->SetValue(T::ExifTakenDate, Variant::FromDate(test::Days(2024, 3, 10, 1, 30)));
  record->SetTimeZone(-5 * kHour);
  TEditDateForm form(TEditDateOptions{true, QString(), zones});
  form.SetCountryCode(QStringLiteral("USA"));
  QString zoneId;
  form.Load(*record, zoneId);
  ASSERT_EQ(form.TakenZone().SelectedId(), QStringLiteral("America/Detroit"));
  form.ChooseShift(true);
  // 01:30 less two hours is 23:30 on the 9th, before the change, so the sync starts at the old
  // offset. The target set next lies on the other side, and both zones have to cross with it.
  form.SetShift(-2 * kHour);
  form.SetSyncCreatedDate(true);
  form.SetTarget(test::Days(2024, 3, 10, 23, 30));

  EXPECT_EQ(form.TakenZone().SelectedId(), QStringLiteral("America/Detroit"));
  EXPECT_NEAR(form.TakenZone().Offset(), -4 * kHour, 1e-9);
  EXPECT_EQ(form.ZoneBox(T::IptcCreatedDate).SelectedId(), QStringLiteral("America/Detroit"));
  form.Store(zoneId);
  // The target was turned into a shift and added back, so the result is compared within half a
  // second.
  EXPECT_NEAR(NumberIn(*record, T::IptcCreatedDate), test::Days(2024, 3, 10, 23, 30), kSecond / 2);
  EXPECT_NEAR(record->TakenDateZone(), -4 * kHour, 1e-9);
  EXPECT_NEAR(record->FCreatedZone, -4 * kHour, 1e-9);
}

TEST(EditDateForm, CreatedAndReleaseDatesInsertAndRemove) {
  auto record = ReadFixtureRecord(QStringLiteral("GPS.jpg"));
  TEditDateForm form = DateForm();
  QString zoneId;
  form.Load(*record, zoneId);
  const double created = form.DateValue(T::IptcCreatedDate);
  // The photo must have a created date and no release date, so that one can be removed and the
  // other inserted.
  ASSERT_GT(created, 1);
  EXPECT_TRUE(form.ZoneBox(T::IptcCreatedDate).Visible);
  EXPECT_FALSE(form.ZoneBox(T::IptcReleaseDate).Visible);

  form.RemoveDate(T::IptcCreatedDate);
  EXPECT_FALSE(form.ZoneBox(T::IptcCreatedDate).Visible);
  EXPECT_TRUE(form.DateDiffers(T::IptcCreatedDate));
  form.Store(zoneId);
  EXPECT_EQ(NumberIn(*record, T::IptcCreatedDate), 0);
  // Reading 0 could also mean a date that was never there; this mark shows that the removal counts
  // as a change to be saved.
  EXPECT_TRUE(record->GetItemChanged(T::IptcCreatedDate));

  TEditDateForm again = DateForm();
  again.Load(*record, zoneId);
  again.InsertDate(T::IptcCreatedDate, created, 50000);
  // Inserting writes into the record at once, so no Store is needed before reading it. As for the
  // taken date, the given date goes before the fallback of 50000, which is used only when the
  // first is 0, as for the release date below.
  EXPECT_EQ(NumberIn(*record, T::IptcCreatedDate), created);
  again.InsertDate(T::IptcReleaseDate, 0, 50000.5);
  EXPECT_EQ(NumberIn(*record, T::IptcReleaseDate), 50000.5);
  EXPECT_TRUE(again.ZoneBox(T::IptcReleaseDate).Visible);
  EXPECT_TRUE(again.DateDiffers(T::IptcReleaseDate));
}

}  // namespace
}  // namespace quorvel
