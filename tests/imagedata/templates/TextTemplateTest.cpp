/*
 * Expands templates against records filled by hand and compares the resulting text, placeholder by
 * placeholder. Expand is the common path: it runs one record with an empty number pool, while
 * index and count drive the counters and the length unit sets the default for altitude and speed.
 * The random counter test calls the record directly, since its pool must live on from one record
 * to the next. The remaining tests list a template's fields without a record, turn expanded text
 * into a file name and use a record of a real image file.
 */
#include "imagedata/templates/TextTemplate.h"

#include "geo/CoordinateText.h"
#include "imagedata/record/ImageData.h"
#include "../../support/RecordTestSupport.h"

#include <QDate>
#include <QLocale>
#include <QSet>
#include <gtest/gtest.h>

namespace quorvel {
namespace {

using T = TImageDataItemType;

class TextTemplateTest : public ::testing::Test {
 protected:
  // Day names such as "Tuesday" would otherwise depend on the machine's language. The default
  // locale belongs to the whole process, so TearDown puts the system's back for later tests.
  void SetUp() override { QLocale::setDefault(QLocale::c()); }
  void TearDown() override { QLocale::setDefault(QLocale::system()); }

  static std::shared_ptr<TImageData> Record(const QString &fileName = QStringLiteral("/Photos/IMG_1.JPG")) {
    return test::EmptyRecord(fileName);
  }
  static QString Expand(TImageData &record, const QString &templ, int index = 0, int count = 1,
                        quint8 lengthUnit = 0) {
    // Being empty, the pool makes a random counter fall back to the record's index, so its result
    // can be predicted.
    IntArray pool;
    QString result;
    record.ExpandTextTemplate(templ, pool, index, count, lengthUnit, result);
    return result;
  }
};

TEST_F(TextTemplateTest, KeysFieldsAndLiterals) {
  auto record = Record();
  record->SetValue(T::IptcCity, Variant(QStringLiteral("Köln")));
  // Dates are days since 1899-12-30 with the time as a fraction of a day: 13:45:02 is 49502 of
  // 86400 seconds.
  record->SetValue(T::ExifTakenDate, Variant::FromDate(QDate(1899, 12, 30).daysTo(QDate(2012, 5, 1)) +
                                                      (13 * 3600 + 45 * 60 + 2) / 86400.0));
  struct Case {
    const char *templ;
    const char *expected;
  } cases[] = {
      {"{Rating}", ""},          // no rating: nothing
      {"{Ratingx}", "???"},
      {"{City}", "Köln"},
      {"{ city }", "Köln"},      // blanks before the key are skipped, keys ignore case
      {"{filename}", "IMG_1"},
      {"{folder}", "Photos"},
      {"{FileName:3}", "IMG"},
      {"{TakenDate}", "2012-05-01-134502"},
      {"{TakenDate:hh:nn}", "13:45"},
      {"{TakenDate:yyyy-mm-dd hh'h'mm}", "2012-05-01 13h45"},
      {"{TakenDate:dddd}", "Tuesday"},
      {"{CreatedDate}", ""},
      {"{Coordinates}", "-"},
      {"abc {Rating", "abc "},  // an unclosed placeholder gives nothing
      {"a 'b' \"c\"  d_{City}_e", "a 'b' \"c\"  d_Köln_e"},
      {"x 2012-05-01 y", "x 2012-05-01 y"},  // every literal character is kept
      {"{City}}", "KölnKöln"},  // a stray "}" repeats the placeholder closed last
      {"}", "???"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(Expand(*record, QString::fromUtf8(c.templ)), QString::fromUtf8(c.expected)) << c.templ;
  // A file directly in the root has no folder name, so the placeholder gives nothing.
  EXPECT_EQ(Expand(*Record(QStringLiteral("/IMG_1.JPG")), QStringLiteral("[{folder}]")), QStringLiteral("[]"));
}

TEST_F(TextTemplateTest, SpansCutTheText) {
  auto record = Record();
  QString caption;
  // The 120 characters are more than the 99 a placeholder yields at most, so each cut can be seen.
  for (int i = 0; i < 120; ++i) caption += QChar(u'a' + i % 26);
  record->SetValue(T::IptcCaption, Variant(caption));
  struct Case {
    const char *templ;
    QString expected;
  } cases[] = {
      {"{Caption}", caption.left(99)},
      {"{Caption:3-}", caption.mid(2, 99)},
      {"{Caption:10}", caption.left(10)},
      {"{Caption:5-3}", QString()},
      {"{Caption:-4}", caption.left(4)},
      {"{Caption:x:2-3}", caption.mid(1, 2)},
      {"{Caption:4294967297}", caption.left(99)},
  };
  for (const Case &c : cases) EXPECT_EQ(Expand(*record, QString::fromUtf8(c.templ)), c.expected) << c.templ;

  record->SetValue(T::IptcCaption, Variant(QStringLiteral("line one\nline two")));
  // A line break becomes a blank, as the text has to fit on one line.
  EXPECT_EQ(Expand(*record, QStringLiteral("{Caption}")), QStringLiteral("line one line two"));
}

TEST_F(TextTemplateTest, Counters) {
  auto record = Record();
  struct Case {
    const char *templ;
    int index;
    int count;
    // Without given digits the width follows the run: the first of 10 records is "01", the first
    // of 9 just "1". Of several digit counts the last one wins, and 20 is cut to 9. At the top of
    // the 64-bit range the number stays at the maximum instead of wrapping, and a start beyond it
    // is skipped, so in "99999999999999999999:4" the 4 becomes the start.
    const char *expected;
  } cases[] = {
      {"{counter}", 0, 9, "1"},         {"{counter}", 8, 9, "9"},
      {"{counter}", 0, 10, "01"},       {"{counter}", 9, 10, "10"},
      {"{counter:0:4}", 0, 10, "04"},   // 0 is skipped: 4 is the start
      {"{counter:5:3}", 0, 1, "005"},   {"{counter:5:3:2}", 0, 1, "05"},
      {"{counter:1:20}", 0, 1, "000000001"},
      // Starts are 64-bit, as the template editor writes them; other text is no start.
      {"{counter:2147483647}", 0, 2, "2147483647"},
      {"{counter:2147483647}", 1, 2, "2147483648"},
      {"{counter:2147483648}", 0, 1, "2147483648"},
      {"{counter:999999999999999:R}", 2, 3, "1000000000000001"},
      {"{counter:999999999999999}", 0, 1, "999999999999999"},
      {"{counter:1000000000000000}", 0, 1, "1000000000000000"},
      {"{counter:9223372036854775807}", 3, 4, "9223372036854775807"},
      {"{counter:9223372036854775808}", 0, 1, "1"},
      {"{counter:99999999999999999999:4}", 0, 1, "4"},
      {"{counter:12ab}", 0, 1, "1"},
      {"{counter:-5}", 0, 1, "1"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(Expand(*record, QString::fromUtf8(c.templ), c.index, c.count), QString::fromUtf8(c.expected))
        << c.templ << " " << c.index << "/" << c.count;
}

TEST_F(TextTemplateTest, RandomCountersDrawEachNumberOnce) {
  constexpr int kCount = 20;
  IntArray pool;
  // The pool holds 0 to 19, and the default start of 1 turns these into 01 to 20. Each record
  // takes one number out, so 20 records must empty it and see 20 different texts.
  for (int i = 0; i < kCount; ++i) pool.append(i);
  QSet<QString> seen;
  for (int i = 0; i < kCount; ++i) {
    QString result;
    Record()->ExpandTextTemplate(QStringLiteral("{counter:R}-{counter:r}"), pool, i, kCount, 0, result);
    const QStringList parts = result.split(u'-');
    ASSERT_EQ(parts.size(), 2);
    EXPECT_EQ(parts[0], parts[1]);  // one draw per template
    seen.insert(parts[0]);
  }
  EXPECT_TRUE(pool.isEmpty());
  EXPECT_EQ(seen.size(), kCount);
  for (int n = 1; n <= kCount; ++n) EXPECT_TRUE(seen.contains(QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'))));
  // An empty pool falls back to the record's index.
  QString result;
  Record()->ExpandTextTemplate(QStringLiteral("{counter:R}"), pool, 4, kCount, 0, result);
  EXPECT_EQ(result, QStringLiteral("05"));
}

TEST_F(TextTemplateTest, Coordinates) {
  auto record = Record();
  // -11.5 without decimals is expected as -12. Twelve decimals are cut to 8, and the default is 6.
  record->SetPosition(false, 1, 48.1234567891, -11.5, 1000, 1000, 1000, false);
  struct Case {
    const char *templ;
    const char *expected;
  } cases[] = {
      {"{Coordinates}", "48.123457; -11.500000"},
      {"{Coordinates:lat:4}", "48.1235"},
      {"{Coordinates:y:0}", "-12"},
      {"{Coordinates:12}", "48.12345679; -11.50000000"},
      {"{Coordinates:lng:lat}", "48.123457"},  // the last choice wins
      {"{GpsDestCoordinates}", "-"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(Expand(*record, QString::fromUtf8(c.templ)), QString::fromUtf8(c.expected)) << c.templ;
  // The expected text comes from the coordinate function itself, so this checks that the template
  // uses it, not how the text looks.
  EXPECT_EQ(Expand(*record, QStringLiteral("{Coordinates:s:lat}")), LatitudeToSexagesimal(QString(), true, 48.1234567891));
}

TEST_F(TextTemplateTest, UnitsOfAltitudeAndSpeed) {
  auto record = Record();
  record->SetValue(T::GpsAltitude, Variant(100.0));
  // Speed is stored in metres per second: 10 * 3.6 = 36 km/h, or 22.369 mph. An option in the
  // placeholder beats the unit passed in, and "m" means metres for altitude but miles for speed.
  record->SetValue(T::GpsSpeed, Variant(10.0));
  EXPECT_EQ(Expand(*record, QStringLiteral("{Altitude}")), QStringLiteral("100.0"));
  EXPECT_EQ(Expand(*record, QStringLiteral("{Altitude:FT}")), QStringLiteral("328.1"));
  EXPECT_EQ(Expand(*record, QStringLiteral("{Altitude}"), 0, 1, 1), QStringLiteral("328.1"));
  EXPECT_EQ(Expand(*record, QStringLiteral("{Altitude:m}"), 0, 1, 1), QStringLiteral("100.0"));
  EXPECT_EQ(Expand(*record, QStringLiteral("{Speed}")), QStringLiteral("36.000"));
  EXPECT_EQ(Expand(*record, QStringLiteral("{Speed:m}")), QStringLiteral("22.369"));
  EXPECT_EQ(Expand(*record, QStringLiteral("{Speed:K}"), 0, 1, 1), QStringLiteral("36.000"));
}

TEST_F(TextTemplateTest, FieldListWithoutRecord) {
  IntArray fields;
  GetTextTemplateFields(QStringLiteral("{filename}-{counter}{City}{nokey}"), fields);
  // {filename} and {counter} have the fixed numbers 500 and 501, and an unknown key is listed as
  // -1. The second call reuses the list and must leave none of these entries in it.
  EXPECT_EQ(fields, (IntArray{500, 501, Ord(T::IptcCity), -1}));
  GetTextTemplateFields(QStringLiteral("no placeholders {unclosed"), fields);
  EXPECT_TRUE(fields.isEmpty());
}

TEST_F(TextTemplateTest, FileNamesNeverLeaveTheirFolder) {
  struct Case {
    const char *text;
    const char *expected;
  } cases[] = {
      {"a/b", "ab"}, {"../x", "..x"}, {".", "_"}, {"..", "__"}, {"/..", "__"}, {"...", "..."}, {"name", "name"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(TextTemplateToFileName(QString::fromUtf8(c.text)), QString::fromUtf8(c.expected)) << c.text;
  // Put together from parts because a C string in the table would end at the zero character.
  EXPECT_EQ(TextTemplateToFileName(QStringLiteral("a") + QChar(0) + QStringLiteral("b")), QStringLiteral("ab"));
}

TEST_F(TextTemplateTest, ExpandsRecordsReadFromImageFiles) {
  const QString folder = QStringLiteral(QUORVEL_SHARED_DIR "/fixtures/images/");
  auto record = Record(folder + QStringLiteral("GPS.jpg"));
  // The slash of the template survives expansion; dropping it is left to TextTemplateToFileName.
  EXPECT_EQ(Expand(*record, QStringLiteral("{folder}/{filename}")), QStringLiteral("images/GPS"));
  EXPECT_NE(Expand(*record, QStringLiteral("{Coordinates}")), QStringLiteral("-"));
}

}  // namespace
}  // namespace quorvel
