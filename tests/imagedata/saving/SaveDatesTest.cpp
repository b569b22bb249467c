// Dates through the save queue with the real ExifTool: the zone a file states for its dates in EXIF is
// their zone wherever a save writes them, a fraction of a second keeps every digit the file held, and
// a shift or a new zone moves the file's own offsets along with their dates.
#include "SaveFixture.h"
#include "TagComparison.h"

#include "geo/GeoValues.h"
#include "imagedata/record/ImageData.h"
#include "imagedata/saving/ImageDataQueue.h"
#include "imagedata/saving/SaveLog.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QThread>
#include <gtest/gtest.h>

#include <map>

namespace quorvel {
namespace {

using T = TImageDataItemType;

const QString kPhone = QStringLiteral("more/phone_offset.heic");  // taken 2020-05-04 18:39:11.644 at -04:00
const QString kApple = QStringLiteral("images/Apple.jpg");        // GPS time 17:17:58.65, no XMP
const QString kMadeJpeg = QStringLiteral("made");                 // a camera JPEG given the three offsets here

class SaveDatesTest : public test::SaveFixture {
 protected:
  // A writable copy of a shared fixture, or for kMadeJpeg a camera JPEG (taken 2003-12-04 06:46:52,
  // no XMP) to which ExifTool gives the three offsets of -04:00 and a taken date's fraction of .644.
  QString Copy(const QString &fixture, const QString &name) {
    const QString copy = Fixture(fixture == kMadeJpeg ? QStringLiteral("images/Canon.jpg") : fixture, name);
    if (fixture == kMadeJpeg) {
      EXPECT_TRUE(test::ExifToolRewrites({"-OffsetTime=-04:00", "-OffsetTimeOriginal=-04:00",
                                          "-OffsetTimeDigitized=-04:00", "-SubSecTimeOriginal=644", copy}));
    }
    return copy;
  }

  // Saves the records through a queue, as the window does, and waits until every job is done. No time
  // limit: a save that never ends is the fault, and the test's own time-out reports it.
  void SaveAll(const std::vector<TImageDataPtr> &records) {
    TImageDataQueue queue(*settings, 2);
    queue.OnDone = [](const TImageDataPtr &, TImageDataLogItems &log) {
      for (int i = 0; i < log.GetCount(); ++i) {
        if (log.GetItem(i)->IsError()) ADD_FAILURE() << log.GetItem(i)->GetReportText().toStdString();
      }
    };
    queue.Add(records);
    while (queue.GetPendingCount() > 0) {
      QCoreApplication::processEvents(QEventLoop::AllEvents);
      QThread::msleep(10);
    }
  }

