/*
 * Exercises the image metadata record: how it forms a current value from EXIF, IPTC and XMP,
 * decodes raw texts, formats values for display and tells an edited item from an untouched one.
 * Tests on an empty record put values in per source, through setters or straight into fields, then
 * compare what the getters answer. The copy test has the external exiftool rewrite a fixture
 * first, and the QueuedRecord tests run while the refresh thread is held up on another record. The
 * default locale is shared by the whole process, so tests that change it do so through a scope
 * object that puts the C locale back.
 */
#include "../../support/ChildRun.h"
#include "../../support/RecordTestSupport.h"

#include "imagedata/record/ImageData.h"

#include "common/files/Process.h"
#include "../../support/SharedFixtures.h"
#include "imagedata/cameras/QelCameraCropFactors.h"
#include "geo/GeoValues.h"
#include "imagedata/formats/FileFormat.h"
#include "imagedata/record/ImageDataRefreshThread.h"
#include "platform/CodePageConversion.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <thread>

namespace quorvel {
namespace {

using T = TImageDataItemType;
using test::EmptyRecord;

using test::kImages;

QString ValueText(TImageData &record, T type) { return VariantText(record.GetValue(type)); }

// GetValueText takes its arguments in another order, with sexagesimal ahead of the length. Its
// last argument is the text for a missing value, so a field without one reads "-". A maxLength of
// 0 sets no limit.
QString Display(TImageData &record, T type, int source = SourceCurrent, bool units = false, int maxLength = 0,
                bool sexagesimal = false) {
  return record.GetValueText(type, source, units, sexagesimal, true, false, QString(), maxLength,
                             QStringLiteral("-"));
}

// Sets the locale of the test and restores the C locale afterwards.
class LocaleScope {
 public:
  explicit LocaleScope(const QLocale &locale) { QLocale::setDefault(locale); }
  // Goes back to the C locale, not to the one set before. An inner scope that ended early would
  // therefore take the locale away from an outer one.
  ~LocaleScope() { QLocale::setDefault(QLocale::c()); }
};

// A failed ASSERT returns from this helper alone: the test is marked as failed, but its caller
// carries on with the next line.
void ExifToolSucceeds(const QStringList &arguments) {
  TRunResult result = RunAndCapture(QStringLiteral("exiftool"), arguments, quorvel::test::kChildWaitMs);
  ASSERT_TRUE(result.Exited() && result.ExitCode == 0) << result.Errors.toStdString();
}

QString CopyFixture(const QTemporaryDir &dir, const QString &name) {
  const QString target = dir.filePath(name);
  // EXPECT rather than ASSERT, because ASSERT needs a function that returns void.
  EXPECT_TRUE(QFile::copy(kImages + name, target));
  // QFile::copy carries the permissions over, so the copy of a read-only fixture would be
  // read-only too.
  QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
  return target;
}

TEST(ImageDataCopy, ACopyKeepsTheUtf8CodingOfTheFilesIptc) {
  QTemporaryDir dir;
  const QString image = CopyFixture(dir, QStringLiteral("IPTC.jpg"));
  ExifToolSucceeds({"-q", "-overwrite_original", "-IPTC:CodedCharacterSet=UTF8", QStringLiteral("-IPTC:City=Z\u00FCrich"),
            image});
  auto record = TImageData::CreateEmpty(image);
  record->EnsureLoaded();
  ASSERT_TRUE(record->FIptcIsUnicode);
  ASSERT_EQ(VariantText(record->GetSourceValue(T::IptcCity, SourceIptc)), QStringLiteral("Z\u00FCrich"));

  // The save works on a copy: it must write UTF-8 as the file declares, and decode its raw texts so.
  auto copy = TImageData::CreateCopy(*record, false);
  EXPECT_TRUE(copy->FIptcIsUnicode);
  EXPECT_TRUE(copy->FIptcAsUtf8);
  // The bytes C3 BC of the u umlaut would read as two other letters in code page 1250. The
  // unchanged city shows that the declared UTF-8 wins over a code page set later.
  copy->SetIptcCodePage(1250);
  EXPECT_EQ(VariantText(copy->GetSourceValue(T::IptcCity, SourceIptc)), QStringLiteral("Z\u00FCrich"));
}

TEST(ImageDataCopy, TheSyncStateIsCopiedOnlyWhenAsked) {
  for (bool withSyncState : {false, true}) {
    auto source = EmptyRecord();
    // Dates count days from 30 December 1899 with the time as a fraction: 1 May 2010 is day 40299,
    // and 0.5 makes it noon.
    source->GetItem(T::ExifTakenDate)
        .SetSourceValue(SourceExif, Variant::FromDate(QDate(1899, 12, 30).daysTo(QDate(2010, 5, 1)) + 0.5));
    source->SetSyncCreatedDate(true);
    source->SetPosition(true, 0, 48.1, 11.5, 1000, 1000, 1000, false);
    source->SetValue(T::IptcCity, Variant(QStringLiteral("Munich")));
    auto target = EmptyRecord();
    target->Assign(*source, true, withSyncState);
    // The flags must follow withSyncState in both passes: the true pass proves that the source had
    // them set, the false pass that the target keeps its own. The city, its change mark and the
    // position below arrive either way.
    EXPECT_EQ(target->FCreatedDateSync, withSyncState) << withSyncState;
    EXPECT_EQ(target->FGpsDateIsLocal, withSyncState) << withSyncState;
    EXPECT_EQ(ValueText(*target, T::IptcCity), "Munich");
    EXPECT_TRUE(target->GetItemChanged(T::IptcCity));
    EXPECT_DOUBLE_EQ(target->GetLatitude(0), 48.1);
  }
}

TEST(ImageDataRecord, EachSourceKeepsTheValueItRead) {
  auto record = EmptyRecord();
  TImageDataItem &altitude = record->GetItem(T::GpsAltitude);
  altitude.SetSourceValue(SourceExif, Variant(100.0));
  // A difference of 1e-10 is far below what IsChanged counts as an edit, yet it must survive here:
  // each source gives back exactly what it read.
  altitude.SetSourceValue(SourceXmp, Variant(100.0 + 1e-10));
  altitude.SetSourceValue(SourceIptc, Variant(100.0));
  EXPECT_EQ(altitude.GetSourceValue(SourceExif).ToDouble(), 100.0);
  EXPECT_EQ(altitude.GetSourceValue(SourceIptc).ToDouble(), 100.0);
  EXPECT_EQ(altitude.GetSourceValue(SourceXmp).ToDouble(), 100.0 + 1e-10);
  // EXIF and IPTC hold the same 100.0 and share one entry, XMP has the other.
  EXPECT_EQ(altitude.Values.size(), 2u);
}

// A source that holds the value standing for no direction hides no other source's direction.
TEST(ImageDataRecord, ADirectionThatStandsForNoneHidesNoOtherSources) {
  for (const T field : {T::GpsImageDirection, T::GpsTrackDirection}) {
    SCOPED_TRACE(GetImageDataItemKey(field).toStdString());
    auto record = EmptyRecord();
    TImageDataItem &direction = record->GetItem(field);
    // The unset value goes in first, so the direction from EXIF has to displace it as the current
    // value.
    direction.SetSourceValue(SourceXmp, Variant(kUnsetDirection));
    direction.SetSourceValue(SourceExif, Variant(30.0));
    EXPECT_EQ(direction.Current.ToDouble(), 30.0);
  }
}

TEST(ImageDataRecord, ListsSortInTheUsersLocaleIgnoringCase) {
  LocaleScope german(QLocale(QLocale::German, QLocale::Germany));
  auto edited = EmptyRecord();
  edited->SetValue(T::IptcKeywords, Variant(QStringLiteral("Zebra\n\u00C4pfel\napple")));
  // German collation treats the umlaut as an A, which puts it before "apple" (f before p). By code
  // point it would come after "Zebra".
  EXPECT_EQ(ValueText(*edited, T::IptcKeywords), QStringLiteral("\u00C4pfel\napple\nZebra"));
  edited->AddValue(T::IptcKeywords, Variant(QStringLiteral("\u00E4hre")));
  EXPECT_EQ(ValueText(*edited, T::IptcKeywords), QStringLiteral("\u00E4hre\n\u00C4pfel\napple\nZebra"));

  auto read = EmptyRecord();
  // Values read from several sources are merged into one list, and the merged list is sorted like
  // an edited one.
  read->GetItem(T::IptcKeywords).SetSourceValue(SourceIptc, Variant(QStringLiteral("Zebra\n\u00C4pfel")));
  read->GetItem(T::IptcKeywords).SetSourceValue(SourceXmp, Variant(QStringLiteral("apple")));
  EXPECT_EQ(ValueText(*read, T::IptcKeywords), QStringLiteral("\u00C4pfel\napple\nZebra"));
}

class QueuedRecord : public ::testing::Test {
 protected:

