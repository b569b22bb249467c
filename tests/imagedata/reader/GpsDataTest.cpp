/*
 * Turns GPS items in their stored byte form into positions, altitude, speed, directions, status
 * texts, date and time, and compares the results. Each test fills a GpsList through its chained
 * setters, then calls Read, which decodes the whole list into a fresh result, so no case depends
 * on another. Input that is absent or unusable shows as a fixed value of the field: 1000 for
 * coordinates and directions, -1 for speed and altitude reference, 0 for altitude, measure mode
 * and date.
 */
#include "imagedata/reader/DateTimeParts.h"
#include "imagedata/reader/ImageDataFuncs.h"
#include "imagedata/reader/ImageDataGpsData.h"
#include "imagedata/reader/ImageDataList.h"

#include <gtest/gtest.h>

#include <cmath>

namespace quorvel {
namespace {

// A list holding GPS items as a camera writes them (Intel order).
class GpsList {
 public:
  // Stores type and bytes without checking that they fit together, so a test can give a kind a
  // type that does not suit it. GetItem makes the item if the list has none yet.
  GpsList &Set(int kind, int type, const QByteArray &raw) {
    TQelImageDataItem *item = list.GetItem(kind);
    item->TiffType = uint8_t(type);
    item->Intel = true;
    item->RawValue = raw;
    return *this;
  }
  // Writes each pair as eight bytes, numerator first, in Intel order to match the flag Set puts on
  // the item: {3012, 100} stands for 30.12.
  GpsList &Rationals(int kind, std::initializer_list<std::pair<uint32_t, uint32_t>> values) {
    QByteArray raw;
    for (auto [n, d] : values) raw += LongToBytes(n, true) + LongToBytes(d, true);
    return Set(kind, 5, raw);
  }
  TQelImageDataGpsData Read() {
    TQelImageDataGpsData gps;
    gps.ReadFromList(list);
    return gps;
  }
  TQelImageDataList list;
};

TEST(GpsData, ReadsPositions) {
  struct Case {
    const char *what;
    char latRef, lonRef;
    std::initializer_list<std::pair<uint32_t, uint32_t>> latitude;
    double expectedLatitude, expectedLongitude;
  };
  const Case cases[] = {
      {"north", 'N', 'E', {{48, 1}, {8, 1}, {3012, 100}}, 48 + 8 / 60.0 + 30.12 / 3600, 11.5},
      {"south", 'S', 'E', {{48, 1}, {8, 1}, {3012, 100}}, -(48 + 8 / 60.0 + 30.12 / 3600), 11.5},
      {"two elements: latitude unset, longitude kept", 'N', 'E', {{48, 1}, {8, 1}}, 1000, 11.5},
  };
  for (const Case &c : cases) {
    GpsList gps;
    gps.Set(261, 2, QByteArray(1, c.latRef)).Rationals(262, c.latitude);
    gps.Set(263, 2, QByteArray(1, c.lonRef)).Rationals(264, {{11, 1}, {30, 1}, {0, 1}});
    const TQelImageDataGpsData data = gps.Read();
    EXPECT_NEAR(data.Latitude.ToDecimal(), c.expectedLatitude, 1e-9) << c.what;
    EXPECT_NEAR(data.Longitude.ToDecimal(), c.expectedLongitude, 1e-9) << c.what;
  }

  GpsList zero;
  zero.Set(261, 2, "S").Rationals(262, {{0, 1}, {0, 1}, {0, 1}});
  zero.Set(263, 2, "W").Rationals(264, {{0, 1}, {0, 1}, {0, 1}});
  const TQelImageDataGpsData none = zero.Read();
  EXPECT_EQ(none.Latitude.ToDecimal(), 1000) << "(0, 0) is no position";
  EXPECT_EQ(none.Longitude.ToDecimal(), 1000);

  GpsList text;
  // Text and UNDEFINED items under kinds that need fractions: each field keeps its "none" value
  // instead of a number made from the bytes.
  text.Set(262, 2, "abc").Rationals(264, {{11, 1}, {30, 1}, {0, 1}}).Set(266, 7, "x").Set(277, 2, "N");
  const TQelImageDataGpsData notNumbers = text.Read();
  EXPECT_EQ(notNumbers.Latitude.ToDecimal(), 1000) << "three bytes of text are no coordinate";
  EXPECT_EQ(notNumbers.Altitude, 0);
  EXPECT_EQ(notNumbers.ImageDirection, 1000);
}

TEST(GpsData, ReadsAltitudeSpeedAndDirections) {
  GpsList below;
  below.Set(265, 1, QByteArray(1, '\1')).Rationals(266, {{1234, 10}});
  EXPECT_DOUBLE_EQ(below.Read().GetAltitude(), -123.4);

  GpsList unknown;
  // Only the reference is dropped when its byte is neither 0 nor 1; the altitude of 1234 / 10
  // stays and counts as positive.
  unknown.Set(265, 1, QByteArray(1, '\2')).Rationals(266, {{1234, 10}});
  EXPECT_EQ(unknown.Read().AltitudeRef, -1);
  EXPECT_DOUBLE_EQ(unknown.Read().GetAltitude(), 123.4);

  // 0/0 above sea level, as some cameras write "no altitude": no reference, so the record leaves it out.
  GpsList undefined;
  undefined.Set(265, 1, QByteArray(1, '\0')).Rationals(266, {{0, 0}});
  EXPECT_EQ(undefined.Read().AltitudeRef, -1);
  EXPECT_EQ(undefined.Read().GetAltitude(), 0);
  // A reference alone is no altitude of 0 m either.
  GpsList referenceOnly;
  referenceOnly.Set(265, 1, QByteArray(1, '\0'));
  EXPECT_EQ(referenceOnly.Read().AltitudeRef, -1);
  EXPECT_EQ(referenceOnly.Read().GetAltitude(), 0);

  // The letter selects the unit of the stored 50: N is knots (50 * 1.852 = 92.6), K km/h and M
  // miles per hour (80.4672). An unknown letter gives -1, the same as no speed at all.
  for (auto [ref, kmh] : {std::pair{'N', 92.6}, {'K', 50.0}, {'M', 50 / 1000.0 * 1609.344}, {'X', -1.0}}) {
    GpsList speed;
    speed.Set(272, 2, QByteArray(1, ref)).Rationals(273, {{50, 1}});
    EXPECT_NEAR(speed.Read().GetSpeedKmh(), kmh, 1e-9) << ref;
  }
  EXPECT_EQ(GpsList().Read().GetSpeedKmh(), -1);

  GpsList direction;
  direction.Rationals(277, {{1, 1}, {2, 1}, {2705, 10}}).Rationals(275, {{90, 1}, {1, 1}});
  EXPECT_DOUBLE_EQ(direction.Read().ImageDirection, 270.5) << "three elements take the third";
  EXPECT_EQ(direction.Read().Track, 1000) << "two elements give none";
  EXPECT_EQ(GpsList().Read().ImageDirection, 1000);
}

TEST(GpsData, ReadsStatusTexts) {
  // texts as some writers store them: UNDEFINED with the zero byte of an ASCII value
  GpsList gps;
  // The explicit lengths keep the closing zero byte in the value; reading has to drop it, and the
  // leading space of " 05" too.
  gps.Set(268, 7, QByteArray(" 05\0", 4)).Set(278, 7, QByteArray("WGS-84\0", 7));
  gps.Set(269, 2, "A").Set(270, 2, "3").Set(276, 2, "M");
  const TQelImageDataGpsData data = gps.Read();
  EXPECT_EQ(data.Satellites, QByteArray("05"));
  EXPECT_EQ(data.MapDatum, QByteArray("WGS-84"));
  EXPECT_EQ(data.Status, 'A');
  EXPECT_EQ(data.MeasureMode, '3');
  EXPECT_EQ(data.ImageDirectionRef, 'M');

  GpsList odd;
  odd.Set(270, 2, "4");
  EXPECT_EQ(odd.Read().MeasureMode, 0) << "a measure mode other than 2 and 3 is none";
}

TEST(GpsData, ReadsDateAndTime) {
  struct Case {
    std::initializer_list<std::pair<uint32_t, uint32_t>> time;
    double seconds;  // of the day; 0 for none
    bool read;       // a time of day, midnight included
  };
  // Rounding goes to the millisecond: 59.9999 s becomes 60.000, so 23:58:59.9999 reads as
  // 23:59:00. One minute later the result is a full day, 86400 s, and does not wrap to 0.
  const Case cases[] = {
      {{{14, 1}, {30, 1}, {59, 1}}, 14 * 3600 + 30 * 60 + 59, true},
      // fractions of a second stay, to the millisecond
      {{{17, 1}, {17, 1}, {5865, 100}}, 17 * 3600 + 17 * 60 + 58.65, true},
      {{{23, 1}, {58, 1}, {595, 10}}, 23 * 3600 + 58 * 60 + 59.5, true},
      // seconds that round to 60 carry into the minute instead of losing the time
      {{{23, 1}, {58, 1}, {599999, 10000}}, 23 * 3600 + 59 * 60, true},
      {{{23, 1}, {59, 1}, {599999, 10000}}, 24 * 3600, true},
      {{{0, 1}, {0, 1}, {0, 1}}, 0, true},
      {{{25, 1}, {0, 1}, {0, 1}}, 0, false},
      {{{12, 1}, {0, 1}}, 0, false},
  };
  for (const Case &c : cases) {
    GpsList gps;
    gps.Rationals(267, c.time);
    // TimeOfDay is a fraction of a day, hence the factor 86400. Midnight and "no time" both give 0
    // here, so only HasTimeOfDay tells them apart.
    EXPECT_NEAR(gps.Read().TimeOfDay * 86400, c.seconds, 1e-6);
    EXPECT_EQ(gps.Read().HasTimeOfDay, c.read);
  }
  EXPECT_FALSE(GpsList().Read().HasTimeOfDay);
  GpsList date;
  date.Set(289, 2, "2010:07:14");
  double expected = 0;
  ASSERT_TRUE(EncodeDateTime(2010, 7, 14, 0, 0, 0, expected));
  EXPECT_EQ(date.Read().Date, expected);
  GpsList shortDate;
  // A month of one digit is refused, not guessed at, and leaves the date at 0.
  shortDate.Set(289, 2, "2010:7:14");
  EXPECT_EQ(shortDate.Read().Date, 0);
}

}  // namespace
}  // namespace quorvel
