/*
 * Tests the picture metadata record: how values from EXIF, IPTC, XMP and a sidecar combine with
 * edits, how records compare and copy, how positions and time zones are derived, and how XMP
 * packets are parsed. A typical test starts from a fresh EmptyRecord, puts in file data with
 * SetSourceValue or ReadXmp or an edit with SetValue or SetPosition, then checks the resolved
 * value or that of one source. Unset numbers have markers instead of null: 1000 for coordinates,
 * directions and zones, -10000 for altitudes. The default locale is shared by the whole process,
 * so the display test sets it at both ends.
 */
#include "../../support/RecordTestSupport.h"

#include "imagedata/record/ImageData.h"

#include "common/base/Errors.h"
#include "geo/GeoValues.h"
#include "imagedata/record/ImageDataXmp.h"

#include <QDate>
#include <QLocale>
#include <QTemporaryDir>

#include <QStringEncoder>
#include <gtest/gtest.h>

#include <functional>

namespace quorvel {
namespace {

using T = TImageDataItemType;
using test::EmptyRecord;
using test::Days;

// Gives the value the record resolves from its sources and edits, as text. Tests that need what
// one source holds use GetSourceValue instead, since this result can come from another source or
// be a merged list.
QString Text(TImageData &record, T type) { return VariantText(record.GetValue(type)); }

// Pins the empty value of several kinds of field, which other code has to recognise as "not set":
// an out-of-range 1000 or -10000 for GPS numbers, 0 for the rating, a null for the focal length.
// HasPosition must see the 1000 pair as no position.
TEST(ImageDataRecord, AFreshRecordAnswersTheEmptyValues) {
  auto record = EmptyRecord();
  EXPECT_TRUE(record->IsLoaded());
  EXPECT_EQ(Text(*record, T::GpsCoordinates), "1000.00000000 1000.00000000");
  EXPECT_EQ(Text(*record, T::IptcCity), "");
  EXPECT_EQ(record->GetValue(T::Rating).ToInt64(), 0);
  EXPECT_EQ(record->GetValue(T::GpsImageDirection).ToDouble(), 1000);
  EXPECT_EQ(record->GetValue(T::GpsAltitude).ToDouble(), -10000);
  EXPECT_TRUE(record->GetValue(T::ExifFocalLength).IsNull());
  EXPECT_FALSE(record->HasPosition(0));
  EXPECT_FALSE(record->HasChanges());
}

// A record makes an item only for a field that is written; a field without one reads as the empty
// item of its own type, and reading leaves the record unchanged. Items, once made, outlive a reset,
// and a copy empties the fields its source has no item for.
TEST(ImageDataRecord, FieldsWithoutItemsReadAsEmptyOnesOfTheirType) {
  auto record = EmptyRecord();
  // The const reference picks the reading GetItem. The non-const one makes an item for the field,
  // which would spoil the check that reading changes nothing.
  const TImageData &reading = *record;
  for (int i = Ord(kFirstRecordItem); i < kImageDataItemTypeCount; ++i) {
    const TImageDataItem &item = reading.GetItem(ItemTypeFromOrd(i));
    EXPECT_EQ(item.ItemType, ItemTypeFromOrd(i)) << i;
    EXPECT_EQ(item.ValueKind, GetImageDataItemValueKind(ItemTypeFromOrd(i))) << i;
    EXPECT_FALSE(item.IsChanged()) << i;
  }
  // Checked after the loop, so that an item made by merely reading a field would show up here.
  EXPECT_FALSE(record->MayHaveChanges());

  TImageDataItem &city = record->GetItem(T::IptcCity);
  city.SetSourceValue(SourceIptc, Variant(QStringLiteral("Rome")));
  // Same address, not just the same value: once the item exists, the reading access must return it
  // and no longer the shared empty one.
  EXPECT_EQ(&reading.GetItem(T::IptcCity), &city);
  EXPECT_EQ(Text(*record, T::IptcCity), "Rome");
  record->Reset();
  EXPECT_TRUE(city.Values.empty()) << "the reference stays valid and empty";
  EXPECT_EQ(Text(*record, T::IptcCity), "");

  auto target = EmptyRecord();
  target->SetValue(T::IptcCity, Variant(QStringLiteral("Paris")));
  auto source = EmptyRecord();
  source->SetValue(T::IptcState, Variant(QStringLiteral("Lazio")));
  // The source has a state but no city. The city set above must therefore go, or the target would
  // end up as a mixture of both records.
  target->Assign(*source, true, false);
  EXPECT_EQ(Text(*target, T::IptcCity), "");
  EXPECT_EQ(Text(*target, T::IptcState), "Lazio");
}

// Rank decides, not the time of arrival: XMP replaces EXIF, and the IPTC value set after it does
// not displace XMP. An edit stands above the sources, so even a sidecar value that comes in later
// leaves "edited" in place.
TEST(ImageDataRecord, TheSourceOrderPicksTheCurrentValue) {
  auto record = EmptyRecord();
  TImageDataItem &caption = record->GetItem(T::IptcCaption);
  caption.SetSourceValue(SourceExif, Variant(QStringLiteral("exif")));
  EXPECT_EQ(Text(*record, T::IptcCaption), "exif");
  caption.SetSourceValue(SourceXmp, Variant(QStringLiteral("xmp")));
  EXPECT_EQ(Text(*record, T::IptcCaption), "xmp");
  caption.SetSourceValue(SourceIptc, Variant(QStringLiteral("iptc")));
  EXPECT_EQ(Text(*record, T::IptcCaption), "xmp");
  record->SetValue(T::IptcCaption, Variant(QStringLiteral("edited")));
  caption.SetSourceValue(SourceSidecar, Variant(QStringLiteral("sidecar")));
  EXPECT_EQ(Text(*record, T::IptcCaption), "edited");
  EXPECT_TRUE(record->HasChanges());
}

// Lists are joined instead of picked by rank. Five entries become three because case is ignored
// when looking for duplicates; "paris" and "Rome" keep the IPTC spelling over the sidecar's
// "Paris" and "ROME". The result is sorted without regard to case, hence "paris" before "Rome".
TEST(ImageDataRecord, ListsMergeAllSourcesInTheFirstSpelling) {
  auto record = EmptyRecord();
  TImageDataItem &keywords = record->GetItem(T::IptcKeywords);
  keywords.SetSourceValue(SourceIptc, Variant(QStringLiteral("Rome\nparis")));
  keywords.SetSourceValue(SourceSidecar, Variant(QStringLiteral("Paris\nROME\nVenice")));
  EXPECT_EQ(Text(*record, T::IptcKeywords), "paris\nRome\nVenice");
}

// The unset pair is an ordinary, non-empty text, so a test for empty values alone would let it
// count as a position. The choice of source has to know the marker and go on to the EXIF value.
TEST(ImageDataRecord, AnUnsetSidecarPositionDoesNotHideTheExifOne) {
  auto record = EmptyRecord();
  record->GetItem(T::GpsCoordinates).SetSourceValue(SourceExif, Variant(QStringLiteral("48.10000000 11.50000000")));
  record->GetItem(T::GpsCoordinates).SetSourceValue(SourceSidecar, Variant(QStringLiteral("1000.00000000 1000.00000000")));
  EXPECT_EQ(Text(*record, T::GpsCoordinates), "48.10000000 11.50000000");
}

// The kind of field decides what happens to line breaks. A one-line field is trimmed and has each
// break turned into one space, with \r\n counted as one break; a caption keeps its lines but with
// \n only; a list drops blank entries and is sorted.
TEST(ImageDataRecord, SetValueNormalisesByKind) {
  struct Case {
    T type;
    QString input;
    // The last case keeps both "b" and "B": setting a list does not fold spellings that differ in
    // case, unlike the merge of several sources.
    QString stored;
  } cases[] = {
      {T::IptcCity, " Paris\r\n", "Paris"},
      {T::IptcCity, "a\r\nb\nc", "a b c"},
      {T::IptcCaption, "a\r\nb\rc", "a\nb\nc"},
      {T::IptcKeywords, "b\r\nc\r\n\r\na", "a\nb\nc"},
      {T::IptcKeywords, "b\nB\na", "a\nb\nB"},
  };
  for (const Case &c : cases) {
    auto record = EmptyRecord();
    record->SetValue(c.type, Variant(c.input));
    EXPECT_EQ(Text(*record, c.type), c.stored) << c.input.toStdString();
  }
}

// Coordinates are written through SetPosition, which also looks after the GPS date and direction,
// so the general setter refuses them. Dummy is no field of the record and is refused as well.
TEST(ImageDataRecord, SettingCoordinatesOrNoFieldIsAnAssertion) {
  auto record = EmptyRecord();
  EXPECT_THROW(record->SetValue(T::GpsCoordinates, Variant(QStringLiteral("1 2"))), AssertionError);
  EXPECT_THROW(record->SetValue(T::Dummy, Variant(QStringLiteral("x"))), AssertionError);
}

TEST(ImageDataRecord, AddAndRemoveLines) {
  auto record = EmptyRecord();
  record->SetValue(T::IptcKeywords, Variant(QStringLiteral("Paris\nRome")));
  // Adding an entry that differs only in case replaces the old spelling: "Paris" becomes "paris"
  // and the list still has two entries.
  record->AddValue(T::IptcKeywords, Variant(QStringLiteral("paris")));
  EXPECT_EQ(Text(*record, T::IptcKeywords), "paris\nRome");
  // Removal ignores case too, so "ROME" takes out "Rome".
  record->RemoveValue(T::IptcKeywords, Variant(QStringLiteral("ROME")));
  EXPECT_EQ(Text(*record, T::IptcKeywords), "paris");
  record->SetValue(T::IptcCaption, Variant(QStringLiteral("abc")));
  // For a caption, adding means appending to the text, with no separator: "abc" and "x" give
  // "abcx".
  record->AddValue(T::IptcCaption, Variant(QStringLiteral("x")));
  EXPECT_EQ(Text(*record, T::IptcCaption), "abcx");
  record->SetValue(T::IptcCity, Variant(QStringLiteral("Paris")));
  // Removing works on list entries. A one-line field keeps its text even when the given value
  // equals it.
  record->RemoveValue(T::IptcCity, Variant(QStringLiteral("Paris")));
  EXPECT_EQ(Text(*record, T::IptcCity), "Paris");
}

// Zones are fractions of a day, with 1000 for none. They are kept apart from the date itself, so a
// taken date can count as changed through its zone or its shift while the stored time stays the
// same.
TEST(ImageDataRecord, DatesZonesAndTheirChangeTests) {
  auto record = EmptyRecord();
  const double taken = Days(2010, 5, 1, 12);
  record->GetItem(T::ExifTakenDate).SetSourceValue(SourceExif, Variant::FromDate(taken));
  EXPECT_FALSE(record->GetItemChanged(T::ExifTakenDate));
  // No zone in the file and +00:00 now count as the same.
  record->SetTimeZone(0);
  EXPECT_FALSE(record->GetItemChanged(T::ExifTakenDate));
  // Three and a half hours west is -3.5 / 24; the text form gives hours and minutes, "-03:30".
  record->SetTimeZone(-3.5 / 24);
  EXPECT_EQ(record->GetTimeZoneText(T::ExifTakenDate), "-03:30");
  EXPECT_TRUE(record->GetItemChanged(T::ExifTakenDate));
  record->SetTimeZone(1000);
  EXPECT_EQ(record->GetTimeZoneText(T::ExifTakenDate), "");
  // A shift of one hour counts as a change of the taken date although no new date has been set.
  record->SetTakenDateShift(1.0 / 24);
  EXPECT_TRUE(record->GetItemChanged(T::ExifTakenDate));
  // Back to no shift, so that it plays no part in the sync check that follows.
  record->SetTakenDateShift(0);

  // With syncing on, writing the taken date also writes the IPTC created date. The record has no
  // created date before this, so the value read below can only come from the sync.
  record->SetSyncCreatedDate(true);
  record->SetValue(T::ExifTakenDate, Variant::FromDate(taken + 1));
  EXPECT_DOUBLE_EQ(record->GetValue(T::IptcCreatedDate).ToDouble(), taken + 1);
}

// A local time minus the GPS time gives its zone: created at 14:00 against GPS 12:00 is +02:00.
// This happens only when there is a GPS date and the taken date has a zone, and a zone already
// known is not overwritten.
TEST(ImageDataRecord, DerivedZonesComeFromTheGpsDate) {
  const double gps = Days(2010, 5, 1, 12);
  struct Case {
    const char *name;
    bool gpsDate;
    double takenZone;
    double createdZone;
    QByteArray expectedCreated;
    QByteArray expectedRelease;
  } cases[] = {
      {"both derived", true, 2.0 / 24, 1000, "+02:00", "+01:30"},
      {"a known zone is kept", true, 2.0 / 24, -5.0 / 24, "-05:00", "+01:30"},
      {"no GPS date", false, 2.0 / 24, 1000, "", ""},
      {"no taken-date zone", true, 1000, 1000, "", ""},
  };
  for (const Case &c : cases) {
    auto record = EmptyRecord();
    // Leaving the item out altogether, rather than setting a zero date, gives the case without a
    // GPS date.
    if (c.gpsDate) record->GetItem(T::GpsDate).SetSourceValue(SourceExif, Variant::FromDate(gps));
    record->GetItem(T::IptcCreatedDate).SetSourceValue(SourceIptc, Variant::FromDate(gps + 2.0 / 24));
    // 1 h 31 min rounds to the nearest half hour.
    record->GetItem(T::IptcReleaseDate).SetSourceValue(SourceIptc, Variant::FromDate(gps + 91.0 / 1440));
    // Both zones must be set before DeriveTimeZones, which reads the taken-date zone as a
    // condition and the created-date zone to see whether there is anything left to derive.
    record->SetTimeZone(c.takenZone);
    record->SetCreatedDateTimeZone(c.createdZone);
    record->DeriveTimeZones();
    EXPECT_EQ(record->GetTimeZoneText(T::IptcCreatedDate), c.expectedCreated) << c.name;
    EXPECT_EQ(record->GetTimeZoneText(T::IptcReleaseDate), c.expectedRelease) << c.name;
  }
}

// The destination follows the same rule as the position: the marker pair in XMP is passed over.
// Passing it over must not look like an edit either, so the field stays unchanged.
TEST(ImageDataRecord, AnUnsetXmpDestinationDoesNotHideTheExifOne) {
  auto record = EmptyRecord();
  record->GetItem(T::GpsDestCoordinates).SetSourceValue(SourceExif, Variant(QStringLiteral("10.50000000 20.25000000")));
  record->GetItem(T::GpsDestCoordinates).SetSourceValue(SourceXmp, Variant(QStringLiteral("1000.00000000 1000.00000000")));
  EXPECT_EQ(Text(*record, T::GpsDestCoordinates), "10.50000000 20.25000000");
  EXPECT_FALSE(record->GetItemChanged(T::GpsDestCoordinates));
}

// Two records are prepared alike, one of them is changed, and the fields reported must be exactly
// those expected. The tolerances absorb rounding: latitudes 1e-9 apart and altitudes 0.0005 apart
// are equal, while 0.1 degrees or 0.01 in altitude are not.
TEST(ImageDataCompare, DifferencesByFieldAndTolerance) {
  struct Case {
    const char *name;
    std::function<void(TImageData &)> change;
    // Compared as a whole vector, so the order counts as well. A new taken-date zone is expected
    // to show in the GPS date too, listed first.
    std::vector<TImageDataItemType> expected;
  } cases[] = {
      {"equal", [](TImageData &) {}, {}},
      {"a text", [](TImageData &r) { r.SetValue(T::IptcCity, Variant(QStringLiteral("Rome"))); }, {T::IptcCity}},
      {"a position within 1e-8",
       [](TImageData &r) { r.SetPosition(false, 0, 48.100000001, 11.5, 1000, 1000, 1000, false); }, {}},
      {"a position",
       [](TImageData &r) { r.SetPosition(false, 0, 48.2, 11.5, 1000, 1000, 1000, false); }, {T::GpsCoordinates}},
      {"an altitude within 0.001", [](TImageData &r) { r.SetValue(T::GpsAltitude, Variant(100.0005)); }, {}},
      {"an altitude", [](TImageData &r) { r.SetValue(T::GpsAltitude, Variant(100.01)); }, {T::GpsAltitude}},
      {"a taken-date zone", [](TImageData &r) { r.SetTimeZone(1.0 / 24); }, {T::GpsDate, T::ExifTakenDate}},
      {"two fields",
       [](TImageData &r) {
         r.SetValue(T::IptcCity, Variant(QStringLiteral("Rome")));
         r.SetValue(T::Rating, Variant(qint32{3}));
       },
       {T::IptcCity, T::Rating}},
  };
  // The taken date comes first: without it a new position's GPS date is the current time.
  auto prepare = [](TImageData &record) {
    // Two records prepared one after the other could otherwise get different GPS dates from the
    // clock, and the "equal" case would fail now and then.
    record.GetItem(T::ExifTakenDate).SetSourceValue(SourceExif, Variant::FromDate(Days(2010, 5, 1, 12)));
    record.SetPosition(false, 0, 48.1, 11.5, 1000, 1000, 1000, false);
    record.SetValue(T::GpsAltitude, Variant(100.0));
  };
  for (const Case &c : cases) {
    auto base = EmptyRecord();
    auto other = EmptyRecord();
    prepare(*base);
    prepare(*other);
    c.change(*other);
    std::vector<TImageDataItemType> differences;
    // The empty list means no restriction on fields, and true asks for every difference. The
    // result is true when the records are equal, the same answer IsEqualTo must give without a
    // list of differences.
    EXPECT_EQ(base->CompareWith(*other, {}, true, differences), c.expected.empty()) << c.name;
    EXPECT_EQ(differences, c.expected) << c.name;
    EXPECT_EQ(base->IsEqualTo(*other, {}), c.expected.empty()) << c.name;
  }
}

// The records differ in two fields, city and rating. Comparing only the country finds nothing,
// comparing only the city finds that one, and without findAll the search ends at the first
// difference.
TEST(ImageDataCompare, TheFieldListAndFindAllLimitTheComparison) {
  auto base = EmptyRecord();
  auto other = EmptyRecord();
  other->SetValue(T::IptcCity, Variant(QStringLiteral("Rome")));
  other->SetValue(T::Rating, Variant(qint32{3}));
  std::vector<TImageDataItemType> differences;
  EXPECT_TRUE(base->CompareWith(*other, {Ord(T::IptcCountry)}, true, differences));
  EXPECT_TRUE(differences.empty());
  EXPECT_FALSE(base->CompareWith(*other, {Ord(T::IptcCity)}, true, differences));
  EXPECT_EQ(differences, std::vector<TImageDataItemType>{T::IptcCity});
  // Emptied so that the size checked below counts the last comparison alone.
  differences.clear();
  EXPECT_FALSE(base->CompareWith(*other, {}, false, differences));
  // Only the number is checked; which of the two fields is met first is left open.
  EXPECT_EQ(differences.size(), 1u);
}

// Covers the way from keywords to position and back: tags fill a missing position, a known
// position rewrites the tags, and removing the tags leaves the other keywords alone.
TEST(ImageDataPosition, GeoTagsInTheKeywords) {
  auto record = EmptyRecord();
  record->SetValue(T::IptcKeywords, Variant(QStringLiteral("beach\ngeo:lat=10.5\ngeo:lon=-20.25\ngeotagged")));
  record->SetPositionFromGeoTags();
  EXPECT_EQ(Text(*record, T::GpsCoordinates), "10.50000000 -20.25000000");

  // A position already there wins over the tags.
  record->SetPosition(false, 0, 1.5, 2.25, 1000, 1000, 1000, false);
  record->SetPositionFromGeoTags();
  EXPECT_EQ(Text(*record, T::GpsCoordinates), "1.50000000 2.25000000");

  // Writes the current position into the keywords with eight decimals. The tags of the old
  // position must go, or the list would hold two latitudes.
  record->UpdateGeoTags();
  QStringList keywords = Text(*record, T::IptcKeywords).split(u'\n');
  EXPECT_TRUE(keywords.contains("geo:lat=1.50000000"));
  EXPECT_TRUE(keywords.contains("geo:lon=2.25000000"));
  EXPECT_FALSE(keywords.contains("geo:lat=10.5"));
  EXPECT_TRUE(keywords.contains("beach"));

  record->RemoveGeoTags();
  keywords = Text(*record, T::IptcKeywords).split(u'\n');
  // The filter looks for "geo:" with the colon, so it says nothing about the plain keyword
  // "geotagged".
  EXPECT_TRUE(keywords.filter(QStringLiteral("geo:"), Qt::CaseInsensitive).isEmpty());
  EXPECT_TRUE(keywords.contains("beach"));
}

TEST(ImageDataText, DisplayTextsByField) {
  // The expected texts use a decimal point, which the system's locale may not. GetValueText
  // formats numbers by the default locale, so it is fixed before the cases run.
  QLocale::setDefault(QLocale::c());
  struct Case {
    const char *name;
    std::function<void(TImageData &)> setup;
    // Source 0 asks for the resolved value, whether it was edited or came from EXIF. A named
    // source that cannot hold the field gives an empty text, as with the camera make in IPTC,
    // whereas a field that is merely unset gives the placeholder "-".
    T field;
    int source;
    // Stored values are metric and converted only for display: a speed of 10 m/s reads 36.000 km/h
    // or 22.369 mph, an altitude of 100 m reads 328.1 ft.
    bool units;
    bool imperial;
    // 0 means no limit. Coordinates are shortened by dropping decimals from both numbers, not by
    // cutting off the end: the full text has 25 characters, and "48.100000; -11.50000" fits the 20
    // allowed with the longitude still whole.
    int maxLength;
    QString expected;
  } cases[] = {
      {"altitude", [](TImageData &r) { r.SetValue(T::GpsAltitude, Variant(100.0)); }, T::GpsAltitude, 0, true, false, 0,
       "100.0 m"},
      {"altitude in feet", [](TImageData &r) { r.SetValue(T::GpsAltitude, Variant(100.0)); }, T::GpsAltitude, 0, true,
       true, 0, "328.1 ft"},
      {"no altitude", [](TImageData &) {}, T::GpsAltitude, 0, true, false, 0, "-"},
      {"speed", [](TImageData &r) { r.SetValue(T::GpsSpeed, Variant(10.0)); }, T::GpsSpeed, 0, true, false, 0,
       "36.000 km/h"},
      {"speed in miles", [](TImageData &r) { r.SetValue(T::GpsSpeed, Variant(10.0)); }, T::GpsSpeed, 0, true, true, 0,
       "22.369 mph"},
      {"magnetic direction",
       [](TImageData &r) {
         r.SetValue(T::GpsImageDirection, Variant(90.0));
         // The reference is set beside the value because the suffix depends on it: 2 gives (M),
         // and 0 below gives (?).
         r.FDirectionRef = 2;
       },
       T::GpsImageDirection, 0, true, false, 0, QStringLiteral("90.00\u00B0 (M)")},
      {"direction of unknown reference",
       [](TImageData &r) {
         r.SetValue(T::GpsImageDirection, Variant(90.0));
         r.FDirectionRef = 0;
       },
       T::GpsImageDirection, 0, false, false, 0, "90.00 (?)"},
      {"aperture", [](TImageData &r) { r.GetItem(T::ExifAperture).SetSourceValue(SourceExif, Variant(2.8)); },
       T::ExifAperture, 0, true, false, 0, "F2.8"},
      {"no focal length", [](TImageData &) {}, T::ExifFocalLength, 0, true, false, 0, "-"},
      {"no taken date", [](TImageData &) {}, T::ExifTakenDate, 0, false, false, 0, "-"},
      {"keywords", [](TImageData &r) { r.SetValue(T::IptcKeywords, Variant(QStringLiteral("a\nb"))); },
       T::IptcKeywords, 0, false, false, 0, "a; b"},
      {"caption lines", [](TImageData &r) { r.SetValue(T::IptcCaption, Variant(QStringLiteral("x\r\ny\nz"))); },
       T::IptcCaption, 0, false, false, 0, "x y z"},
      {"a field the source cannot hold",
       [](TImageData &r) { r.GetItem(T::ExifMake).SetSourceValue(SourceExif, Variant(QStringLiteral("Make"))); },
       T::ExifMake, SourceIptc, false, false, 0, ""},
      {"coordinates",
       [](TImageData &r) { r.SetPosition(false, 0, 48.1, -11.5, 1000, 1000, 1000, false); }, T::GpsCoordinates, 0,
       false, false, 0, "48.10000000; -11.50000000"},
      {"coordinates cut to a length",
       [](TImageData &r) { r.SetPosition(false, 0, 48.1, -11.5, 1000, 1000, 1000, false); }, T::GpsCoordinates, 0,
       false, false, 20, "48.100000; -11.50000"},
      {"no destination", [](TImageData &) {}, T::GpsDestCoordinates, 0, false, false, 0, "-"},
  };
  for (const Case &c : cases) {
    auto record = EmptyRecord();
    c.setup(*record);
    EXPECT_EQ(record->GetValueText(c.field, c.source, c.units, false, false, c.imperial, QString(), c.maxLength,
                                   QStringLiteral("-")),
              c.expected)
        << c.name;
  }
  auto dated = EmptyRecord();
  dated->GetItem(T::ExifTakenDate).SetSourceValue(SourceExif, Variant::FromDate(Days(2010, 5, 1, 12)));
  dated->SetTimeZone(2.0 / 24);
  // Only the end is compared, as the point here is that the zone follows the date, not how the
  // date is written.
  EXPECT_TRUE(dated->GetValueText(T::ExifTakenDate, 0, false, false, false, false, QString(), 0, "-").endsWith("+02:00"));
  // Later tests in the same process would otherwise go on with the C locale.
  QLocale::setDefault(QLocale::system());
}

// The text category takes over texts, keywords and the created date's zone but no position; the
// GPS category takes over position and altitude but no texts.
TEST(ImageDataCopy, CategoriesCopyWhatTheOtherHolds) {
  auto other = EmptyRecord();
  other->SetValue(T::IptcCity, Variant(QStringLiteral("Rome")));
  other->SetValue(T::IptcKeywords, Variant(QStringLiteral("sun")));
  other->SetPosition(false, 0, 41.9, 12.5, 1000, 1000, 1000, false);
  other->SetValue(T::GpsAltitude, Variant(20.0));
  other->GetItem(T::IptcCreatedDate).SetSourceValue(SourceIptc, Variant::FromDate(Days(2010, 5, 1)));
  other->SetCreatedDateTimeZone(1.0 / 24);

  auto texts = EmptyRecord();
  texts->SetValue(T::IptcCountry, Variant(QStringLiteral("Italy")));
  texts->SetValue(T::IptcKeywords, Variant(QStringLiteral("sea")));
  // The last argument decides about keywords: true joins both lists into "sea\nsun", false, as
  // used for the next record, puts the other record's list in place of this one's.
  texts->CopyCategoryFrom(*other, CategoryText, true);
  EXPECT_EQ(Text(*texts, T::IptcCity), "Rome");
  // An empty text of the other record does not clear this one's.
  EXPECT_EQ(Text(*texts, T::IptcCountry), "Italy");
  EXPECT_EQ(Text(*texts, T::IptcKeywords), "sea\nsun");
  EXPECT_EQ(texts->GetTimeZoneText(T::IptcCreatedDate), "+01:00");
  // The other record has a position, so this shows that the text category leaves it behind.
  EXPECT_FALSE(texts->HasPosition(0));

  auto replaced = EmptyRecord();
  replaced->SetValue(T::IptcKeywords, Variant(QStringLiteral("sea")));
  replaced->CopyCategoryFrom(*other, CategoryText, false);
  EXPECT_EQ(Text(*replaced, T::IptcKeywords), "sun");

  auto gps = EmptyRecord();
  gps->CopyCategoryFrom(*other, CategoryGps, false);
  EXPECT_EQ(Text(*gps, T::GpsCoordinates), "41.90000000 12.50000000");
  EXPECT_DOUBLE_EQ(gps->GetValue(T::GpsAltitude).ToDouble(), 20);
  EXPECT_EQ(Text(*gps, T::IptcCity), "");
}

// Setting a field normally makes HasChanges true, as the edited caption above shows. This field is
// the exception: its value is stored, but on its own it does not make the record count as edited.
TEST(ImageDataRecord, ForeignKeysDoNotCountAsAChange) {
  auto record = EmptyRecord();
  record->SetValue(T::QuorvelForeignKeys, Variant(QStringLiteral("k1")));
  EXPECT_FALSE(record->HasChanges());
}

TEST(ImageDataPosition, SettingAPositionDatesItFromTheTakenDate) {
  auto record = EmptyRecord();
  const double taken = Days(2010, 5, 1, 12);
  record->GetItem(T::ExifTakenDate).SetSourceValue(SourceExif, Variant::FromDate(taken));
  // The first argument marks the GPS date as local time, which FGpsDateIsLocal records. No
  // taken-date zone is known here, so the date is taken over as it is.
  record->SetPosition(true, 0, 48.1, 11.5, 1000, 1000, 1000, false);
  EXPECT_EQ(Text(*record, T::GpsCoordinates), "48.10000000 11.50000000");
  EXPECT_DOUBLE_EQ(record->GetValue(T::GpsDate).ToDouble(), taken);
  EXPECT_TRUE(record->FGpsDateIsLocal);
  EXPECT_TRUE(record->HasPosition(0));

  // Clearing brings back the 1000 markers and also drops the GPS date, so that no date is left
  // behind for a position that is gone.
  record->ClearPosition();
  EXPECT_EQ(Text(*record, T::GpsCoordinates), "1000.00000000 1000.00000000");
  EXPECT_FALSE(record->HasPosition(0));
  EXPECT_EQ(record->GetValue(T::GpsDate).ToDouble(), 0);
}

// The bearing is a direction the save writes: the file's own, if any, no longer points at the destination.
TEST(ImageDataPosition, ADestinationWithoutNewDirectionGivesTheBearing) {
  auto record = EmptyRecord();
  // 1000 as the direction means that none is given. The destination has the same longitude and a
  // higher latitude, so it lies due north and the bearing is 0.
  record->SetPosition(false, 0, 48.0, 11.0, 1000, 48.01, 11.0, false);
  EXPECT_NEAR(record->GetImageDirection(), 0, 1e-6);
  // The computed bearing brings its own reference, 1, since a magnetic one (2) would be wrong for
  // an angle worked out from coordinates.
  EXPECT_EQ(record->FDirectionRef, 1);
  EXPECT_TRUE(record->GetItem(T::GpsImageDirection).IsChanged());
}

// A degree of latitude is about 111 km, so 0.0045 degrees are the 500 m between position and
// destination. Somewhere between a move of 1 km and one of 3 km, the destination given by the
// caller gives way to one placed ahead at the old distance.
TEST(ImageDataPosition, MovingFarCarriesTheDestinationAlong) {
  auto record = EmptyRecord();
  record->SetPosition(false, 1, 48.0, 11.0, 0, 48.0045, 11.0, false);
  const double distance = 500;
  // 3 km north: the destination follows, 500 m ahead in the image direction.
  record->SetPosition(false, 1, 48.027, 11.0, 0, 48.0045, 11.0, false);
  // Expected is 48.027 + 0.0045 = 48.0315, not the 48.0045 passed in, which would now lie behind
  // the camera. The tolerance of 0.0005 degrees is some 55 m, enough for the rough 111 km.
  EXPECT_NEAR(record->GetLatitude(1), 48.027 + distance / 111000.0, 0.0005);
  // 1 km more: the given destination stays.
  record->SetPosition(false, 1, 48.036, 11.0, 0, 48.04, 11.0, false);
  EXPECT_NEAR(record->GetLatitude(1), 48.04, 1e-9);
}

TEST(ImageDataXmp, CoordinatesAndRationals) {
  struct Case {
    QString text;
    double expected;
  } coordinates[] = {{"48,30.5N", 48.5083333}, {"48,30,30S", -48.5083333}, {"8.5W", -8.5}, {"abc", 1000}, {"", 1000}};
  // Minutes may have decimals or be followed by seconds: 48 + 30.5/60 and 48 + 30/60 + 30/3600 are
  // both 48.508333. S and W make the result negative, and a text that cannot be read gives the
  // marker 1000.
  for (const Case &c : coordinates) EXPECT_NEAR(ParseXmpGpsCoordinate(c.text), c.expected, 1e-6) << c.text.toStdString();
  EXPECT_DOUBLE_EQ(ParseXmpRational("1500/10", TXmpRationalUse::Altitude), 150);
  // Empty text, a zero denominator and a numerator that is no number all give the unset marker of
  // the use passed in: -10000 for an altitude, -1 for a speed, 1000 for a direction.
  EXPECT_DOUBLE_EQ(ParseXmpRational("", TXmpRationalUse::Altitude), -10000);
  EXPECT_DOUBLE_EQ(ParseXmpRational("5/0", TXmpRationalUse::Speed), -1);
  EXPECT_DOUBLE_EQ(ParseXmpRational("x/2", TXmpRationalUse::Direction), 1000);
  // This rating runs up to 99 rather than to 5, so it has to be mapped: 25 is two stars, 50 three,
  // 99 five, and 0 stays unrated.
  EXPECT_EQ(MicrosoftRatingToStars(50), 3);
  EXPECT_EQ(MicrosoftRatingToStars(99), 5);
  EXPECT_EQ(MicrosoftRatingToStars(25), 2);
  EXPECT_EQ(MicrosoftRatingToStars(0), 0);
}

// Builds a packet around one rdf:Description. The description text lands inside its opening tag,
// so it can hold attributes and further namespace declarations, but not a prefix declared here
// already, as XML forbids a repeated attribute. The body goes between the tags; it may close the
// element and open a second one, which the fixed ending then closes.
QByteArray Packet(const QByteArray &description, const QByteArray &body = {}) {
  return "<?xpacket begin='\xEF\xBB\xBF'?><x:xmpmeta xmlns:x='adobe:ns:meta/'>"
         "<rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>"
         "<rdf:Description rdf:about='' xmlns:exif='http://ns.adobe.com/exif/1.0/' "
         "xmlns:photoshop='http://ns.adobe.com/photoshop/1.0/' xmlns:dc='http://purl.org/dc/elements/1.1/' "
         "xmlns:xmp='http://ns.adobe.com/xap/1.0/' xmlns:MicrosoftPhoto='http://ns.microsoft.com/photo/1.0/' "
         "xmlns:mwg-rs='http://www.metadataworkinggroup.com/schemas/regions/' "
         "xmlns:stArea='http://ns.adobe.com/xmp/sType/Area#' " +
         description + ">" + body + "</rdf:Description></rdf:RDF></x:xmpmeta><?xpacket end='w'?>";
}

TEST(ImageDataXmp, ElementsAreReadByNamespace) {
  auto record = EmptyRecord();
  // The prefix ps stands for the photoshop namespace here, so a reader that compared prefixes
  // instead of namespace addresses would miss the city.
  record->ReadXmp(Packet("xmlns:ps='http://ns.adobe.com/photoshop/1.0/'",
                         "<ps:City>Lyon</ps:City><xmp:Label>Red</xmp:Label>"
                         "<exif:GPSAltitude>1500/10</exif:GPSAltitude><exif:GPSAltitudeRef>1</exif:GPSAltitudeRef>"
                         "<exif:GPSSpeed>10/1</exif:GPSSpeed><exif:GPSSpeedRef>N</exif:GPSSpeedRef>"
                         "<exif:DateTimeOriginal>2010-05-01T10:00:00.250+02:00</exif:DateTimeOriginal>"
                         "<dc:title><rdf:Alt><rdf:li xml:lang='x-default'>One</rdf:li><rdf:li xml:lang='de'>Eins</rdf:li></rdf:Alt></dc:title>"
                         "<dc:description>plain text</dc:description>"
                         "<MicrosoftPhoto:Rating>50</MicrosoftPhoto:Rating>"),
                  SourceSidecar);
  EXPECT_EQ(VariantText(record->GetSourceValue(T::IptcCity, SourceSidecar)), "Lyon");
  EXPECT_EQ(VariantText(record->GetSourceValue(T::ColorLabel, SourceSidecar)), "Red");
  // 1500/10 is 150, and a reference of 1 means below sea level, so the sign turns negative.
  EXPECT_DOUBLE_EQ(record->GetSourceValue(T::GpsAltitude, SourceSidecar).ToDouble(), -150);
  // N stands for knots; 10 knots are 5.1444 m/s, the unit the record keeps.
  EXPECT_NEAR(record->GetSourceValue(T::GpsSpeed, SourceSidecar).ToDouble(), 5.1444444, 1e-6);
  // The date keeps the clock time as written, 10:00. The zone of +02:00 and the fraction of a
  // second go into fields of their own, checked next.
  EXPECT_DOUBLE_EQ(record->GetSourceValue(T::ExifTakenDate, SourceSidecar).ToDouble(), Days(2010, 5, 1, 10));
  EXPECT_NEAR(record->FSourceTakenZone[SourceSidecar], 2.0 / 24, 1e-9);
  EXPECT_EQ(record->FSubSeconds, QStringLiteral("250"));
  // The language variants of the title are joined with a space in document order.
  EXPECT_EQ(VariantText(record->GetSourceValue(T::IptcObjectName, SourceSidecar)), "One Eins");
  // A list written as a simple property is its one entry.
  EXPECT_EQ(VariantText(record->GetSourceValue(T::IptcCaption, SourceSidecar)), "plain text");
  // There is no xmp:Rating in this packet, so the Microsoft rating of 50 is used and gives three
  // stars.
  EXPECT_EQ(record->GetSourceValue(T::Rating, SourceSidecar).ToInt64(), 3);
}

// A zoneless XMP taken date is taken as UTC against the EXIF one: their difference is the zone, but the
// same time in both (as any program that writes both leaves them) says nothing of it.
TEST(ImageDataXmp, AZonelessTakenDateTakesItsZoneFromTheExifDate) {
  // In the first case 10:00 taken as UTC against 12:00 in EXIF gives +2 h, and the value becomes
  // the local 12:00. A fraction of a second does not count as a difference. A zone written in the
  // XMP is used as it stands, without looking at EXIF, and without an EXIF date the zone stays
  // unknown at 1000.
  const struct {
    const char *name;
    double exif;  // 0: none
    QByteArray xmp;
    double value;
    double zone;
  } cases[] = {
      {"two hours apart", Days(2010, 5, 1, 12), "2010-05-01T10:00:00", Days(2010, 5, 1, 12), 2.0 / 24},
      {"the same time", Days(2010, 5, 1, 12), "2010-05-01T12:00:00", Days(2010, 5, 1, 12), 1000},
      {"the same time with milliseconds", Days(2010, 5, 1, 12), "2010-05-01T12:00:00.40", Days(2010, 5, 1, 12), 1000},
      {"a zone of its own", Days(2010, 5, 1, 12), "2010-05-01T10:00:00+01:00", Days(2010, 5, 1, 10), 1.0 / 24},
      {"no EXIF date", 0, "2010-05-01T10:00:00", Days(2010, 5, 1, 10), 1000},
  };
  for (const auto &c : cases) {
    auto record = EmptyRecord();
    // The EXIF date must be there before ReadXmp runs, because the zone is worked out against it
    // during that call.
    if (c.exif != 0) record->GetItem(T::ExifTakenDate).SetSourceValue(SourceExif, Variant::FromDate(c.exif));
    record->ReadXmp(Packet("", "<exif:DateTimeOriginal>" + c.xmp + "</exif:DateTimeOriginal>"), SourceXmp);
    EXPECT_NEAR(record->GetSourceValue(T::ExifTakenDate, SourceXmp).ToDouble(), c.value, 1e-9) << c.name;
    EXPECT_NEAR(record->FSourceTakenZone[SourceXmp], c.zone, 1e-9) << c.name;
  }
}

TEST(ImageDataXmp, AttributesCountWhenNoElementIsThere) {
  auto record = EmptyRecord();
  // Text before the packet must not stop the reader from finding its start. Latitude and longitude
  // are two attributes but make one field: 2 + 20/60 gives 2.33333333.
  record->ReadXmp("garbage before " + Packet("photoshop:City='Paris' xmp:Rating='4' exif:GPSLatitude='48,30.5N' "
                                            "exif:GPSLongitude='2,20.0E'"),
                  SourceXmp);
  EXPECT_EQ(VariantText(record->GetSourceValue(T::IptcCity, SourceXmp)), "Paris");
  EXPECT_EQ(record->GetSourceValue(T::Rating, SourceXmp).ToInt64(), 4);
  EXPECT_EQ(VariantText(record->GetSourceValue(T::GpsCoordinates, SourceXmp)), "48.50833333 2.33333333");
  // An element of the same group does not hide the other properties written as attributes.
  auto other = EmptyRecord();
  // The city is an attribute and the state an element of the same namespace, so the choice between
  // the two forms has to be made for each property by itself.
  other->ReadXmp(Packet("photoshop:City='Paris'", "<photoshop:State>Ile</photoshop:State>"), SourceXmp);
  EXPECT_EQ(VariantText(other->GetSourceValue(T::IptcCity, SourceXmp)), "Paris");
  EXPECT_EQ(VariantText(other->GetSourceValue(T::IptcState, SourceXmp)), "Ile");
}

// Simple properties in every form XMP allows: element text, an attribute of rdf:Description (in any
// rdf:Description of the packet), or a reference.
TEST(ImageDataXmp, ReadsSimplePropertiesAsAttributesAndReferences) {
  // The space at the end keeps the last declaration apart from the attribute that a case adds
  // after it.
  const QByteArray namespaces = "xmlns:tiff='http://ns.adobe.com/tiff/1.0/' xmlns:xmpRights='http://ns.adobe.com/xap/1.0/rights/' ";
  struct Case {
    const char *what;
    QByteArray description;
    // Two bodies close the first rdf:Description and open another with its own photoshop
    // declaration. In the headline case the attribute comes first in the packet and the element
    // wins all the same, so it is the form that decides and not the order.
    QByteArray body;
    T field;
    QString expected;
  };
  const Case cases[] = {
      {"photoshop:Source as attribute", "photoshop:Source='Agency'", "<photoshop:City>Rome</photoshop:City>",
       T::IptcSource, "Agency"},
      {"tiff:Artist as attribute", "tiff:Artist='Ann'", "", T::Artist, "Ann"},
      {"WebStatement as reference", "",
       "<xmpRights:WebStatement rdf:resource='http://example.org/terms'/>", T::IptcUrl, "http://example.org/terms"},
      {"City in a second rdf:Description", "",
       "</rdf:Description><rdf:Description rdf:about='' xmlns:photoshop='http://ns.adobe.com/photoshop/1.0/' "
       "photoshop:City='Bern'>",
       T::IptcCity, "Bern"},
      {"an element wins over an attribute", "photoshop:Headline='attribute'",
       "</rdf:Description><rdf:Description rdf:about='' xmlns:photoshop='http://ns.adobe.com/photoshop/1.0/'>"
       "<photoshop:Headline>element</photoshop:Headline>",
       T::IptcHeadline, "element"},
  };
  for (const Case &c : cases) {
    auto record = EmptyRecord();
    record->ReadXmp(Packet(namespaces + c.description, c.body), SourceXmp);
    EXPECT_EQ(VariantText(record->GetSourceValue(c.field, SourceXmp)), c.expected) << c.what;
  }
}

// Ratings may be written with decimals and are rounded to whole stars, 2.6 to 3. A text that is no
// number counts as no rating at all, so the last case goes on to the Microsoft rating, where 75 is
// four stars.
TEST(ImageDataXmp, ReadsRatingsAsRealNumbers) {
  struct Case {
    QByteArray description;
    QByteArray body;
    qint64 stars;
  };
  const Case cases[] = {
      {"", "<xmp:Rating>1.0</xmp:Rating>", 1},
      {"xmp:Rating='4.0'", "", 4},
      {"", "<xmp:Rating>2.6</xmp:Rating>", 3},
      {"", "<xmp:Rating>five</xmp:Rating><MicrosoftPhoto:Rating>75.0</MicrosoftPhoto:Rating>", 4},
  };
  for (const Case &c : cases) {
    auto record = EmptyRecord();
    record->ReadXmp(Packet(c.description, c.body), SourceXmp);
    EXPECT_EQ(record->GetSourceValue(T::Rating, SourceXmp).ToInt64(), c.stars) << c.description.toStdString() << c.body.toStdString();
  }
}

TEST(ImageDataXmp, ReadsPacketsInUtf16AndUtf32) {
  // The city has a letter outside ASCII, so a wrong guess at the encoding shows in the result, not
  // only in a failed parse.
  const QString text = QString::fromUtf8(Packet("", "<photoshop:City>Z\xC3\xBCrich</photoshop:City>"));
  struct Case {
    const char *what;
    QByteArray bytes;
  };
  auto encode = [&](QStringConverter::Encoding encoding, bool bom) {
    QStringEncoder encoder(encoding, bom ? QStringConverter::Flag::WriteBom : QStringConverter::Flag::Default);
    // The encoder returns a lazy object that still refers to it. Making the QByteArray here does
    // the conversion before the local encoder goes out of scope.
    return QByteArray(encoder.encode(text));
  };
  // The cases without a byte order mark have to be recognised from the bytes alone. The last one
  // starts with a zero byte, as big-endian text would, and must still be read as UTF-8.
  const Case cases[] = {
      {"UTF-16LE with BOM", encode(QStringConverter::Utf16LE, true)},
      {"UTF-16BE with BOM", encode(QStringConverter::Utf16BE, true)},
      {"UTF-16BE without BOM", encode(QStringConverter::Utf16BE, false)},
      {"UTF-32LE", encode(QStringConverter::Utf32LE, false)},
      {"UTF-32BE with BOM", encode(QStringConverter::Utf32BE, true)},
      {"UTF-8 after a zero byte", QByteArray(1, '\0') + text.toUtf8()},
  };
  for (const Case &c : cases) {
    auto record = EmptyRecord();
    record->ReadXmp(c.bytes, SourceXmp);
    EXPECT_EQ(VariantText(record->GetSourceValue(T::IptcCity, SourceXmp)), QStringLiteral("Z\u00FCrich")) << c.what;
  }
}

// The reader hands over a JPEG's extended XMP after the main packet: the two documents read as one.
TEST(ImageDataXmp, ReadsTheExtendedPacketAfterTheMainOne) {
  auto record = EmptyRecord();
  record->ReadXmp(Packet("", "<photoshop:City>Main</photoshop:City>") +
                      Packet("", "<photoshop:City>Later</photoshop:City><photoshop:Headline>Extended</photoshop:Headline>"),
                  SourceXmp);
  // Where both packets hold a property the first one counts; the second only adds what is missing,
  // here the headline.
  EXPECT_EQ(VariantText(record->GetSourceValue(T::IptcCity, SourceXmp)), "Main");
  EXPECT_EQ(VariantText(record->GetSourceValue(T::IptcHeadline, SourceXmp)), "Extended");
}

TEST(ImageDataXmp, BrokenPacketsAndEntitiesChangeNothing) {
  auto record = EmptyRecord();
  record->ReadXmp("no xml at all", SourceXmp);
  // The closing tag lacks its ">", so the packet is not well-formed. The parser has seen "Lyon" by
  // then, but nothing of a broken packet may reach the record.
  record->ReadXmp(Packet("", "<photoshop:City>Lyon</photoshop:City"), SourceXmp);
  EXPECT_EQ(VariantText(record->GetSourceValue(T::IptcCity, SourceXmp)), "");
  record->ReadXmp("<!DOCTYPE x [<!ENTITY big 'expanded'>]>" + Packet("", "<photoshop:City>&big;</photoshop:City>"),
                  SourceXmp);
  // Entities declared in the document must not be replaced by their text. What the city reads
  // instead is left open.
  EXPECT_NE(VariantText(record->GetSourceValue(T::IptcCity, SourceXmp)), "expanded");
}

TEST(ImageDataXmp, FaceRegionsBecomePersons) {
  auto record = EmptyRecord();
  // Two regions are given, but only the one of type Face becomes a person; the pet is skipped.
  record->ReadXmp(Packet("", "<mwg-rs:Regions rdf:parseType='Resource'><mwg-rs:RegionList><rdf:Bag>"
                             "<rdf:li><rdf:Description mwg-rs:Name='Anna' mwg-rs:Type='Face'>"
                             "<mwg-rs:Area stArea:x='0.5' stArea:y='0.5' stArea:w='0.2' stArea:h='0.4'/>"
                             "</rdf:Description></rdf:li>"
                             "<rdf:li><rdf:Description mwg-rs:Name='Pet' mwg-rs:Type='Pet'/></rdf:li>"
                             "</rdf:Bag></mwg-rs:RegionList></mwg-rs:Regions>"),
                  SourceXmp);
  // Has to stop the test on failure, as the lines below use the first person.
  ASSERT_EQ(record->GetPersonCount(), 1);
  EXPECT_EQ(record->GetPerson(0)->GetName(), "Anna");
  // The area gives its centre, while the record keeps the top left corner: 0.5 - 0.2/2 = 0.4 from
  // the left and 0.5 - 0.4/2 = 0.3 from the top.
  EXPECT_NEAR(record->GetPerson(0)->Left, 0.4, 1e-12);
  EXPECT_NEAR(record->GetPerson(0)->Top, 0.3, 1e-12);
  // The names of the persons also fill the People field of the same source.
  EXPECT_EQ(VariantText(record->GetSourceValue(T::People, SourceXmp)), "Anna");
}

TEST(ImageDataPerson, RotatedRectangles) {
  // Left, top, width and height are fractions of the picture, so 1 is its full side and rotation
  // needs no pixel size.
  TImageDataPerson person("p", 0.1, 0.2, 0.3, 0.4);
  // The argument is the EXIF orientation. For 6, a quarter turn clockwise, the new left is 1 - 0.2
  // - 0.4 = 0.4, the new top is the old left, and width and height change places.
  EXPECT_NEAR(person.GetLeft(6), 0.4, 1e-12);
  EXPECT_NEAR(person.GetTop(6), 0.1, 1e-12);
  EXPECT_NEAR(person.GetWidth(6), 0.4, 1e-12);
  EXPECT_NEAR(person.GetHeight(6), 0.3, 1e-12);
  // Orientation 8 turns the other way: the new left is the old top, and the new top is 1 - 0.1 -
  // 0.3 = 0.6. Orientation 1 leaves the rectangle as stored.
  EXPECT_NEAR(person.GetLeft(8), 0.2, 1e-12);
  EXPECT_NEAR(person.GetTop(8), 0.6, 1e-12);
  EXPECT_NEAR(person.GetLeft(1), 0.1, 1e-12);
}

}  // namespace
}  // namespace quorvel