  // Keeps the worker inside another record, so that the record under test stays queued.
  void SetUp() override {
    // The lock has to be held before the gate is queued. Otherwise the worker could finish with
    // the gate at once and be free for the record under test.
    hold = std::unique_lock<std::recursive_mutex>(gate->Lock());
    thread->Enqueue(gate, false);
    // The count falls to 0 once the worker has taken the gate out of the queue. From then on it
    // waits for the lock, and whatever is queued later stays there.
    QElapsedTimer timer;
    timer.start();
    while (thread->GetQueueCount() > 0 && timer.elapsed() < 30000) std::this_thread::yield();
    ASSERT_EQ(thread->GetQueueCount(), 0) << "the worker did not take the gate within 30 s";
  }

  void TearDown() override {
    // Unlocking comes first: the worker is blocked on this lock, so WaitFor would not return while
    // the test still held it.
    hold.unlock();
    thread->Terminate();
    thread->WaitFor();
  }

  std::shared_ptr<TImageData> gate = TImageData::CreateEmpty(QStringLiteral("/nonexistent/gate"));
  std::shared_ptr<TImageDataRefreshThread> thread = std::make_shared<TImageDataRefreshThread>();
  std::unique_lock<std::recursive_mutex> hold;
};

TEST_F(QueuedRecord, GettersAnswerWhatAResetLeaves) {
  auto record = TImageData::Create(nullptr, thread);
  record->SetFileName(kImages + "IPTC.jpg");
  // 1000 lies outside the range of latitudes, longitudes and directions, so it can mark a missing
  // value without being mistaken for a real one.
  EXPECT_EQ(ValueText(*record, T::GpsCoordinates), "1000.00000000 1000.00000000");
  EXPECT_EQ(ValueText(*record, T::GpsDestCoordinates), "1000.00000000 1000.00000000");
  EXPECT_EQ(ValueText(*record, T::IptcKeywords), "");
  EXPECT_EQ(record->GetValue(T::Rating).ToInt64(), 0);
  EXPECT_EQ(record->GetValue(T::GpsImageDirection).ToInt64(), 1000);
  // Still not loaded after all these calls: the getters neither read the file themselves nor wait
  // for the worker.
  EXPECT_FALSE(record->IsLoaded());
}

TEST_F(QueuedRecord, AddingAndRemovingLinesReadTheFileFirst) {
  auto added = TImageData::Create(nullptr, thread);
  added->SetFileName(kImages + "IPTC.jpg");
  // The worker is held up, so the file's own keywords can get into the list only if AddValue loads
  // the record itself. Without that, "New" would stand alone and the three from the file would be
  // lost.
  added->AddValue(T::IptcKeywords, Variant(QStringLiteral("New")));
  EXPECT_EQ(ValueText(*added, T::IptcKeywords), "ExifTool\nIPTC\nNew\nTest");

  auto removed = TImageData::Create(nullptr, thread);
  removed->SetFileName(kImages + "IPTC.jpg");
  // The line in the file is "IPTC", so removal ignores case.
  removed->RemoveValue(T::IptcKeywords, Variant(QStringLiteral("iptc")));
  EXPECT_EQ(ValueText(*removed, T::IptcKeywords), "ExifTool\nTest");
}

TEST(ImageDataCamera, FocalLengthsFromTheCameraList) {
  // The key is make, space and model, matching the "Zorg" and "Cam 1" stored in the records below.
  GCropFactors().SetCropFactor(QStringLiteral("Zorg Cam 1"), false, 5.6);
  // A 35 mm value from the file comes first: 28 stays although the list would give 24. Otherwise
  // the focal length is multiplied by the crop factor, 4.3 * 5.6 = 24.08 shown as 24, or 10 * 1.5
  // = 15 with a derived factor. A result of 0 means none, and the crop factor counts as unknown
  // when neither the list nor a derived factor supplies one.
  struct Case {
    const char *name;
    QString model;
    double focalLength;
    int focalLength35mm;  // 0: none in the file
    double derivedCropFactor;
    int expected35mm;
    bool computed;
    bool unknownCropFactor;
  } cases[] = {
      {"crop factor of the camera list", "Cam 1", 4.3, 0, 0, 24, true, false},
      {"derived crop factor", "Cam 2", 10, 0, 1.5, 15, true, false},
      {"unknown camera", "Cam 2", 10, 0, 0, 0, false, true},
      {"value of the file", "Cam 1", 4.3, 28, 0, 28, false, false},
      {"no focal length", "Cam 1", 0, 0, 0, 0, false, false},
  };
  for (const Case &c : cases) {
    auto record = EmptyRecord();
    record->GetItem(T::ExifMake).SetSourceValue(SourceExif, Variant(QStringLiteral("Zorg")));
    record->GetItem(T::ExifModel).SetSourceValue(SourceExif, Variant(c.model));
    // For 0 the item is left without any value, as in a file that lacks the tag.
    if (c.focalLength > 0) record->GetItem(T::ExifFocalLength).SetSourceValue(SourceExif, Variant(c.focalLength));
    if (c.focalLength35mm > 0)
      record->GetItem(T::ExifFocalLength35mm).SetSourceValue(SourceExif, Variant(qint32(c.focalLength35mm)));
    record->FDerivedCropFactor = c.derivedCropFactor;
    EXPECT_EQ(record->GetFocalLength35mm(), c.expected35mm) << c.name;
    EXPECT_EQ(record->IsFocalLength35mmComputed(), c.computed) << c.name;
    EXPECT_EQ(record->HasUnknownCropFactor(), c.unknownCropFactor) << c.name;
    EXPECT_EQ(Display(*record, T::ExifFocalLength35mm, SourceCurrent, true),
              c.expected35mm ? QString::number(c.expected35mm) + " mm" : QStringLiteral("-"))
        << c.name;
  }
}

TEST(ImageDataCamera, PersonsAtAPointOfTheShownImage) {
  auto record = EmptyRecord();
  // The numbers are left, top, width and height as fractions of the image: Anna spans 0.1 to 0.4
  // across and Ben 0.3 to 0.6, both 0.2 to 0.6 down. The point at 0.4 lies on Anna's right edge
  // and inside Ben. The last argument of GetPersonNamesAt is the EXIF orientation, 1 for upright.
  record->FPersons.emplace_back(QStringLiteral("Anna"), 0.1, 0.2, 0.3, 0.4);
  record->FPersons.emplace_back(QStringLiteral("Ben"), 0.3, 0.2, 0.3, 0.4);
  EXPECT_EQ(record->GetPersonNamesAt(0.4, 0.3, 1), "Anna; Ben");
  // The right edge belongs to the rectangle.
  EXPECT_EQ(record->GetPersonNamesAt(0.6, 0.3, 1), "Ben");
  // Turned by 90 degrees clockwise, Anna covers 0.4 to 0.8 across and 0.1 to 0.4 down.
  EXPECT_EQ(record->GetPersonNamesAt(0.5, 0.15, 6), "Anna");
  EXPECT_EQ(record->GetPersonNamesAt(0.95, 0.95, 1), "");
}

TEST(ImageDataCamera, TheIptcPreviewLeavesTheCodePageAsItWas) {
  auto record = EmptyRecord();
  record->FRawIptc[Ord(T::IptcCity)] = QByteArray("\xE9t\xE9");
  record->FRawIptc[Ord(T::IptcKeywords)] = QByteArray("a\nb");
  record->DecodeRawTexts();
  // Byte E9 is a Cyrillic letter in page 1251 and an e acute in the page used for the record. The
  // preview decodes the raw bytes afresh and joins list lines with "; ", while the stored text
  // keeps its first decoding.
  EXPECT_EQ(record->GetIptcPreview(1251), QStringLiteral("\u0439t\u0439; a; b"));
  EXPECT_EQ(record->FIptcCodePage, kSystemAnsiCodePage);
  EXPECT_EQ(VariantText(record->GetSourceValue(T::IptcCity, SourceIptc)), QStringLiteral("\u00E9t\u00E9"));
}

// EXIF texts are UTF-8, else an older writer's Windows page, also where the page's last byte would
// begin a UTF-8 sequence.
TEST(ImageDataText, ExifTextsAreUtf8ElseTheWindowsPage) {
  // C3 A9 is a complete UTF-8 sequence. E9 alone would open a sequence of three bytes, so a text
  // that ends with it, or goes on with "t", is not valid UTF-8 and falls back to the Windows page.
  const struct {
    QByteArray raw;
    QString expected;
  } cases[] = {
      {"Caf\xC3\xA9", QStringLiteral("Caf\u00E9")},
      {"Caf\xE9", QStringLiteral("Caf\u00E9")},
      {"\xE9t\xE9", QStringLiteral("\u00E9t\u00E9")},
  };
  for (const auto &c : cases) {
    auto record = EmptyRecord();
    // The raw EXIF text is filed under IptcByline but comes out as the Artist field.
    record->FRawExif[Ord(T::IptcByline)] = c.raw;
    record->DecodeRawTexts();
    EXPECT_EQ(VariantText(record->GetSourceValue(T::Artist, SourceExif)), c.expected) << c.raw.toHex().toStdString();
  }
}

TEST(ImageDataText, ChangedTextsWithoutXmpShowWhatTheIptcBlockHolds) {
  using O = TFileFormatOption;
  // An empty record has no XMP to update, so this option means that none is written. Texts then go
  // to IPTC alone, where page 1252 has the o acute but neither of the other two Polish letters,
  // which become "?".
  const uint16_t noXmp = 1u << static_cast<int>(O::UpdateXMPWhenExistsOnly);
  struct Case {
    const char *name;
    uint16_t options;
    T field;
    Variant value;
    QString expected;
  } cases[] = {
      {"a caption through code page 1252", noXmp, T::IptcCaption, Variant(QStringLiteral("\u0141\u00F3d\u017A x")),
       QStringLiteral("?\u00F3d? x")},
      {"a caption written to XMP", 0, T::IptcCaption, Variant(QStringLiteral("\u0141\u00F3d\u017A x")),
       QStringLiteral("\u0141\u00F3d\u017A x")},
      {"a rating, which IPTC cannot hold", noXmp, T::Rating, Variant(qint32(5)), "5"},
  };
  for (const Case &c : cases) {
    auto record = EmptyRecord();
    record->SetWriteOptions(c.options);
    ASSERT_EQ(record->FWritesEmbeddedXmp, c.options == 0) << c.name;
    record->SetValue(c.field, c.value);
    EXPECT_EQ(Display(*record, c.field), c.expected) << c.name;
  }
}

TEST(ImageDataText, NumbersFollowTheUsersLocale) {
  LocaleScope german(QLocale(QLocale::German, QLocale::Germany));
  auto record = EmptyRecord();
  record->SetValue(T::GpsAltitude, Variant(1234.5));
  record->SetPosition(false, 0, 48.1, -11.5, 1000, 1000, 1000, false);
  EXPECT_EQ(Display(*record, T::GpsAltitude, SourceCurrent, true), "1234,5 m");
  // With a decimal comma, the semicolon keeps the two numbers of the pair apart.
  EXPECT_EQ(Display(*record, T::GpsCoordinates), "48,10000000; -11,50000000");

  LocaleScope american(QLocale(QLocale::English, QLocale::UnitedStates));
  // 13:05:07 is 47107 seconds, divided by 86400 to give the fraction of the day. The time zone
  // below is a fraction of a day as well, so 2.0 / 24 is +02:00.
  const double taken = QDate(1899, 12, 30).daysTo(QDate(2010, 5, 1)) + (13 * 3600 + 5 * 60 + 7) / 86400.0;
  record->GetItem(T::ExifTakenDate).SetSourceValue(SourceExif, Variant::FromDate(taken));
  record->SetTimeZone(2.0 / 24);
  // The user's long time format, without the zone name that Qt's long format adds.
  const QString text = Display(*record, T::ExifTakenDate);
  EXPECT_TRUE(text.startsWith(QLocale().toString(QDate(2010, 5, 1), QLocale::ShortFormat) + " 1:05:07"))
      << text.toStdString();
  // The start and the end are checked separately, because the space before "PM" may be an ordinary
  // or a narrow no-break one, depending on the locale data.
  EXPECT_TRUE(text.endsWith("PM+02:00")) << text.toStdString();
}

TEST(ImageDataText, CoordinatePairsCutToALength) {
  auto record = EmptyRecord();
  record->SetPosition(false, 0, 48.1, -11.5, 1000, 1000, 1000, false);
  // The limit is shared out between the two numbers: 20 less 2 for the separator leaves 9
  // characters each, "48.100000" and "-11.50000". The separator itself is not cut, so a limit of 1
  // still gives "; ", and the sexagesimal form keeps its ellipses even beyond a limit of 4.
  struct Case {
    int maxLength;
    bool sexagesimal;
    QString expected;
  } cases[] = {
      {0, false, "48.10000000; -11.50000000"},
      {20, false, "48.100000; -11.50000"},
      {1, false, "; "},
      {4, true, "...;..."},
  };
  for (const Case &c : cases)
    EXPECT_EQ(Display(*record, T::GpsCoordinates, SourceCurrent, false, c.maxLength, c.sexagesimal), c.expected)
        << c.maxLength << c.sexagesimal;
}

TEST(ImageDataItemChange, NoValueOnEitherSideIsNoChangeButAClearedOrEditedValueIs) {
  struct Case {
    T field;
    Variant current;
    Variant original;
    bool changed;
  };
  // A default Variant and an explicit null both mean no value, and an empty text counts as the
  // same.
  const Variant none;
  const Variant null = Variant::Null();
  // Zero is a real altitude or direction, so going between null and 0 is a change. Numbers are
  // compared with a tolerance: 100.005 still equals 100.0, 100.5 does not.
  const Case cases[] = {
      {T::IptcCaption, none, null, false},
      {T::IptcCaption, null, none, false},
      {T::IptcCaption, Variant(QString()), null, false},
      {T::IptcCaption, Variant(QStringLiteral("a")), null, true},
      {T::IptcCaption, null, Variant(QStringLiteral("a")), true},
      {T::IptcKeywords, none, Variant(QStringLiteral("a\nb")), true},
      {T::IptcCaption, Variant(QStringLiteral("a")), Variant(QStringLiteral("a")), false},
      {T::IptcCaption, Variant(QStringLiteral("a")), Variant(QStringLiteral("b")), true},
      {T::GpsAltitude, Variant(100.0), Variant(100.005), false},
      {T::GpsAltitude, Variant(100.0), Variant(100.5), true},
      {T::ExifTakenDate, null, none, false},
      {T::ExifTakenDate, null, Variant::FromDate(45000.5), true},
      {T::GpsAltitude, null, none, false},
      {T::GpsAltitude, null, Variant(0.0), true},
      {T::GpsAltitude, Variant(0.0), null, true},
      {T::GpsImageDirection, none, Variant(qint32(0)), true},
      {T::ExifISO, null, none, false},
      {T::ExifISO, null, Variant(qint32(200)), true},
  };
  for (const Case &c : cases) {
    TImageDataItem item(c.field);
    // Both sides are set directly, so that IsChanged is tested on its own, without the setters of
    // the record.
    item.Current = c.current;
    item.Original = c.original;
    EXPECT_EQ(item.IsChanged(), c.changed)
        << GetImageDataItemKey(c.field).constData() << " " << VariantText(c.current).toStdString() << " / "
        << VariantText(c.original).toStdString();
  }
}

}  // namespace
}  // namespace quorvel
