/*
 * Follows a GPS date from the taken date to the saved file. A copy of a sample photo gets a time
 * zone and a position, TakenDateToGpsDate fills in the GPS date, and the queue saves the record.
 * ExifTool then reads the tags back, so the result does not rest on the program's own reader.
 */
#include "mainwindow/commands/DataCommands.h"

#include "../../imagedata/ExifToolJson.h"
#include "imagedata/formats/FileFormat.h"
#include "imagedata/history/ChangesHistory.h"
#include "imagedata/record/ImageData.h"
#include "imagedata/saving/ImageDataQueue.h"
#include "settings/Settings.h"
#include "support/SettingsHome.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace quorvel {
namespace {

using T = TImageDataItemType;

TEST(TakenDateSaveTest, GpsDateFromTakenDateReadsBackFromExifToolAfterSaving) {
  const test::TSettingsHome home({.Documents = QStringLiteral("data"), .DataInDocuments = true});
  const QString file = home.Path(QStringLiteral("Canon.jpg"));
  ASSERT_TRUE(QFile::copy(QStringLiteral(QUORVEL_SHARED_DIR "/fixtures/images/Canon.jpg"), file));
  // The copy takes over the permissions of the sample, which may be read-only, and the save has to
  // write to it.
  QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
  TSettings settings(home.Folders(), MakeSettingsLists);

  TImageDataPtr record = TImageData::CreateEmpty(file);
  ASSERT_TRUE(record->EnsureLoaded());
  if (const auto options = settings.FindFileFormatOptions(file)) record->SetWriteOptions(options->GetOptionBits());
  // The camera wrote no zone: the taken date is given one, so that it has a UTC side. A GPS date is
  // written only beside a position.
  record->SetTimeZone(2.0 / 24);
  record->SetPosition(false, 0, 48.1, 11.5, 1000, 1000, 1000, false);
  TChangesHistory history;
  TakenDateToGpsDate({record}, history);
  const Variant gps = record->GetValue(T::GpsDate);
  ASSERT_FALSE(gps.IsNull());
  const double expected = gps.ToDouble();

  TImageDataQueue queue(settings, 1);
  queue.Add({record});
  QElapsedTimer timer;
  timer.start();
  // Runs pending events between looks at the count, and gives up after 60 seconds so that a stuck
  // save fails below instead of hanging the run.
  while (queue.GetPendingCount() > 0 && timer.elapsed() < 60000) {
    QCoreApplication::processEvents();
    QThread::msleep(50);
  }
  ASSERT_EQ(queue.GetPendingCount(), 0) << "the save did not end within a minute";

  const QJsonObject tags = test::ExifToolTags(file, {"-j", "-G1", "-GPSDateStamp", "-GPSTimeStamp", "-DateTimeOriginal"});
  // The value counts days from 1899-12-30, which is 25569 days before 1970-01-01. So 25569.5
  // becomes 43200 seconds, noon on the first day of 1970. Rounding is needed because a fraction of
  // a day is seldom exact in a double.
  const qint64 seconds = std::llround(expected * 86400.0) - qint64(QDate(1899, 12, 30).daysTo(QDate(1970, 1, 1))) * 86400;
  const QDateTime utc = QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC);
  EXPECT_EQ(tags.value(QStringLiteral("GPS:GPSDateStamp")).toString(), utc.toString(QStringLiteral("yyyy:MM:dd")));
  EXPECT_EQ(tags.value(QStringLiteral("GPS:GPSTimeStamp")).toString(), utc.toString(QStringLiteral("HH:mm:ss")));
  // Two hours before the local taken time.
  const QDateTime taken = QDateTime::fromString(tags.value(QStringLiteral("ExifIFD:DateTimeOriginal")).toString(),
                                                QStringLiteral("yyyy:MM:dd HH:mm:ss"));
  ASSERT_TRUE(taken.isValid());
  // Compared as text because taken was parsed as local time and utc is UTC; comparing the objects
  // would bring in the zone of the machine.
  EXPECT_EQ(taken.addSecs(-7200).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")),
            utc.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")));
}

}  // namespace
}  // namespace quorvel
