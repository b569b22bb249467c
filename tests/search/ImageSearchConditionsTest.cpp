/*
 * Checks how single search conditions judge an image record, and how groups combine, replace and
 * copy them. Most tests append a condition to the fixture's root group, keep the returned pointer,
 * and change its operator or operands between calls of root.MatchImage(), so one condition serves
 * a whole table of cases. What lies outside the record, such as the map's marker, the current
 * image and the favourites, comes in through TImageSearchReferencePoints. The distance rule is
 * also held against PROJ's geod, run as a child process.
 */
#include "../support/ChildRun.h"
#include "search/ImageSearch.h"

#include "common/values/DateTimeValue.h"
#include "imagedata/record/ImageData.h"

#include <QDate>
#include <gtest/gtest.h>

namespace quorvel {
namespace {

using T = TImageDataItemType;
using CompareOp = TImageSearchCompareOperator;
using CoordOp = TImageSearchCoordinateOperator;

// Builds the date number in UTC, so the expected results do not depend on the time zone of the
// machine. One day counts as 1.0: the tests below add 2.0 / 86400000 for two milliseconds and give
// a two-hour zone as 2.0 / 24.
double DateValue(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int ms = 0) {
  return ToDateTimeValue(QDateTime(QDate(year, month, day), QTime(hour, minute, second, ms), Qt::UTC));
}

// A list with the single favourite "Home". The lookup ignores case and answers -1 for other names;
// GetItem ignores its index, as there is just one place to return.
class FakeFavorites : public TImageSearchFavorites {
 public:
  int IndexOfName(const QString &name) const override {
    return name.compare(QStringLiteral("home"), Qt::CaseInsensitive) == 0 ? 0 : -1;
  }
  TGeoCoordinate GetItem(int) const override { return {52.52, 13.40}; }
  int GetCount() const override { return 1; }
  QString GetName(int) const override { return QStringLiteral("Home"); }
  int GetRadius(int) const override { return 0; }
};

class ImageSearchConditionsTest : public ::testing::Test {
 protected:
  // A record with no field set, which is how the tests express a missing value. The path is only a
  // label; the values come from the SetValue and SetPosition calls that follow.
  std::shared_ptr<TImageData> Record() {
    auto record = TImageData::CreateEmpty(QStringLiteral("/p/a.jpg"));
    record->EnsureLoaded();
    return record;
  }
  // Appends to root and hands out the item itself, so a test can go on changing it after it is in
  // the tree. The kind passed to AppendItem must fit the type in the static_cast, since nothing
  // checks it at run time.
  TImageSearchItemDate *AddDate(T field, CompareOp op) {
    auto *date = static_cast<TImageSearchItemDate *>(root.AppendItem(SearchKindDate));
    date->Field = field;
    date->Operator = op;
    return date;
  }
  TImageSearchItemNumeric *AddNumeric(T field, CompareOp op, double value) {
    auto *numeric = static_cast<TImageSearchItemNumeric *>(root.AppendItem(SearchKindNumeric));
    numeric->Field = field;
    numeric->Operator = op;
    numeric->Value = value;
    return numeric;
  }
  // Leaves distance, unit, favourite name and the Destination flag at their defaults; tests that
  // depend on them set them on the returned item.
  TImageSearchItemCoordinate *AddCoordinate(CoordOp op, TImageSearchReference reference) {
    auto *coordinate = static_cast<TImageSearchItemCoordinate *>(root.AppendItem(SearchKindCoordinate));
    coordinate->Operator = op;
    coordinate->Reference = reference;
    return coordinate;
  }

