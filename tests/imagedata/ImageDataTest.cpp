/*
 * Checks the record's own rules without an image file: which source supplies the current value,
 * how input is normalised, when something counts as changed, how positions, directions and
 * destinations depend on each other, and how XMP packets and face rectangles are read. Tests start
 * from a record that loaded nothing, fill it per source with SetSourceValue or ReadXmp as a file
 * would, or edit it with SetValue and SetPosition. GetValue then answers the combined value and
 * GetSourceValue that of a single source.
 */
#include "imagedata/ImageData.h"

#include "common/Errors.h"
#include "geo/GeoValues.h"
#include "imagedata/ImageDataXmp.h"

#include <QDate>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace quorvel {
namespace {

using T = TImageDataItemType;

// A record of a file that does not exist: it loads with no values.
std::shared_ptr<TImageData> EmptyRecord() {
  auto record = TImageData::CreateEmpty(QStringLiteral("/nonexistent/image.jpg"));
  record->EnsureLoaded();
  return record;
}

QString Text(TImageData &record, T type) { return VariantText(record.GetValue(type)); }

// Dates are days since 30 December 1899 with the time as a fraction: 1 May 2010 at 12:00 is
// 40299.5.
double Days(int year, int month, int day, int hour = 0, int minute = 0) {
  return QDate(1899, 12, 30).daysTo(QDate(year, month, day)) + (hour * 60 + minute) / 1440.0;
}

TEST(ImageDataRecord, AFreshRecordAnswersTheEmptyValues) {
  auto record = EmptyRecord();
  EXPECT_TRUE(record->IsLoaded());
  EXPECT_EQ(Text(*record, T::GpsCoordinates), "1000.00000000 1000.00000000");
  EXPECT_EQ(Text(*record, T::IptcCity), "");
  EXPECT_EQ(record->GetValue(T::Rating).ToInt64(), 0);
  // The empty value differs by field. 1000 and -10000 lie outside real directions and altitudes,
  // so 0 stays usable for north and sea level.
  EXPECT_EQ(record->GetValue(T::GpsImageDirection).ToDouble(), 1000);
  EXPECT_EQ(record->GetValue(T::GpsAltitude).ToDouble(), -10000);
  // The focal length has no such number and answers null instead.
  EXPECT_TRUE(record->GetValue(T::ExifFocalLength).IsNull());
  EXPECT_FALSE(record->HasPosition(0));
  EXPECT_FALSE(record->HasChanges());
}

TEST(ImageDataRecord, TheSourceOrderPicksTheCurrentValue) {
  auto record = EmptyRecord();
  // This is a reference into the record, so source values set through it show up in the next
  // GetValue.
  TImageDataItem &caption = record->GetItem(T::IptcCaption);
  caption.SetSourceValue(SourceExif, Variant(QStringLiteral("exif")));
  EXPECT_EQ(Text(*record, T::IptcCaption), "exif");
  caption.SetSourceValue(SourceXmp, Variant(QStringLiteral("xmp")));
  EXPECT_EQ(Text(*record, T::IptcCaption), "xmp");
  caption.SetSourceValue(SourceIptc, Variant(QStringLiteral("iptc")));
  // IPTC arrives later than XMP but ranks below it: the rank of the source decides, not the order
  // of the calls.
  EXPECT_EQ(Text(*record, T::IptcCaption), "xmp");
  record->SetValue(T::IptcCaption, Variant(QStringLiteral("edited")));
  caption.SetSourceValue(SourceSidecar, Variant(QStringLiteral("sidecar")));
  // An edit stays in front even when a sidecar value is set after it.
  EXPECT_EQ(Text(*record, T::IptcCaption), "edited");
  EXPECT_TRUE(record->HasChanges());
}

TEST(ImageDataRecord, ListsMergeAllSourcesInTheFirstSpelling) {
  auto record = EmptyRecord();
  TImageDataItem &keywords = record->GetItem(T::IptcKeywords);
  keywords.SetSourceValue(SourceIptc, Variant(QStringLiteral("Rome\nparis")));
  keywords.SetSourceValue(SourceSidecar, Variant(QStringLiteral("Paris\nROME\nVenice")));
  // Entries are compared without regard to case, so five lines give three. The IPTC spellings Rome
  // and paris are kept, and the sorting ignores case as well.
  EXPECT_EQ(Text(*record, T::IptcKeywords), "paris\nRome\nVenice");
}

TEST(ImageDataRecord, AnUnsetSidecarPositionDoesNotHideTheExifOne) {
  auto record = EmptyRecord();
  record->GetItem(T::GpsCoordinates).SetSourceValue(SourceExif, Variant(QStringLiteral("48.10000000 11.50000000")));
  // The unset position is a text like a real one, so it has to be recognised by its value. A plain
  // test for empty text would let it win over Exif.
  record->GetItem(T::GpsCoordinates).SetSourceValue(SourceSidecar, Variant(QStringLiteral("1000.00000000 1000.00000000")));
  EXPECT_EQ(Text(*record, T::GpsCoordinates), "48.10000000 11.50000000");
}

TEST(ImageDataRecord, SetValueNormalisesByKind) {
  // A city is one line: it is trimmed, and a line break becomes one space, also when it is CR LF.
  // A caption keeps its lines but with LF alone. Keywords lose blank lines and are sorted; b and B
  // both stay here, unlike in the merge of several sources.
  struct Case {
    T type;
    QString input;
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

TEST(ImageDataRecord, SettingCoordinatesOrNoFieldIsAnAssertion) {
  auto record = EmptyRecord();
  // Coordinates have to go through SetPosition, which also looks after date, direction and
  // destination.
  EXPECT_THROW(record->SetValue(T::GpsCoordinates, Variant(QStringLiteral("1 2"))), AssertionError);
  EXPECT_THROW(record->SetValue(T::Dummy, Variant(QStringLiteral("x"))), AssertionError);
}

TEST(ImageDataRecord, AddAndRemoveLines) {
  auto record = EmptyRecord();
  record->SetValue(T::IptcKeywords, Variant(QStringLiteral("Paris\nRome")));
  // The entry is found without regard to case and takes the new spelling, so the list does not
  // grow.
  record->AddValue(T::IptcKeywords, Variant(QStringLiteral("paris")));
  EXPECT_EQ(Text(*record, T::IptcKeywords), "paris\nRome");
  record->RemoveValue(T::IptcKeywords, Variant(QStringLiteral("ROME")));
  EXPECT_EQ(Text(*record, T::IptcKeywords), "paris");
  record->SetValue(T::IptcCaption, Variant(QStringLiteral("abc")));
  // Outside lists, adding appends the text directly, with no separator.
  record->AddValue(T::IptcCaption, Variant(QStringLiteral("x")));
  EXPECT_EQ(Text(*record, T::IptcCaption), "abcx");
  record->SetValue(T::IptcCity, Variant(QStringLiteral("Paris")));
  // Removing works on lists; a single-line field keeps its value even when the text matches
  // completely.
  record->RemoveValue(T::IptcCity, Variant(QStringLiteral("Paris")));
  EXPECT_EQ(Text(*record, T::IptcCity), "Paris");
}

TEST(ImageDataRecord, DatesZonesAndTheirChangeTests) {
  auto record = EmptyRecord();
  const double taken = Days(2010, 5, 1, 12);
  // Set as a source value, the date is what the file holds, so it is no change yet.
  record->GetItem(T::ExifTakenDate).SetSourceValue(SourceExif, Variant::FromDate(taken));
  EXPECT_FALSE(record->GetItemChanged(T::ExifTakenDate));
  // No zone in the file and +00:00 now count as the same.
  record->SetTimeZone(0);
  EXPECT_FALSE(record->GetItemChanged(T::ExifTakenDate));
  // Zones are fractions of a day: -3.5 hours are shown as -03:30.
  record->SetTimeZone(-3.5 / 24);
  EXPECT_EQ(record->GetTimeZoneText(T::ExifTakenDate), "-03:30");
  EXPECT_TRUE(record->GetItemChanged(T::ExifTakenDate));
  // 1000 stands for no zone, which gives an empty text.
  record->SetTimeZone(1000);
  EXPECT_EQ(record->GetTimeZoneText(T::ExifTakenDate), "");
  record->SetTakenDateShift(1.0 / 24);
  // The zone is unset again and the date was never edited, so the pending shift is what makes the
  // field changed.
  EXPECT_TRUE(record->GetItemChanged(T::ExifTakenDate));
  record->SetTakenDateShift(0);

  // Switched on before the edit, because it is setting the taken date that carries the value over
  // to the created date.
  record->SetSyncCreatedDate(true);
  record->SetValue(T::ExifTakenDate, Variant::FromDate(taken + 1));
  EXPECT_DOUBLE_EQ(record->GetValue(T::IptcCreatedDate).ToDouble(), taken + 1);
}

TEST(ImageDataRecord, ForeignKeysDoNotCountAsAChange) {
  auto record = EmptyRecord();
  record->SetValue(T::QuorvelForeignKeys, Variant(QStringLiteral("k1")));
  // The value is stored, but it alone must not make the record look edited.
  EXPECT_FALSE(record->HasChanges());
}

TEST(ImageDataPosition, SettingAPositionDatesItFromTheTakenDate) {
  auto record = EmptyRecord();
  const double taken = Days(2010, 5, 1, 12);
  record->GetItem(T::ExifTakenDate).SetSourceValue(SourceExif, Variant::FromDate(taken));
  // The three 1000s leave direction and destination unset. The record has no GPS date of its own,
  // so it gets the taken date, marked as local time.
  record->SetPosition(true, 0, 48.1, 11.5, 1000, 1000, 1000, false);
  EXPECT_EQ(Text(*record, T::GpsCoordinates), "48.10000000 11.50000000");
  EXPECT_DOUBLE_EQ(record->GetValue(T::GpsDate).ToDouble(), taken);
  EXPECT_TRUE(record->FGpsDateIsLocal);
  EXPECT_TRUE(record->HasPosition(0));

  record->ClearPosition();
  EXPECT_EQ(Text(*record, T::GpsCoordinates), "1000.00000000 1000.00000000");
  EXPECT_FALSE(record->HasPosition(0));
  // The date goes together with the position; left behind, it would date a place that no longer
  // exists.
  EXPECT_EQ(record->GetValue(T::GpsDate).ToDouble(), 0);
}

TEST(ImageDataPosition, ADestinationWithoutNewDirectionGivesTheBearing) {
  auto record = EmptyRecord();
  record->SetPosition(false, 0, 48.0, 11.0, 1000, 48.01, 11.0, false);
  // No direction was given, so it is computed from the two points. The destination has the same
  // longitude and lies further north, which is a bearing of 0.
  EXPECT_NEAR(record->GetImageDirection(), 0, 1e-6);
  EXPECT_EQ(record->FDirectionRef, 1);
  EXPECT_FALSE(record->GetItemChanged(T::GpsImageDirection) && record->GetItem(T::GpsImageDirection).IsChanged());
}

TEST(ImageDataPosition, MovingFarCarriesTheDestinationAlong) {
  auto record = EmptyRecord();
  record->SetPosition(false, 1, 48.0, 11.0, 0, 48.0045, 11.0, false);
  const double distance = 500;
  // 3 km north: the destination follows, 500 m ahead in the image direction.
  record->SetPosition(false, 1, 48.027, 11.0, 0, 48.0045, 11.0, false);
  // The step of 0.027 degrees is about 3 km, and 500 m are about 0.0045 degrees. The result is
  // therefore near 48.0315 and not the 48.0045 passed in; the tolerance is about 55 m.
  EXPECT_NEAR(record->GetLatitude(1), 48.027 + distance / 111000.0, 0.0005);
  // 1 km more: the given destination stays.
  record->SetPosition(false, 1, 48.036, 11.0, 0, 48.04, 11.0, false);
  EXPECT_NEAR(record->GetLatitude(1), 48.04, 1e-9);
}

TEST(ImageDataXmp, CoordinatesAndRationals) {
  // The parts are degrees, minutes and seconds: 48 + 30.5/60 and 48 + 30/60 + 30/3600 both give
  // 48.5083333, and S or W makes the value negative. Text that cannot be read gives 1000.
  struct Case {
    QString text;
    double expected;
  } coordinates[] = {{"48,30.5N", 48.5083333}, {"48,30,30S", -48.5083333}, {"8.5W", -8.5}, {"abc", 1000}, {"", 1000}};
  for (const Case &c : coordinates) EXPECT_NEAR(ParseXmpGpsCoordinate(c.text), c.expected, 1e-6) << c.text.toStdString();
  EXPECT_DOUBLE_EQ(ParseXmpRational("1500/10", TXmpRationalUse::Altitude), 150);
  // The use selects the value for unreadable input: -10000 for an altitude, -1 for a speed, 1000
  // for a direction. A zero denominator counts as unreadable and does not give infinity.
  EXPECT_DOUBLE_EQ(ParseXmpRational("", TXmpRationalUse::Altitude), -10000);
  EXPECT_DOUBLE_EQ(ParseXmpRational("5/0", TXmpRationalUse::Speed), -1);
  EXPECT_DOUBLE_EQ(ParseXmpRational("x/2", TXmpRationalUse::Direction), 1000);
  EXPECT_EQ(MicrosoftRatingToStars(50), 3);
  EXPECT_EQ(MicrosoftRatingToStars(99), 5);
  EXPECT_EQ(MicrosoftRatingToStars(25), 2);
  EXPECT_EQ(MicrosoftRatingToStars(0), 0);
}

// Builds a whole packet around the test's data. The first argument lands inside the opening
// rdf:Description tag, so it must consist of attributes or namespace declarations; the second
// becomes child elements. The usual prefixes are declared already.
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
  // The prefix ps is bound to the Photoshop namespace, so City is found only if the reader goes by
  // the namespace address and not by the prefix.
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
  // 1500/10 is 150, and reference 1 means below sea level, hence the minus sign.
  EXPECT_DOUBLE_EQ(record->GetSourceValue(T::GpsAltitude, SourceSidecar).ToDouble(), -150);
  // N means knots: 10 * 1852 / 3600 gives 5.1444 metres per second.
  EXPECT_NEAR(record->GetSourceValue(T::GpsSpeed, SourceSidecar).ToDouble(), 5.1444444, 1e-6);
  // The date keeps the clock time as written, 10:00. The offset of two hours and the 250
  // milliseconds are held beside it and are not worked into the value.
  EXPECT_DOUBLE_EQ(record->GetSourceValue(T::ExifTakenDate, SourceSidecar).ToDouble(), Days(2010, 5, 1, 10));
  EXPECT_NEAR(record->FSourceTakenZone[SourceSidecar], 2.0 / 24, 1e-9);
  EXPECT_EQ(record->FMilliseconds, 250);
  // Both language entries are read and joined with a space, as the title is a single-line field.
  EXPECT_EQ(VariantText(record->GetSourceValue(T::IptcObjectName, SourceSidecar)), "One Eins");
  // The description is plain text without a language list inside, and that form is not taken over.
  EXPECT_EQ(VariantText(record->GetSourceValue(T::IptcCaption, SourceSidecar)), "");
  EXPECT_EQ(record->GetSourceValue(T::Rating, SourceSidecar).ToInt64(), 3);
}

TEST(ImageDataXmp, AttributesCountWhenNoElementIsThere) {
  auto record = EmptyRecord();
  // Text in front of the packet has to be skipped before parsing, since it would make the XML
  // invalid.
  record->ReadXmp("garbage before " + Packet("photoshop:City='Paris' xmp:Rating='4' exif:GPSLatitude='48,30.5N' "
                                            "exif:GPSLongitude='2,20.0E'"),
                  SourceXmp);
  EXPECT_EQ(VariantText(record->GetSourceValue(T::IptcCity, SourceXmp)), "Paris");
  EXPECT_EQ(record->GetSourceValue(T::Rating, SourceXmp).ToInt64(), 4);
  // 48 + 30.5/60 and 2 + 20/60, written with eight decimals.
  EXPECT_EQ(VariantText(record->GetSourceValue(T::GpsCoordinates, SourceXmp)), "48.50833333 2.33333333");
  // An element of the text group turns the attribute pass for texts off.
  auto other = EmptyRecord();
  other->ReadXmp(Packet("photoshop:City='Paris'", "<photoshop:State>Ile</photoshop:State>"), SourceXmp);
  EXPECT_EQ(VariantText(other->GetSourceValue(T::IptcCity, SourceXmp)), "");
}

TEST(ImageDataXmp, BrokenPacketsAndEntitiesChangeNothing) {
  auto record = EmptyRecord();
  record->ReadXmp("no xml at all", SourceXmp);
  // The closing tag lacks its bracket. The city before it was complete, but a packet that breaks
  // off must not leave half of its values in the record.
  record->ReadXmp(Packet("", "<photoshop:City>Lyon</photoshop:City"), SourceXmp);
  EXPECT_EQ(VariantText(record->GetSourceValue(T::IptcCity, SourceXmp)), "");
  record->ReadXmp("<!DOCTYPE x [<!ENTITY big 'expanded'>]>" + Packet("", "<photoshop:City>&big;</photoshop:City>"),
                  SourceXmp);
  // The entity is declared in the packet itself and must not be replaced by its text. What is
  // stored instead is left open.
  EXPECT_NE(VariantText(record->GetSourceValue(T::IptcCity, SourceXmp)), "expanded");
}

TEST(ImageDataXmp, FaceRegionsBecomePersons) {
  auto record = EmptyRecord();
  record->ReadXmp(Packet("", "<mwg-rs:Regions rdf:parseType='Resource'><mwg-rs:RegionList><rdf:Bag>"
                             "<rdf:li><rdf:Description mwg-rs:Name='Anna' mwg-rs:Type='Face'>"
                             "<mwg-rs:Area stArea:x='0.5' stArea:y='0.5' stArea:w='0.2' stArea:h='0.4'/>"
                             "</rdf:Description></rdf:li>"
                             "<rdf:li><rdf:Description mwg-rs:Name='Pet' mwg-rs:Type='Pet'/></rdf:li>"
                             "</rdf:Bag></mwg-rs:RegionList></mwg-rs:Regions>"),
                  SourceXmp);
  // The region of type Pet is no person, so one remains. An assertion, because that person is read
  // next.
  ASSERT_EQ(record->GetPersonCount(), 1);
  EXPECT_EQ(record->GetPerson(0)->GetName(), "Anna");
  // The area gives its centre and size, the person its upper left corner: 0.5 - 0.2/2 is 0.4 and
  // 0.5 - 0.4/2 is 0.3.
  EXPECT_NEAR(record->GetPerson(0)->Left, 0.4, 1e-12);
  EXPECT_NEAR(record->GetPerson(0)->Top, 0.3, 1e-12);
  // The name also goes into the people list of the same source.
  EXPECT_EQ(VariantText(record->GetSourceValue(T::People, SourceXmp)), "Anna");
}

TEST(ImageDataPerson, RotatedRectangles) {
  // The numbers are left, top, width and height as fractions of the stored image; the getters take
  // the Exif orientation. For 6, left is 1 - 0.2 - 0.4 = 0.4 and top is the old left, with width
  // and height swapped. For 8, left is the old top and top is 1 - 0.1 - 0.3 = 0.6.
  TImageDataPerson person("p", 0.1, 0.2, 0.3, 0.4);
  EXPECT_NEAR(person.GetLeft(6), 0.4, 1e-12);
  EXPECT_NEAR(person.GetTop(6), 0.1, 1e-12);
  EXPECT_NEAR(person.GetWidth(6), 0.4, 1e-12);
  EXPECT_NEAR(person.GetHeight(6), 0.3, 1e-12);
  EXPECT_NEAR(person.GetLeft(8), 0.2, 1e-12);
  EXPECT_NEAR(person.GetTop(8), 0.6, 1e-12);
  EXPECT_NEAR(person.GetLeft(1), 0.1, 1e-12);
}

}  // namespace
}  // namespace quorvel