  static QString TagOf(const std::map<QString, QString> &tags, const char *key) {
    const auto found = tags.find(QString::fromLatin1(key));
    return found == tags.end() ? QStringLiteral("(none)") : found->second;
  }
};

// What a caption save writes besides the caption: a file without XMP gets a copy of its data there.
const QStringList kCaptionTags = {"IFD0:ImageDescription", "XMP-dc:Description", "IPTC:*", "Photoshop:IPTCDigest"};

// A caption saved twice: no date of the file moves to another instant or loses a digit, none is asked a
// zone for, and the XMP dates a file without XMP gets carry the zone and the digits of the EXIF ones.
TEST_F(SaveDatesTest, CaptionSavesLeaveEveryDateAsTheFileHeldIt) {
  struct Case {
    QString fixture;
    bool zoned;                                   // the file states the zone of its dates
    QStringList alsoAllowed;                      // the copy into XMP of a file without it
    std::map<const char *, const char *> after;   // dates as they must read after the saves
  };
  const std::vector<Case> cases = {
      {kPhone, true, {}, {{"XMP-xmp:CreateDate", "2020:05:04 18:39:11.644"},
                          {"XMP-photoshop:DateCreated", "2020:05:04 18:39:11.644"},
                          {"XMP-exif:DateTimeOriginal", "(none)"}}},
      {kMadeJpeg, true, {"XMP-*"}, {{"XMP-exif:DateTimeOriginal", "2003:12:04 06:46:52.644-04:00"},
                                    {"XMP-photoshop:DateCreated", "2003:12:04 06:46:52.644-04:00"},
                                    {"XMP-xmp:CreateDate", "2003:12:04 06:46:52-04:00"},
                                    {"XMP-xmp:ModifyDate", "2003:12:04 06:46:52-04:00"}}},
      {kApple, false, {"XMP-*"}, {{"GPS:GPSTimeStamp", "17:17:58.65"},
                                  {"XMP-exif:GPSDateTime", "2016:09:28 17:17:58.65Z"},
                                  {"XMP-exif:DateTimeOriginal", "2016:09:28 18:18:05.813"}}},
  };
  std::vector<QString> files;
  std::vector<std::map<QString, QString>> before;
  for (const Case &c : cases) {
    files.push_back(Copy(c.fixture, QStringLiteral("caption%1.%2").arg(files.size()).arg(c.fixture.section(u'.', -1))));
    before.push_back(test::TagLines(files.back()));
  }
  for (const char *caption : {"first", "second"}) {
    std::vector<TImageDataPtr> records;
    for (size_t i = 0; i < files.size(); ++i) {
      TImageDataPtr record = Load(files[i]);
      if (cases[i].zoned) {
        EXPECT_TRUE(record->IsTakenDateZoneKnown() && record->IsCreatedDateZoneKnown()) << i;
      }
      record->SetValue(T::IptcCaption, Variant(QString::fromLatin1(caption)));
      records.push_back(record);
    }
    SaveAll(records);
  }
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(files[i].toStdString());
    const std::map<QString, QString> after = test::TagLines(files[i]);
    const QStringList unexpected = test::UnexpectedChanges(before[i], after, kCaptionTags + cases[i].alsoAllowed);
    EXPECT_TRUE(unexpected.isEmpty()) << unexpected.join(u'\n').toStdString();
    for (const auto &[key, value] : cases[i].after) EXPECT_EQ(TagOf(after, key), QString::fromLatin1(value)) << key;
  }
}

// A shift moves the taken date and its copies; each keeps the zone the file states and the digits of
// its fraction, in EXIF (date, offset, fraction apart) and in XMP (together).
TEST_F(SaveDatesTest, AShiftMovesTheDatesAndKeepsTheirZone) {
  struct Case {
    QString fixture;
    const char *shifted;  // the taken date an hour later, with its fraction and zone
  } cases[] = {
      {kPhone, "2020:05:04 19:39:11.644-04:00"},
      {kMadeJpeg, "2003:12:04 07:46:52.644-04:00"},
  };
  std::vector<TImageDataPtr> records;
  for (const Case &c : cases) {
    TImageDataPtr record = Load(Copy(c.fixture, QStringLiteral("shift%1.%2").arg(records.size()).arg(c.fixture.section(u'.', -1))));
    record->SetTakenDateShift(1.0 / 24);
    records.push_back(record);
  }
  SaveAll(records);
  for (size_t i = 0; i < records.size(); ++i) {
    const QString file = records[i]->GetFileName();
    SCOPED_TRACE(file.toStdString());
    const std::map<QString, QString> tags = test::TagLines(file);
    const QString shifted = QString::fromLatin1(cases[i].shifted);
    EXPECT_EQ(TagOf(tags, "ExifIFD:DateTimeOriginal"), shifted.left(19));
    EXPECT_EQ(TagOf(tags, "Composite:SubSecDateTimeOriginal"), shifted);
    EXPECT_EQ(TagOf(tags, "XMP-exif:DateTimeOriginal"), shifted);
    EXPECT_EQ(TagOf(tags, "XMP-xmp:CreateDate"), shifted);
    for (const char *offset : {"ExifIFD:OffsetTimeOriginal", "ExifIFD:OffsetTimeDigitized", "ExifIFD:OffsetTime"})
      EXPECT_EQ(TagOf(tags, offset), QStringLiteral("-04:00")) << offset;
    TImageDataPtr reread = Load(file);
    EXPECT_NEAR(reread->TakenDateZone(), -4.0 / 24, 1e-9);
    EXPECT_FALSE(reread->HasChanges());
  }
}

// A zone the user gives replaces the one the file states: the offset of the taken date follows, and so
// do those of the dates the save writes from the taken date. A zone alone moves no date: the file's
// other dates, which may hold other moments, keep their values and offsets.
TEST_F(SaveDatesTest, ANewZoneMovesTheOffsetsOfTheDatesItIsWrittenTo) {
  struct Case {
    const char *name;
    bool copyToAllDates;
    bool newTakenDate;         // the user also sets the taken date to 2020-05-05 18:39:11
    const char *otherOffsets;  // OffsetTimeDigitized and OffsetTime after the save
    const char *createDate;    // ExifIFD:CreateDate after the save
  } cases[] = {
      {"zone alone", true, false, "-04:00", "2020:05:04 18:39:11"},
      {"zone and date", true, true, "+02:00", "2020:05:05 18:39:11"},
      {"zone alone, no copy", false, false, "-04:00", "2020:05:04 18:39:11"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    settings->CopyTakenDateToAllExifDates = c.copyToAllDates;
    TImageDataPtr record = Load(Copy(kPhone, QStringLiteral("zone %1.heic").arg(QString::fromLatin1(c.name))));
    if (c.newTakenDate)
      record->SetValue(T::ExifTakenDate,
                       Variant::FromDate(QDate(1899, 12, 30).daysTo(QDate(2020, 5, 5)) + (18 * 3600 + 39 * 60 + 11) / 86400.0));
    record->SetTimeZone(2.0 / 24);
    SaveAll({record});
    const std::map<QString, QString> tags = test::TagLines(record->GetFileName());
    const QString taken = QString::fromLatin1(c.newTakenDate ? "2020:05:05 18:39:11" : "2020:05:04 18:39:11");
    EXPECT_EQ(TagOf(tags, "ExifIFD:DateTimeOriginal"), taken);
    EXPECT_EQ(TagOf(tags, "ExifIFD:OffsetTimeOriginal"), QStringLiteral("+02:00"));
    EXPECT_EQ(TagOf(tags, "XMP-exif:DateTimeOriginal"), taken + QStringLiteral(".644+02:00"));
    EXPECT_EQ(TagOf(tags, "ExifIFD:CreateDate"), QString::fromLatin1(c.createDate));
    EXPECT_EQ(TagOf(tags, "ExifIFD:OffsetTimeDigitized"), QString::fromLatin1(c.otherOffsets));
    EXPECT_EQ(TagOf(tags, "ExifIFD:OffsetTime"), QString::fromLatin1(c.otherOffsets));
    TImageDataPtr reread = Load(record->GetFileName());
    EXPECT_NEAR(reread->TakenDateZone(), 2.0 / 24, 1e-9);
    EXPECT_FALSE(reread->HasChanges());
  }
}

// A zone given to a file whose dates state none in EXIF (the answer to the save's zone question) is the
// taken date's: a modify date years later and the XMP dates the file holds keep their moments and zones.
TEST_F(SaveDatesTest, AZoneForTheTakenDateLeavesTheOtherDatesAsTheyWere) {
  settings->CopyTakenDateToAllExifDates = true;
  TImageDataPtr record = Load(Copy(QStringLiteral("more/Reagan.jpg"), QStringLiteral("reagan zone.jpg")));
  record->SetTimeZone(0);
  SaveAll({record});
  const std::map<QString, QString> tags = test::TagLines(record->GetFileName());
  EXPECT_EQ(TagOf(tags, "ExifIFD:DateTimeOriginal"), QStringLiteral("2004:06:21 23:37:53"));
  EXPECT_TRUE(TagOf(tags, "XMP-exif:DateTimeOriginal").endsWith(QStringLiteral("+00:00")))
      << TagOf(tags, "XMP-exif:DateTimeOriginal").toStdString();
  EXPECT_EQ(TagOf(tags, "IFD0:ModifyDate"), QStringLiteral("2016:09:13 11:58:16"));
  EXPECT_EQ(TagOf(tags, "ExifIFD:CreateDate"), QStringLiteral("2004:06:21 23:37:53"));
  EXPECT_EQ(TagOf(tags, "XMP-xmp:ModifyDate"), QStringLiteral("2016:09:13 11:58:16+01:00"));
  EXPECT_EQ(TagOf(tags, "XMP-xmp:CreateDate"), QStringLiteral("2004:06:21 23:37:53+01:00"));
}

// A photo placed on the map gets its taken date as its GPS time, which is UTC: a file that states the
// zone of its dates has it moved by that zone, through the save queue as through a direct save.
TEST_F(SaveDatesTest, AGpsTimeMadeFromTheTakenDateIsWrittenInUtc) {
  struct Case {
    QString fixture;
    bool local;       // the caller says that the GPS time is the local one, as the map does
    const char *utc;  // the taken date at -04:00 in UTC
  } cases[] = {
      {kPhone, true, "2020:05:04 22:39:11"},
      {kMadeJpeg, true, "2003:12:04 10:46:52"},
      // A place from a favourite or the command line, whose caller says nothing of the time.
      {kPhone, false, "2020:05:04 22:39:11"},
  };
  std::vector<TImageDataPtr> records;
  for (const Case &c : cases) {
    const QString extension = c.fixture == kMadeJpeg ? QStringLiteral("jpg") : c.fixture.section(u'.', -1);
    TImageDataPtr record = Load(Copy(c.fixture, QStringLiteral("placed%1.%2").arg(records.size()).arg(extension)));
    ASSERT_TRUE(record->IsTakenDateZoneKnown());
    record->SetPosition(c.local, record->GetFileDirectionReference(), 47.5, 8.25, record->GetImageDirection(), 1000,
                        1000, false);
    records.push_back(record);
  }
  SaveAll(records);
  for (size_t i = 0; i < records.size(); ++i) {
    SCOPED_TRACE(records[i]->GetFileName().toStdString());
    const std::map<QString, QString> tags = test::TagLines(records[i]->GetFileName());
    const QString utc = QString::fromLatin1(cases[i].utc);
    EXPECT_EQ(TagOf(tags, "GPS:GPSDateStamp"), utc.left(10));
    EXPECT_EQ(TagOf(tags, "GPS:GPSTimeStamp"), utc.mid(11));
    EXPECT_EQ(TagOf(tags, "XMP-exif:GPSDateTime"), utc + u'Z');
  }
}

// A photo without GPS data and without any zone placed on the map: its taken date is local time, which
// is no GPS time; once the user gives the zone, the GPS time is the taken date in UTC.
TEST_F(SaveDatesTest, AGpsTimeMadeFromTheTakenDateNeedsItsZone) {
  struct Case {
    const char *name;
    bool zone;        // the user sets +02:00
    const char *utc;  // the GPS time written; nullptr: none
  } cases[] = {
      {"no zone", false, nullptr},
      {"zone set", true, "2003:12:04 04:46:52"},
  };
  std::vector<TImageDataPtr> records;
  for (const Case &c : cases) {
    TImageDataPtr record =
        Load(Copy(QStringLiteral("images/Canon.jpg"), QStringLiteral("local %1.jpg").arg(QString::fromLatin1(c.name))));
    ASSERT_FALSE(record->IsTakenDateZoneKnown());
    ASSERT_FALSE(record->HasPosition(0));
    if (c.zone) record->SetTimeZone(2.0 / 24);
    record->SetPosition(true, record->GetFileDirectionReference(), 47.5, 8.25, record->GetImageDirection(), 1000, 1000,
                        false);
    records.push_back(record);
  }
  SaveAll(records);
  for (size_t i = 0; i < records.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    const std::map<QString, QString> tags = test::TagLines(records[i]->GetFileName());
    EXPECT_EQ(TagOf(tags, "GPS:GPSLatitude").left(2), QStringLiteral("47"));
    if (cases[i].utc == nullptr) {
      for (const char *key : {"GPS:GPSDateStamp", "GPS:GPSTimeStamp", "XMP-exif:GPSDateTime"}) {
        EXPECT_EQ(tags.count(QString::fromLatin1(key)), 0u) << key << ": " << TagOf(tags, key).toStdString();
      }
    } else {
      const QString utc = QString::fromLatin1(cases[i].utc);
      EXPECT_EQ(TagOf(tags, "GPS:GPSDateStamp"), utc.left(10));
      EXPECT_EQ(TagOf(tags, "GPS:GPSTimeStamp"), utc.mid(11));
    }
  }
}

// A record waiting in the queue's file keeps the file's offsets and the taken date's fraction, so that
// a save resumed in a later run writes as the first would have; one stored before the offsets were
// kept still loads.
TEST_F(SaveDatesTest, AStoredRecordKeepsTheOffsetsAndTheFraction) {
  TImageDataPtr record = Load(Copy(kPhone, QStringLiteral("stored.heic")));
  record->SetTakenDateShift(1.0 / 24);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  record->SaveToStream(buffer);

  QBuffer reading(&bytes);
  reading.open(QIODevice::ReadOnly);
  TImageDataPtr loaded = TImageData::CreateEmpty();
  loaded->LoadFromStream(reading);
  EXPECT_EQ(reading.pos(), bytes.size());
  EXPECT_EQ(loaded->FSubSeconds, QStringLiteral("644"));
  for (int i = 0; i < kExifDateOffsetCount; ++i) EXPECT_NEAR(loaded->FExifDateOffsets[i], -4.0 / 24, 1e-9) << i;

  // The first version ended before the offsets (and the sources' traits, the fraction's digits and the
  // code page for saving, which came after them).
  QByteArray older = bytes.left(bytes.size() - kExifDateOffsetCount * 8 - kImageDataSourceCount - 4 - 3 - 4);
  older[0] = 1;
  QBuffer olderReading(&older);
  olderReading.open(QIODevice::ReadOnly);
  TImageDataPtr old = TImageData::CreateEmpty();
  old->LoadFromStream(olderReading);
  EXPECT_TRUE(old->IsLoaded());
  EXPECT_EQ(olderReading.pos(), older.size());
  EXPECT_EQ(old->FExifDateOffsets[ExifOriginalOffset], kUnsetTimeZoneOffset);
  EXPECT_NEAR(old->TakenDateShift(), 1.0 / 24, 1e-12);
  EXPECT_EQ(old->FSubSeconds, QStringLiteral("644"));

  // A fraction of more digits than milliseconds hold keeps them all.
  TImageDataPtr phone = Load(Copy(QStringLiteral("more/phone_no_xmp.jpg"), QStringLiteral("stored.jpg")));
  QByteArray phoneBytes;
  QBuffer phoneBuffer(&phoneBytes);
  phoneBuffer.open(QIODevice::WriteOnly);
  phone->SaveToStream(phoneBuffer);
  phoneBuffer.close();
  phoneBuffer.open(QIODevice::ReadOnly);
  phone = TImageData::CreateEmpty();
  phone->LoadFromStream(phoneBuffer);
  EXPECT_EQ(phone->FSubSeconds, QStringLiteral("0887"));
}

// A record changed again while its first save ran goes to the queue with the shift its first save
// writes: its second save finds the dates shifted already and moves them no further.
TEST_F(SaveDatesTest, AShiftIsMadeOnceWhenTheRecordIsSavedAgain) {
  TImageDataPtr record = Load(Copy(kMadeJpeg, "shifted twice.jpg"));
  record->SetTakenDateShift(1.0 / 24);
  TImageDataPtr again = TImageData::CreateCopy(*record, false);
  SaveAll({record});
  again->SetValue(T::IptcCity, Variant(QStringLiteral("Lima")));
  SaveAll({again});
  const std::map<QString, QString> tags = test::TagLines(record->GetFileName());
  EXPECT_EQ(TagOf(tags, "Composite:SubSecDateTimeOriginal"), "2003:12:04 07:46:52.644-04:00");
  EXPECT_EQ(TagOf(tags, "XMP-exif:DateTimeOriginal"), "2003:12:04 07:46:52.644-04:00");
  EXPECT_EQ(TagOf(tags, "IPTC:City"), "Lima");
}

}  // namespace
}  // namespace quorvel