  // Must stay above root, which is built with its address and is therefore destroyed first. The
  // null argument means that root has no parent group.
  TFileFormatGroups formats;
  TImageSearchItemsGroup root{nullptr, &formats};
};

// A year is a half-open range: its first instant belongs to it, the next year's first does not.
TEST_F(ImageSearchConditionsTest, YearRangesAreHalfOpen) {
  // The operators compare an instant with the range from 2010-01-01 up to, but not including,
  // 2011-01-01. Greater starts at the end of the range, so 23:00 on 31 December 2010 is not
  // greater while the first instant of 2011 is. Less stops before the start, LessOrEqual before
  // the end, and GreaterOrEqual begins at the start.
  struct Case {
    double taken;
    CompareOp op;
    bool matches;
  } cases[] = {
      {DateValue(2010, 1, 1), CompareOp::Equal, true},
      {DateValue(2010, 12, 31, 23, 59, 59, 999), CompareOp::Equal, true},
      {DateValue(2011, 1, 1), CompareOp::Equal, false},
      {DateValue(2011, 1, 1), CompareOp::Greater, true},
      {DateValue(2010, 12, 31, 23), CompareOp::Greater, false},
      {DateValue(2009, 12, 31, 23, 59, 59), CompareOp::Less, true},
      {DateValue(2010, 1, 1), CompareOp::Less, false},
      {DateValue(2010, 6, 1), CompareOp::LessOrEqual, true},
      {DateValue(2011, 1, 1), CompareOp::LessOrEqual, false},
      {DateValue(2010, 1, 1), CompareOp::GreaterOrEqual, true},
      {DateValue(2011, 1, 1), CompareOp::NotEqual, true},
      {DateValue(2010, 7, 1), CompareOp::NotEqual, false},
      {DateValue(2010, 7, 1), CompareOp::IsEmpty, false},
      {DateValue(2010, 7, 1), CompareOp::IsNotEmpty, true},
  };
  TImageSearchItemDate *date = AddDate(T::ExifTakenDate, CompareOp::Equal);
  date->SetValueKind(TImageSearchDateKind::Year);
  date->SetYear(2010);
  for (const Case &c : cases) {
    auto record = Record();
    record->SetValue(T::ExifTakenDate, Variant::FromDate(c.taken));
    date->Operator = c.op;
    // The trailing text shows the instant and the operator's number, since one failing line serves
    // the whole table.
    EXPECT_EQ(root.MatchImage(record.get()), c.matches)
        << FromDateTimeValue(c.taken).toString(Qt::ISODateWithMs).toStdString() << " op " << int(c.op);
  }
}

TEST_F(ImageSearchConditionsTest, DayTimeOfDayAndMonth) {
  auto record = Record();
  record->SetValue(T::ExifTakenDate, Variant::FromDate(DateValue(2015, 3, 14, 15, 9, 26)));
  TImageSearchItemDate *date = AddDate(T::ExifTakenDate, CompareOp::Equal);

  date->SetValueKind(TImageSearchDateKind::Day);
  // The 8 o'clock in the operand does not count for a day: the record's 15:09:26 on the same date
  // is still equal.
  date->Value = DateValue(2015, 3, 14, 8);
  EXPECT_TRUE(root.MatchImage(record.get()));
  date->Value = DateValue(2015, 3, 15);
  EXPECT_FALSE(root.MatchImage(record.get()));

  date->SetValueKind(TImageSearchDateKind::TimeOfDay);
  date->Value = DateValue(1999, 1, 1, 15, 9, 26);  // the day does not count
  EXPECT_TRUE(root.MatchImage(record.get()));
  date->Operator = CompareOp::Greater;
  // The operand's year 2020 lies after the record's 2015, yet the record is greater, because
  // 15:09:26 comes after 15:00.
  date->Value = DateValue(2020, 1, 1, 15, 0);
  EXPECT_TRUE(root.MatchImage(record.get()));

  date->SetValueKind(TImageSearchDateKind::Month);
  date->Operator = CompareOp::Equal;
  // The month is compared as a bare number without a year: March 2015 equals 3 and is not less
  // than 3.
  date->Month = 3;
  EXPECT_TRUE(root.MatchImage(record.get()));
  date->Operator = CompareOp::Less;
  EXPECT_FALSE(root.MatchImage(record.get()));
}

// A missing date does not count as different from the operand either: NotEqual fails just like
// Equal, and IsEmpty is the one operator here that accepts the record.
TEST_F(ImageSearchConditionsTest, MissingDateOnlyMatchesIsEmpty) {
  auto record = Record();
  TImageSearchItemDate *date = AddDate(T::ExifTakenDate, CompareOp::IsEmpty);
  EXPECT_TRUE(root.MatchImage(record.get()));
  for (CompareOp op : {CompareOp::Equal, CompareOp::NotEqual, CompareOp::Less, CompareOp::IsNotEmpty}) {
    date->Operator = op;
    EXPECT_FALSE(root.MatchImage(record.get())) << int(op);
  }
}

// Against another field the six operators compare two instants, equal within a millisecond.
TEST_F(ImageSearchConditionsTest, CompareWithAnotherField) {
  const double created = DateValue(2012, 5, 6, 7, 8, 9);
  // Half a millisecond apart still counts as equal, while two milliseconds make the dates unequal
  // and the later one greater. Subtracting 1.0 moves the taken date back by one day.
  struct Case {
    double taken;
    CompareOp op;
    bool matches;
  } cases[] = {
      {created, CompareOp::LessOrEqual, true},
      {created, CompareOp::Greater, false},
      {created, CompareOp::Equal, true},
      {created + 0.5 / 86400000.0, CompareOp::Equal, true},
      {created + 2.0 / 86400000.0, CompareOp::Equal, false},
      {created + 2.0 / 86400000.0, CompareOp::Greater, true},
      {created - 1.0, CompareOp::Less, true},
      {created - 1.0, CompareOp::GreaterOrEqual, false},
      {created - 1.0, CompareOp::NotEqual, true},
  };
  TImageSearchItemDate *date = AddDate(T::ExifTakenDate, CompareOp::Equal);
  // From here the operand is the record's own created date; the condition's Value is never set in
  // this test.
  date->CompareField = T::IptcCreatedDate;
  for (const Case &c : cases) {
    auto record = Record();
    record->SetValue(T::ExifTakenDate, Variant::FromDate(c.taken));
    record->SetValue(T::IptcCreatedDate, Variant::FromDate(created));
    date->Operator = c.op;
    EXPECT_EQ(root.MatchImage(record.get()), c.matches) << int(c.op);
  }
  // With the other field missing there is nothing to compare, so even NotEqual fails.
  auto withoutOther = Record();
  withoutOther->SetValue(T::ExifTakenDate, Variant::FromDate(created));
  date->Operator = CompareOp::NotEqual;
  EXPECT_FALSE(root.MatchImage(withoutOther.get()));
}

TEST_F(ImageSearchConditionsTest, TakenDateAgainstGpsDateIsTurnedIntoUtc) {
  auto record = Record();
  record->SetValue(T::ExifTakenDate, Variant::FromDate(DateValue(2012, 5, 6, 9)));
  record->SetValue(T::GpsDate, Variant::FromDate(DateValue(2012, 5, 6, 7)));
  TImageSearchItemDate *date = AddDate(T::ExifTakenDate, CompareOp::Equal);
  date->CompareField = T::GpsDate;
  EXPECT_FALSE(root.MatchImage(record.get()));  // an unknown zone counts as UTC
  // The zone is a fraction of a day, here two hours ahead of UTC. The taken time 09:00 minus 2
  // hours gives 07:00, the GPS time, so the two are now equal.
  record->SetTimeZone(2.0 / 24);
  EXPECT_TRUE(root.MatchImage(record.get()));
  // Swapping the two fields must give the same answer: the taken date is the one converted,
  // whichever side of the comparison it stands on.
  date->Field = T::GpsDate;
  date->CompareField = T::ExifTakenDate;
  EXPECT_TRUE(root.MatchImage(record.get()));
}

// SetYear limits its argument to the range 1 to 9999, so -5 becomes 1 and 20000 becomes 9999.
// Writing the Year member goes past the setter, which is why the comparison has to cope with a 0
// as well.
TEST_F(ImageSearchConditionsTest, YearsAreClamped) {
  TImageSearchItemDate *date = AddDate(T::ExifTakenDate, CompareOp::Equal);
  date->SetYear(-5);
  EXPECT_EQ(date->Year, 1);
  date->SetYear(20000);
  EXPECT_EQ(date->Year, 9999);
  date->SetValueKind(TImageSearchDateKind::Year);
  date->Year = 0;  // set directly: still compared as year 1
  auto record = Record();
  record->SetValue(T::ExifTakenDate, Variant::FromDate(DateValue(1, 6, 1)));
  EXPECT_TRUE(root.MatchImage(record.get()));
}

TEST_F(ImageSearchConditionsTest, CurrentPeriods) {
  // Read once, so that the dates built for the record share the same base. Noon keeps the taken
  // time well away from both edges of the day.
  const QDate today = QDate::currentDate();
  auto record = Record();
  record->SetValue(T::ExifTakenDate, Variant::FromDate(ToDateTimeValue(QDateTime(today, QTime(12, 0), Qt::UTC))));
  TImageSearchItemDate *date = AddDate(T::ExifTakenDate, CompareOp::Equal);
  for (auto kind : {TImageSearchDateKind::ThisWeek, TImageSearchDateKind::ThisMonth, TImageSearchDateKind::ThisYear}) {
    date->SetValueKind(kind);
    EXPECT_TRUE(root.MatchImage(record.get())) << int(kind);
  }
  // The same date one year back lies outside the current week and month as well as the year, so
  // one record serves to reject the three kinds.
  record->SetValue(T::ExifTakenDate,
                   Variant::FromDate(ToDateTimeValue(QDateTime(today.addYears(-1), QTime(12, 0), Qt::UTC))));
  for (auto kind : {TImageSearchDateKind::ThisWeek, TImageSearchDateKind::ThisMonth, TImageSearchDateKind::ThisYear}) {
    date->SetValueKind(kind);
    EXPECT_FALSE(root.MatchImage(record.get())) << int(kind);
  }
}

TEST_F(ImageSearchConditionsTest, NumericConditions) {
  struct Case {
    T field;
    Variant value;  // null: not set
    CompareOp op;
    double compareWith;
    bool matches;
  } cases[] = {
      {T::Rating, Variant(), CompareOp::Equal, 0, true},  // "Rating = 0" finds unrated images
      {T::Rating, Variant(), CompareOp::IsEmpty, 0, true},
      {T::Rating, Variant(), CompareOp::Less, 3, false},
      {T::Rating, Variant(3.0), CompareOp::GreaterOrEqual, 3, true},
      {T::Rating, Variant(3.0), CompareOp::Greater, 3, false},
      {T::Rating, Variant(3.0), CompareOp::Equal, 3.0000005, true},
      {T::Rating, Variant(3.0), CompareOp::NotEqual, 3.00001, true},
      {T::Rating, Variant(3.0), CompareOp::IsNotEmpty, 0, true},
      {T::GpsAltitude, Variant(-20000.0), CompareOp::IsEmpty, 0, true},  // not a valid altitude
      {T::GpsAltitude, Variant(-20000.0), CompareOp::Equal, 0, false},
      {T::GpsAltitude, Variant(35.5), CompareOp::Greater, 30, true},
      {T::GpsSpeed, Variant(-3.0), CompareOp::IsEmpty, 0, true},
  };
  TImageSearchItemNumeric *numeric = AddNumeric(T::Rating, CompareOp::Equal, 0);
  for (const Case &c : cases) {
    auto record = Record();
    // A null Variant in the table means that the field is left unset, so the record is tested
    // without a value instead of with a null stored in it.
    if (!c.value.IsNull() && !c.value.IsEmpty()) record->SetValue(c.field, c.value);
    numeric->Field = c.field;
    numeric->Operator = c.op;
    numeric->Value = c.compareWith;
    EXPECT_EQ(root.MatchImage(record.get()), c.matches) << int(c.field) << " op " << int(c.op);
  }
}

TEST_F(ImageSearchConditionsTest, CoordinateReferencesAndDistance) {
  auto record = Record();
  // The two numbers after the time zone arguments are the camera's latitude and longitude; the
  // last two coordinates are the destination, left unset here.
  record->SetPosition(false, 0, 52.5201, 13.4001, kUnsetDirection, kUnsetCoordinate, kUnsetCoordinate, false);
  FakeFavorites favorites;
  TImageSearchReferencePoints points;
  points.Favorites = &favorites;
  points.MapLatitude = 48.0;
  points.MapLongitude = 11.0;

  TImageSearchItemCoordinate *coordinate = AddCoordinate(CoordOp::Nearby, TImageSearchReference::Favorite);
  coordinate->FavoriteName = QStringLiteral("HOME");
  coordinate->Distance = 20;  // the favourite is about 13 m away
  EXPECT_TRUE(root.MatchImage(record.get(), points));
  coordinate->Distance = 10;
  EXPECT_FALSE(root.MatchImage(record.get(), points));
  // 50 feet are about 15.2 m, just beyond the 13 m to the favourite. Were the number still read in
  // metres, this check would pass too, but the 340 miles further down would not.
  coordinate->DistanceUnit = TImageSearchDistanceUnit::Feet;
  coordinate->Distance = 50;
  EXPECT_TRUE(root.MatchImage(record.get(), points));

  coordinate->FavoriteName = QStringLiteral("elsewhere");  // no such favourite: never near
  coordinate->Distance = 1e9;
  EXPECT_FALSE(root.MatchImage(record.get(), points));
  coordinate->FavoriteName = QStringLiteral("home");
  // Called without reference points, the condition has no list in which to look up the name, so
  // even a distance of 1e9 does not help.
  EXPECT_FALSE(root.MatchImage(record.get()));  // no favourites at all

  coordinate->Reference = TImageSearchReference::CurrentImage;  // none given
  EXPECT_FALSE(root.MatchImage(record.get(), points));
  coordinate->Reference = TImageSearchReference::MapPosition;
  coordinate->DistanceUnit = TImageSearchDistanceUnit::Kilometers;
  coordinate->Distance = 500;  // Berlin to a point near Munich: about 520 km
  EXPECT_FALSE(root.MatchImage(record.get(), points));
  coordinate->DistanceUnit = TImageSearchDistanceUnit::Miles;
  // 340 miles are about 547 km, enough to reach the marker, where 500 km fell short.
  coordinate->Distance = 340;
  EXPECT_TRUE(root.MatchImage(record.get(), points));

  coordinate->Operator = CoordOp::Equal;
  // The very numbers given to SetPosition above, so the position equals the current image's and
  // NotEqual must fail.
  points.CurrentLatitude = 52.5201;
  points.CurrentLongitude = 13.4001;
  coordinate->Reference = TImageSearchReference::CurrentImage;
  EXPECT_TRUE(root.MatchImage(record.get(), points));
  coordinate->Operator = CoordOp::NotEqual;
  EXPECT_FALSE(root.MatchImage(record.get(), points));
}

// The radius holds to within a millionth of the sphere distance that PROJ's geod gives.
TEST_F(ImageSearchConditionsTest, NearbyDistancesAgreeWithGeod) {
  // Each row is latitude and longitude of the image, then of the marker. Besides ordinary
  // distances the rows cover one degree along the equator, a pair on both sides of the 180 degree
  // meridian, and a pair on opposite sides of the pole, where a formula working on plain
  // differences of longitude would go wrong.
  const double pairs[][4] = {
      {52.52, 13.40, 48.0, 11.0}, {0, 0, 0, 1}, {-33.9, 18.4, 51.5, -0.12}, {10, 179.9, 10.5, -179.9}, {89, 0, 89, 180}};
  auto *coordinate = AddCoordinate(CoordOp::Nearby, TImageSearchReference::MapPosition);
  for (const auto &pair : pairs) {
    // Six decimals write these coordinates exactly, as they have two at most, so geod and the
    // search work on the same points.
    const QByteArray line = QByteArray::number(pair[0], 'f', 6) + ' ' + QByteArray::number(pair[1], 'f', 6) + ' ' +
                            QByteArray::number(pair[2], 'f', 6) + ' ' + QByteArray::number(pair[3], 'f', 6) + '\n';
    test::TChildSetup input;
    input.Input = line;
    // The option -I asks for the inverse problem, from two points to a distance, and +es=0 makes
    // the body a sphere with the radius given by +a. The answer holds the forward azimuth, the
    // back azimuth and the distance, in that order.
    const test::TChildRun geod =
        test::RunChild(QStringLiteral("geod"), {"+a=6378135", "+es=0", "-I", "+units=m", "-f", "%.6f"}, input);
    ASSERT_CHILD_OK(geod);
    // simplified() turns tabs and the line end into single spaces or drops them, so the split
    // yields exactly the three numbers.
    const QList<QByteArray> fields = geod.Output().simplified().split(' ');
    ASSERT_EQ(fields.size(), 3) << line.toStdString();
    const double metres = fields[2].toDouble();

    auto record = Record();
    record->SetPosition(false, 0, pair[0], pair[1], kUnsetDirection, kUnsetCoordinate, kUnsetCoordinate, false);
    TImageSearchReferencePoints points;
    points.MapLatitude = pair[2];
    points.MapLongitude = pair[3];
    // The radius is set just above and then just below geod's distance. For the degree along the
    // equator, about 111319 m, that is a margin of some 11 cm to either side, so the sphere's
    // radius and the formula must both agree.
    coordinate->Distance = metres * (1 + 1e-6);
    EXPECT_TRUE(root.MatchImage(record.get(), points)) << line.toStdString() << " geod " << metres;
    coordinate->Distance = metres * (1 - 1e-6);
    EXPECT_FALSE(root.MatchImage(record.get(), points)) << line.toStdString() << " geod " << metres;
  }
}

TEST_F(ImageSearchConditionsTest, DestinationFallsBackToCameraPosition) {
  auto withoutDestination = Record();
  withoutDestination->SetPosition(false, 0, 10.0, 20.0, kUnsetDirection, kUnsetCoordinate, kUnsetCoordinate, false);
  auto withDestination = Record();
  // Holds both a camera position at 10, 20 and a destination at 11, 21, so the checks can tell
  // which of the two was compared.
  withDestination->SetPosition(false, 0, 10.0, 20.0, kUnsetDirection, 11.0, 21.0, false);
  TImageSearchReferencePoints points;
  points.CurrentLatitude = 10.0;
  points.CurrentLongitude = 20.0;
  TImageSearchItemCoordinate *coordinate = AddCoordinate(CoordOp::Equal, TImageSearchReference::CurrentImage);
  coordinate->Destination = true;
  // Without a destination the camera position steps in and equals the reference. Where a
  // destination is set it is the one compared, and 11, 21 differs from 10, 20.
  EXPECT_TRUE(root.MatchImage(withoutDestination.get(), points));
  EXPECT_FALSE(root.MatchImage(withDestination.get(), points));

  coordinate->Operator = CoordOp::IsEmpty;  // the emptiness tests look at the slot itself
  EXPECT_TRUE(root.MatchImage(withoutDestination.get(), points));
  EXPECT_FALSE(root.MatchImage(withDestination.get(), points));
  coordinate->Destination = false;
  coordinate->Operator = CoordOp::IsNotEmpty;
  EXPECT_TRUE(root.MatchImage(withoutDestination.get(), points));
  // A fresh record has no camera position either, so IsNotEmpty fails.
  EXPECT_FALSE(root.MatchImage(Record().get(), points));
}

TEST_F(ImageSearchConditionsTest, NestedGroupsPassTheReferencePointsOn) {
  auto record = Record();
  record->SetPosition(false, 0, 10.0, 20.0, kUnsetDirection, kUnsetCoordinate, kUnsetCoordinate, false);
  record->SetValue(T::Rating, Variant(2.0));
  auto *nested = static_cast<TImageSearchItemsGroup *>(root.AppendItem(SearchKindGroup));
  // In this mode one accepting child is enough. The rating of 2 fails the condition of at least 4,
  // so the result rests on the coordinate alone.
  nested->OrMode = true;
  auto *rating = static_cast<TImageSearchItemNumeric *>(nested->AppendItem(SearchKindNumeric));
  rating->Field = T::Rating;
  rating->Operator = CompareOp::GreaterOrEqual;
  rating->Value = 4;
  auto *coordinate = static_cast<TImageSearchItemCoordinate *>(nested->AppendItem(SearchKindCoordinate));
  coordinate->Operator = CoordOp::Nearby;
  coordinate->Reference = TImageSearchReference::MapPosition;
  coordinate->Distance = 1;
  TImageSearchReferencePoints points;
  points.MapLatitude = 10.0;
  points.MapLongitude = 20.0;
  // The marker stands exactly on the image, so the distance of 0 lies within 1. Dropping the
  // points in the next call removes the marker, and with it the one child that accepted.
  EXPECT_TRUE(root.MatchImage(record.get(), points));
  EXPECT_FALSE(root.MatchImage(record.get()));
  EXPECT_TRUE(root.NeedsMetadata());
}

// Writes each operator as its keyword, lowers the case and reads it back. The loops count from 0
// to IsNotEmpty, so they rely on it being the last enumerator and on the values having no gaps.
TEST(ImageSearchOperatorWordsTest, KeywordsReadBackWhateverTheirCase) {
  for (int i = 0; i <= static_cast<int>(CompareOp::IsNotEmpty); ++i) {
    const auto op = static_cast<CompareOp>(i);
    EXPECT_EQ(StrToCompareOperator(CompareOperatorToStr(op).toLower()), op);
  }
  for (int i = 0; i <= static_cast<int>(CoordOp::IsNotEmpty); ++i) {
    const auto op = static_cast<CoordOp>(i);
    EXPECT_EQ(StrToCoordinateOperator(CoordinateOperatorToStr(op).toLower()), op);
  }
  EXPECT_EQ(StrToTextOperator("has_not"), TImageSearchTextOperator::HasNot);
  EXPECT_EQ(TextOperatorToStr(TImageSearchTextOperator::IsNotEmpty), "IS_NOT_EMPTY");
  EXPECT_EQ(StrToCompareOperator("=<"), CompareOp::Equal);  // unknown words read as "="
  EXPECT_EQ(StrToCoordinateOperator(""), CoordOp::Equal);
}

TEST_F(ImageSearchConditionsTest, QuickFilterSettersReplaceTheirOwnChildren) {
  AddNumeric(T::GpsAltitude, CompareOp::Greater, 100);
  root.SetRatingFilter(3, CompareOp::GreaterOrEqual);
  root.SetRatingFilter(4, CompareOp::Equal);
  // The altitude condition plus one rating: the second call replaced the rating set by the first
  // and left the altitude alone, which is still at index 0.
  EXPECT_EQ(root.GetCount(), 2);
  EXPECT_TRUE(root.HasRatingItem(4, CompareOp::Equal));
  EXPECT_FALSE(root.HasRatingItem(3, CompareOp::GreaterOrEqual));
  EXPECT_EQ(root.GetItem(0)->GetKind(), SearchKindNumeric);

  root.SetWithPositionFilter(true);
  // Setting the same filter twice must not add a second condition: the count goes from 2 to 3 and
  // not to 4.
  root.SetWithPositionFilter(true);
  EXPECT_EQ(root.GetCount(), 3);
  EXPECT_TRUE(root.HasWithPositionItem());
  EXPECT_FALSE(root.HasWithoutPositionItem());
  root.SetWithoutPositionFilter(true);
  EXPECT_TRUE(root.HasWithoutPositionItem());
  root.SetWithPositionFilter(false);
  root.SetWithoutPositionFilter(false);
  // Switching both position filters off takes their conditions away again and leaves the altitude
  // and the rating.
  EXPECT_EQ(root.GetCount(), 2);
  EXPECT_FALSE(root.HasWithPositionItem());

  root.SetFileTypeFilter(TFileFormatGroupType::Jpeg);
  EXPECT_TRUE(root.HasFileTypeItem(TFileFormatGroupType::Jpeg));
  EXPECT_FALSE(root.HasFileTypeItem(TFileFormatGroupType::All));
}

TEST_F(ImageSearchConditionsTest, AssignCopiesTheWholeTree) {
  root.OrMode = true;
  AddNumeric(T::Rating, CompareOp::Greater, 2);
  auto *nested = static_cast<TImageSearchItemsGroup *>(root.AppendItem(SearchKindGroup));
  auto *date = static_cast<TImageSearchItemDate *>(nested->AppendItem(SearchKindDate));
  date->Field = T::ExifTakenDate;
  date->SetValueKind(TImageSearchDateKind::Year);
  date->SetYear(1999);
  auto *coordinate = static_cast<TImageSearchItemCoordinate *>(nested->AppendItem(SearchKindCoordinate));
  coordinate->FavoriteName = QStringLiteral("Home");
  coordinate->Destination = true;

  TImageSearchItemsGroup copy(nullptr, &formats);
  // The target starts with a child and a switch state of its own. The count of 2 after Assign
  // shows that the old child was replaced, while the state of Enabled survives.
  copy.AppendItem(SearchKindText);
  copy.Enabled = false;
  copy.Assign(root);
  EXPECT_FALSE(copy.Enabled);  // not copied
  EXPECT_TRUE(copy.OrMode);
  ASSERT_EQ(copy.GetCount(), 2);
  const auto *copiedNested = dynamic_cast<TImageSearchItemsGroup *>(copy.GetItem(1));
  // These are ASSERT checks because the lines below use the pointer; an item of the wrong kind
  // would make the dynamic_cast give null.
  ASSERT_NE(copiedNested, nullptr);
  ASSERT_EQ(copiedNested->GetCount(), 2);
  const auto *copiedDate = dynamic_cast<TImageSearchItemDate *>(copiedNested->GetItem(0));
  ASSERT_NE(copiedDate, nullptr);
  EXPECT_EQ(copiedDate->Year, 1999);
  EXPECT_EQ(copiedDate->ValueKind, TImageSearchDateKind::Year);
  const auto *copiedCoordinate = dynamic_cast<TImageSearchItemCoordinate *>(copiedNested->GetItem(1));
  ASSERT_NE(copiedCoordinate, nullptr);
  EXPECT_EQ(copiedCoordinate->FavoriteName, QStringLiteral("Home"));
  EXPECT_TRUE(copiedCoordinate->Destination);
  // The copied subgroup must name the copy as its parent, not the source's root, so that the new
  // tree does not point back into the old one.
  EXPECT_EQ(copiedNested->Group, &copy);
}

}  // namespace
}  // namespace quorvel
