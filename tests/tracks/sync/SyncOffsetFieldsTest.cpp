/*
 * Checks a clock offset split into days, hours, minutes and seconds, and the zone texts and
 * captions shown beside it. Offsets and zones are fractions of a day, so one hour is 1/24, and the
 * tables pair such inputs with the exact fields or wording expected. One test depends on the
 * process's TZ variable, which it sets before making any local times.
 */
#include "tracks/sync/SyncOffsetFields.h"

#include "common/values/DateTimeValue.h"
#include "geo/OlsonTZData.h"

#include <QDate>
#include <gtest/gtest.h>
#include <cstdlib>
#include <ctime>

namespace quorvel {
namespace {

// Fields are days, hours, minutes, seconds. Overflow carries upwards through every unit: 23 h 59
// min 60 s becomes 1 day, and -90 s becomes -1 min -30 s, with the sign on both parts.
TEST(SyncOffsetFields, NormalisingKeepsTheTypedSign) {
  const struct {
    TSyncOffsetFields typed, shown;
  } cases[] = {
      {{0, 0, 0, 90}, {0, 0, 1, 30}},
      {{0, 0, 0, -90}, {0, 0, -1, -30}},
      {{0, 25, 0, 0}, {1, 1, 0, 0}},
      {{0, 23, 59, 60}, {1, 0, 0, 0}},
      {{2, -1, 0, 0}, {2, -1, 0, 0}},  // mixed signs are left as typed
      {{0, 0, 0, 59}, {0, 0, 0, 59}},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(c.typed.Normalised(), c.shown) << c.typed.Seconds << " s, " << c.typed.Hours << " h";
    // Rearranging the fields must not change the length of time they stand for, including the
    // mixed-sign row of 2 days less 1 hour.
    EXPECT_NEAR(c.typed.Normalised().ToDays(), c.typed.ToDays(), 1e-12);
  }
}

// The fields are compared exactly but the days with a tolerance, since a value such as 1.5 / 24
// has no exact binary form. A negative length puts its sign on every nonzero field.
TEST(SyncOffsetFields, FromDaysRoundTrips) {
  const struct {
    double days;
    TSyncOffsetFields fields;
  } cases[] = {
      {0, {0, 0, 0, 0}},
      {1, {1, 0, 0, 0}},
      {1.5, {1, 12, 0, 0}},
      {-0.5, {0, -12, 0, 0}},
      {1.5 / 24, {0, 1, 30, 0}},  // no stray second from the binary fraction
      {-(2 + 3.0 / 24 + 4.0 / 1440 + 5.0 / 86400), {-2, -3, -4, -5}},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(TSyncOffsetFields::FromDays(c.days), c.fields) << c.days;
    EXPECT_NEAR(c.fields.ToDays(), c.days, 1e-9) << c.days;
  }
}

TEST(SyncOffsetFields, FieldTextThatIsNoIntegerCountsZero) {
  // The flag tells a typed zero from unusable text, as both give 0. "1.5" is refused whole, not
  // cut to 1.
  bool ok = true;
  EXPECT_EQ(SyncOffsetFieldValue(QStringLiteral("-7"), &ok), -7);
  EXPECT_TRUE(ok);
  for (const char *text : {"", "-", "1.5", "abc"}) {
    EXPECT_EQ(SyncOffsetFieldValue(QString::fromLatin1(text), &ok), 0) << text;
    EXPECT_FALSE(ok) << text;
  }
}

// The captions depend on how many of the images have a zone. Ignoring those zones gives the same
// wording as having none, as the rows with 1 of 3 and 3 of 3 show. The choice is hidden only in
// the row where all 3 have a zone, none is ignored and the web service is on.
TEST(SyncOffsetFields, ZoneCaptionsFollowThePhotosZones) {
  const struct {
    int zoned, images;
    bool ignore, web, hidden;
    const char *web_caption, *label;
  } cases[] = {
      {0, 3, false, true, false, "Request Time Zone by using Webservice", "Use Following Time Zone when Web Request Fails"},
      {0, 3, false, false, false, "Request Time Zone by using Webservice", "Use Following Time Zone"},
      {1, 3, false, false, false, "Request Time Zone by using Webservice if Image doesn't contain Time Zone already",
       "Use Following Time Zone when Image doesn't contain Time Zone already"},
      {1, 3, false, true, false, "Request Time Zone by using Webservice if Image doesn't contain Time Zone already",
       "Use Following Time Zone when Image doesn't contain Time Zone already and/or Web Request fails"},
      {1, 3, true, false, false, "Request Time Zone by using Webservice", "Use Following Time Zone"},
      {3, 3, false, true, true, "Request Time Zone by using Webservice",
       "Use Following Time Zone when Image doesn't contain Time Zone already and/or Web Request fails"},
      {3, 3, true, true, false, "Request Time Zone by using Webservice", "Use Following Time Zone when Web Request Fails"},
  };
  for (const auto &c : cases) {
    const TSyncZoneState state{c.zoned, c.images, c.ignore, c.web};
    EXPECT_EQ(SyncWebServiceCaption(state), QString::fromUtf8(c.web_caption)) << c.zoned << c.ignore << c.web;
    EXPECT_EQ(SyncZoneLabelCaption(state), QString::fromUtf8(c.label)) << c.zoned << c.ignore << c.web;
    EXPECT_EQ(state.ZoneChoiceHidden(), c.hidden) << c.zoned << c.ignore;
  }
}

// An offset of 1000 stands for an image without a zone: it is left out of the list but turns "All
// images" into "Some images". Repeats are merged, even when they differ by 1e-9 of a day, and the
// rest sorted, so -5:30 precedes +2:00.
TEST(SyncOffsetFields, ImageZonesInfoListsDistinctZonesByOffset) {
  const struct {
    std::vector<double> offsets;
    const char *text;
  } cases[] = {
      {{1000, 1000}, ""},
      {{}, ""},
      {{2.0 / 24, 1000, -5.5 / 24, 2.0 / 24},
       "Some images contain a time zone in their taken date (-5:30,+2:00) which can be used for synchronization."},
      {{1.0 / 24, 1.0 / 24 + 1e-9},
       "All images contain a time zone value already (+1:00) which can be used for synchronization."},
  };
  for (const auto &c : cases) EXPECT_EQ(SyncImageZonesInfo(c.offsets), QString::fromUtf8(c.text)) << c.text;
}

TEST(SyncOffsetFields, LocalZoneTextsFollowDaylightSavingWhenAsked) {
  // The C library takes up the new TZ at tzset, so both calls must precede the local times below.
  setenv("TZ", "Europe/Berlin", 1);
  tzset();
  const double winter = ToDateTimeValue(QDateTime(QDate(2020, 1, 10), QTime(12, 0)));
  const double summer = ToDateTimeValue(QDateTime(QDate(2020, 7, 10), QTime(12, 0)));
  // Three dates give two texts, because the second winter date adds nothing new.
  const QStringList both = SyncLocalZoneTexts({winter, summer, winter}, true).split(QStringLiteral(", "));
  ASSERT_EQ(both.size(), 2);
  EXPECT_TRUE(both[0].startsWith(QStringLiteral("+1:00 "))) << both[0].toStdString();
  EXPECT_TRUE(both[1].startsWith(QStringLiteral("+2:00 "))) << both[1].toStdString();
  // Without daylight saving the July date also counts as +1:00, which leaves one text and no
  // separator.
  const QString standard = SyncLocalZoneTexts({winter, summer}, false);
  EXPECT_FALSE(standard.contains(QStringLiteral(", "))) << standard.toStdString();
  EXPECT_TRUE(standard.startsWith(QStringLiteral("+1:00 "))) << standard.toStdString();
  EXPECT_EQ(SyncLocalZoneTexts({}, true), QString());
}

// Names match regardless of case. An empty or unknown name yields the index of Europe/Dublin, here
// 1, and -1 when the list lacks that zone too.
TEST(SyncOffsetFields, StoredZoneFallsBackToDublin) {
  const QStringList ids{QStringLiteral("America/New_York"), QStringLiteral("Europe/Dublin"),
                        QStringLiteral("Europe/Berlin")};
  EXPECT_EQ(SyncZoneIndex(ids, QStringLiteral("europe/berlin")), 2);
  EXPECT_EQ(SyncZoneIndex(ids, QString()), 1);
  EXPECT_EQ(SyncZoneIndex(ids, QStringLiteral("Mars/Olympus")), 1);
  EXPECT_EQ(SyncZoneIndex({QStringLiteral("Asia/Tokyo")}, QStringLiteral("Mars/Olympus")), -1);
}

// The zone list names a zone's standard offset first and tells its daylight saving at the photos'
// dates after the name.
TEST(SyncOffsetFields, ZoneListTextsTellDaylightSavingAfterTheName) {
  const double hour = 1.0 / 24;
  // Equal counts of dates and daylight-saving dates, such as 3 of 3, read "for all images"; fewer,
  // such as 1 of 3, read "for some images". A zero offset is written as plain "UTC", and -3.5
  // hours as -03:30.
  const struct {
    const char *zone;
    double offset, save;
    int dates, dstDates;
    const char *text;
  } cases[] = {
      {"Europe/Berlin", hour, hour, 3, 3, "(UTC+01:00) Europe / Berlin (plus DST+01:00 for all images)"},
      {"Europe/Berlin", hour, hour, 3, 1, "(UTC+01:00) Europe / Berlin (plus DST+01:00 for some images)"},
      {"Europe/London", 0, hour, 2, 1, "(UTC) Europe / London (plus DST+01:00 for some images)"},
      {"America/St_Johns", -3.5 * hour, hour, 1, 1,
       "(UTC-03:30) America / St. Johns (plus DST+01:00 for all images)"},
      {"Asia/Tokyo", 9 * hour, 0, 2, 0, "(UTC+09:00) Asia / Tokyo"},
      {"UTC", 0, 0, 1, 0, "(UTC) UTC"},
  };
  for (const auto &c : cases) {
    TOlsonTZSimpleItem item;
    item.Name = QString::fromLatin1(c.zone);
    item.UtcOffset = c.offset;
    item.DstSave = c.save;
    item.DateCount = c.dates;
    item.DstCount = c.dstDates;
    EXPECT_EQ(SyncZoneListText(item), QString::fromLatin1(c.text)) << c.zone;
  }
}

}  // namespace
}  // namespace quorvel
