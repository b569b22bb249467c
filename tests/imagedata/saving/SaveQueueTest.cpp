// Saving through the queue with the real ExifTool, read back with ExifTool and with the program's reader.
#include "../../support/ChildRun.h"
#include "../ExifToolJson.h"
#include "../../support/FileSizeLimit.h"
#include "../../support/ProcessList.h"
#include "../../support/SharedFixtures.h"
#include "../reader/TiffBuilder.h"
#include "ExifToolStandIns.h"
#include "SaveFixture.h"
#include "TagComparison.h"

#include "common/files/Process.h"
#include "common/files/TempFiles.h"
#include "common/storage/StreamEncoding.h"
#include "imagedata/formats/FileFormat.h"
#include "imagedata/record/FileStamp.h"
#include "imagedata/record/ImageData.h"
#include "imagedata/saving/ChangedFile.h"
#include "imagedata/saving/ImageDataQueue.h"
#include "imagedata/saving/SaveRollback.h"
#include "imagedata/saving/SavedStampsFile.h"
#include "settings/Settings.h"
#include "support/QueueFileNames.h"
#include "support/ReadFile.h"
#include "support/WriteFile.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QSysInfo>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <algorithm>
#include <cmath>
#include <ctime>
#include <map>
#include <unistd.h>

namespace quorvel {
namespace {

using T = TImageDataItemType;
using Option = TFileFormatOption;

QString MakeBlankImage(const QString &path) {
  QImage picture(32, 24, QImage::Format_RGB32);
  picture.fill(Qt::darkCyan);
  EXPECT_TRUE(picture.save(path)) << path.toStdString();
  return path;
}

double Date(int y, int mo, int d, int h, int mi, int s) {
  return QDate(1899, 12, 30).daysTo(QDate(y, mo, d)) + (h * 3600 + mi * 60 + s) / 86400.0;
}

QJsonObject ReadTags(const QString &file, const QStringList &extra = {}) {
  return test::ExifToolTags(file, QStringList{"-j", "-n", "-G1"} + extra);
}

using test::Tag;

// Processes queued calls until the condition holds. No time limit: a save that never ends is the fault,
// and the test's own time-out reports it.
template <typename Condition>
bool WaitFor(Condition condition) {
  while (!condition()) {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    QThread::msleep(10);
  }
  return true;
}

class SaveQueueTest : public test::SaveFixture {
 protected:
  // Saves the records through a queue and waits until every job is done; returns the logs.
  std::vector<QString> SaveAll(const std::vector<TImageDataPtr> &records, TImageDataQueue &queue,
                               const std::vector<TImageDataPtr> &leavingOut = {}) {
    std::vector<QString> messages;
    queue.OnDone = [&](const TImageDataPtr &, TImageDataLogItems &log) {
      for (int i = 0; i < log.GetCount(); ++i) {
        if (log.GetItem(i)->IsError()) {
          messages.push_back(QString::fromUtf8(log.GetItem(i)->GetReportText()));
          ADD_FAILURE() << log.GetItem(i)->GetReportText().toStdString();
        }
      }
    };
    queue.Add(records, leavingOut);
    WaitFor([&] { return queue.GetPendingCount() == 0; });
    return messages;
  }

  QString IptcPhoto(const QString &name, const QString &charset, const QStringList &tags) {
    const QStringList files = test::CopyPhotosWithIptc(folder.Path(QString()), {name}, charset, tags);
    EXPECT_FALSE(files.isEmpty()) << name.toStdString();
    return files.value(0);
  }
};

struct TextCase {
  T field;
  QString value;
  const char *tag;  // as exiftool -G1 names it
};

const TextCase kTexts[] = {
    {T::IptcCity, QStringLiteral(u"-Zürich"), "XMP-photoshop:City"},
    {T::IptcState, QStringLiteral(u"= not a file"), "XMP-photoshop:State"},
    {T::IptcCountry, QStringLiteral(u"Ελλάδα"), "XMP-photoshop:Country"},
    {T::IptcCountryCode, QStringLiteral(u"GR"), "XMP-iptcCore:CountryCode"},
    {T::IptcSublocation, QStringLiteral(u"Café \"Bleu\""), "XMP-iptcCore:Location"},
    {T::IptcCaption, QStringLiteral(u"Line 1\nCost: 5$ and $HOME \"q\"\nÜber"), "XMP-dc:Description"},
    {T::IptcSpecialInstructions, QStringLiteral(u"=/etc/passwd\nsecond line"), "XMP-photoshop:Instructions"},
    {T::IptcObjectName, QStringLiteral(u"Title $/ @x"), "XMP-dc:Title"},
    {T::IptcHeadline, QStringLiteral(u"東京 'line'"), "XMP-photoshop:Headline"},
    {T::IptcCredit, QStringLiteral(u"Credit"), "XMP-photoshop:Credit"},
    {T::IptcCopyright, QStringLiteral(u"© 2026 A & B"), "XMP-dc:Rights"},
    {T::IptcCaptionWriter, QStringLiteral(u"Writer"), "XMP-photoshop:CaptionWriter"},
    {T::IptcSource, QStringLiteral(u"Source"), "XMP-photoshop:Source"},
    {T::IptcCategory, QStringLiteral(u"ABC"), "XMP-photoshop:Category"},
    {T::IptcByline, QStringLiteral(u"Ann Bee"), "XMP-dc:Creator"},
    {T::IptcBylineTitle, QStringLiteral(u"Photographer"), "XMP-photoshop:AuthorsPosition"},
    {T::ColorLabel, QStringLiteral(u"Red"), "XMP-xmp:Label"},
    {T::IptcContactCity, QStringLiteral(u"Kraków"), "XMP-iptcCore:CreatorCity"},
    {T::IptcContactEMail, QStringLiteral(u"a@b.example"), "XMP-iptcCore:CreatorWorkEmail"},
    {T::IptcKeywords, QStringLiteral(u"alpha\nbeta $x\nγάμμα"), "XMP-dc:Subject"},
    {T::IptcSuppCategories, QStringLiteral(u"one\ntwo"), "XMP-photoshop:SupplementalCategories"},
};

TEST_F(SaveQueueTest, EveryFieldWrittenThroughTheQueueReadsBack) {
  for (auto type : {TFileFormatGroupType::Jpeg, TFileFormatGroupType::Tiff}) {
    Options(type).SetOption(Option::WriteIPTCCharactersAsUnicode, true);
  }
  TImageDataQueue queue(*settings, 2);
  std::vector<TImageDataPtr> records;
  for (const char *name : {"photo.jpg", "scan.tif"}) {
    TImageDataPtr record = Load(MakeBlankImage(folder.Path(QString::fromLatin1(name))));
    for (const TextCase &c : kTexts) record->SetValue(c.field, Variant(c.value));
    record->SetValue(T::Rating, Variant(3));
    record->SetValue(T::ExifTakenDate, Variant::FromDate(Date(2021, 7, 4, 13, 14, 15)));
    record->SetTimeZone(5.5 / 24);
    record->SetValue(T::IptcCreatedDate, Variant::FromDate(Date(2021, 7, 3, 10, 0, 0)));
    record->SetCreatedDateTimeZone(-4.0 / 24);
    record->SetValue(T::GpsAltitude, Variant(-12.5));
    record->SetValue(T::GpsSpeed, Variant(10.0));
    record->SetPosition(false, 1, -33.5, 151.25, 123.45, 1000, 1000, false);
    records.push_back(record);
  }
  EXPECT_EQ(SaveAll(records, queue), std::vector<QString>{});

  for (const TImageDataPtr &saved : records) {
    const QString file = saved->GetFileName();
    SCOPED_TRACE(file.toStdString());
    const QJsonObject tags = ReadTags(file);
    for (const TextCase &c : kTexts) EXPECT_EQ(Tag(tags, c.tag), c.value) << c.tag;
    EXPECT_EQ(Tag(tags, "IPTC:City"), QStringLiteral(u"-Zürich"));
    EXPECT_EQ(Tag(tags, "IPTC:Keywords"), QStringLiteral(u"alpha\nbeta $x\nγάμμα"));
    EXPECT_EQ(Tag(tags, "IPTC:Caption-Abstract"), kTexts[5].value);
    EXPECT_EQ(Tag(tags, "IFD0:Artist"), QStringLiteral(u"Ann Bee"));
    EXPECT_EQ(Tag(tags, "XMP-xmp:Rating"), "3");
    EXPECT_EQ(Tag(tags, "IFD0:Rating"), "3");
    EXPECT_EQ(Tag(tags, "ExifIFD:DateTimeOriginal"), "2021:07:04 13:14:15");
    EXPECT_EQ(Tag(tags, "XMP-exif:DateTimeOriginal"), "2021:07:04 13:14:15+05:30");
    EXPECT_EQ(Tag(tags, "IPTC:DateCreated"), "2021:07:03");
    EXPECT_EQ(Tag(tags, "IPTC:TimeCreated"), "10:00:00-04:00");
    EXPECT_EQ(Tag(tags, "GPS:GPSLatitude").toDouble(), 33.5);
    EXPECT_EQ(Tag(tags, "GPS:GPSLatitudeRef"), "S");
    EXPECT_EQ(Tag(tags, "GPS:GPSLongitude").toDouble(), 151.25);
    EXPECT_EQ(Tag(tags, "XMP-exif:GPSLatitude").toDouble(), -33.5);
    EXPECT_EQ(Tag(tags, "GPS:GPSAltitude").toDouble(), 12.5);
    EXPECT_EQ(Tag(tags, "GPS:GPSAltitudeRef"), "1");
    EXPECT_NEAR(Tag(tags, "GPS:GPSSpeed").toDouble(), 36.0, 1e-6);
    EXPECT_EQ(Tag(tags, "GPS:GPSImgDirection").toDouble(), 123.45);

    // The program's own reader sees what was set.
    TImageDataPtr reread = Load(file);
    for (const TextCase &c : kTexts) {
      EXPECT_EQ(VariantText(reread->GetValue(c.field)), saved->AdjustString(c.field, c.value))
          << GetImageDataItemKey(c.field).toStdString();
    }
    EXPECT_NEAR(reread->GetLatitude(0), -33.5, 1e-7);
    EXPECT_NEAR(reread->GetLongitude(0), 151.25, 1e-7);
    EXPECT_FALSE(reread->HasChanges());
  }
}

TEST_F(SaveQueueTest, ACaptionLongerThanOneStreamStringIsSavedWhole) {
  TImageDataQueue queue(*settings, 1);
  TImageDataPtr record = Load(MakeBlankImage(folder.Path(QStringLiteral("long.jpg"))));
  QString caption;
  while (caption.size() < 70000) caption += QStringLiteral(u"Zürich %1 ").arg(caption.size());
  caption.truncate(70000);
  record->SetValue(T::IptcCaption, Variant(caption));
  SaveAll({record}, queue);
  EXPECT_EQ(Tag(ReadTags(record->GetFileName()), "XMP-dc:Description"), caption);
}

TEST_F(SaveQueueTest, IptcInACodePageOtherThanUtf8) {
  const QString file = MakeBlankImage(folder.Path("moscow.jpg"));
  TImageDataPtr record = Load(file);
  record->SetIptcCodePage(1251);
  record->SetValue(T::IptcCity, Variant(QStringLiteral(u"Москва")));
  record->SetValue(T::IptcCaption, Variant(QStringLiteral(u"Строка 1\nЦена: 5$")));
  TImageDataQueue queue(*settings, 1);
  EXPECT_EQ(SaveAll({record}, queue), std::vector<QString>{});

  const QJsonObject tags = ReadTags(file, {"-charset", "iptc=cp1251"});
  EXPECT_EQ(Tag(tags, "IPTC:City"), QStringLiteral(u"Москва"));
  EXPECT_EQ(Tag(tags, "IPTC:Caption-Abstract"), QStringLiteral(u"Строка 1\nЦена: 5$"));
  EXPECT_EQ(Tag(tags, "IPTC:CodedCharacterSet"), "");
  EXPECT_EQ(Tag(tags, "XMP-photoshop:City"), QStringLiteral(u"Москва"));
}

TEST_F(SaveQueueTest, ValuesTheCodePageCannotHoldKeepTheCopyAsFailed) {
  const QString file = MakeBlankImage(folder.Path("athens.jpg"));
  const QDateTime before = QFileInfo(file).lastModified();
  TImageDataPtr record = Load(file);
  record->SetValue(T::IptcCity, Variant(QStringLiteral(u"Αθήνα")));
  TImageDataQueue queue(*settings, 1);
  std::vector<QString> problems;
  queue.OnDone = [&](const TImageDataPtr &, TImageDataLogItems &log) {
    for (int i = 0; i < log.GetCount(); ++i) problems.push_back(log.GetItem(i)->Message());
  };
  queue.Add({record});
  WaitFor([&] { return queue.GetPendingCount() == 0; });
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_TRUE(problems[0].endsWith(QStringLiteral(u"IPTC:City: Αθήνα -> ?????"))) << problems[0].toStdString();
  ASSERT_EQ(queue.GetFailedCount(), 1);
  EXPECT_TRUE(queue.GetFailed(0)->FLastSaveError);
  EXPECT_TRUE(QFileInfo::exists(queue.GetSessionFileName()));
  EXPECT_EQ(QFileInfo(file).lastModified(), before);
  EXPECT_EQ(Tag(ReadTags(file), "IPTC:City"), "");
}

TEST_F(SaveQueueTest, SidecarBackupAndFileDateFollowTheOptions) {
  struct Case {
    const char *name;
    bool sidecar;
    bool overwrite;
    bool preserveDate;
    bool dateFromTaken;
    bool taken = true;  // the record has a taken date (with dateFromTaken)
    bool existingSidecar = false;
  };
  const Case cases[] = {
      {"sidecar.jpg", true, false, false, false},
      {"backup.jpg", false, false, false, false},
      {"inplace.jpg", false, true, true, false},
      {"taken.jpg", false, true, false, true},
      {"takenwins.jpg", false, true, true, true},
      {"notaken.jpg", false, true, true, true, false},
      {"withsidecar.jpg", false, true, false, false, true, true},
  };
  TFileFormatOptions &jpeg = Options(TFileFormatGroupType::Jpeg);
  TImageDataQueue queue(*settings, 1);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    jpeg.SetOption(Option::UseSidecarFile, c.sidecar);
    jpeg.SetOption(Option::UpdateExistingDataWhenSidecar, false);
    jpeg.SetOption(Option::AlwaysUpdateExifWhenSidecar, false);
    jpeg.SetOption(Option::OverwriteOriginal, c.overwrite);
    jpeg.SetOption(Option::PreserveDateTime, c.preserveDate);
    jpeg.SetOption(Option::SetFileDateFromTakenDate, c.dateFromTaken);
    const QString file = MakeBlankImage(folder.Path(QString::fromLatin1(c.name)));
    QFile image(file);
    image.open(QIODevice::ReadOnly);
    image.setFileTime(QDateTime(QDate(2001, 2, 3), QTime(4, 5, 6)), QFileDevice::FileModificationTime);
    image.close();
    const QString sidecar = QFileInfo(file).path() + u'/' + QFileInfo(file).completeBaseName() + ".xmp";
    if (c.existingSidecar) ASSERT_CHILD_OK(test::RunChild("exiftool", {"-XMP-dc:Title=Old", "-o", sidecar, file}));

    for (const char *city : {"Berlin", "Paris"}) {
      TImageDataPtr record = Load(file);
      record->SetValue(T::IptcCity, Variant(QString::fromLatin1(city)));
      if (c.dateFromTaken && c.taken) record->SetValue(T::ExifTakenDate, Variant::FromDate(Date(2020, 1, 2, 3, 4, 5)));
      EXPECT_EQ(SaveAll({record}, queue), std::vector<QString>{});
      const QString written = c.sidecar ? sidecar : file;
      EXPECT_EQ(Tag(ReadTags(written), c.sidecar ? "XMP-photoshop:City" : "IPTC:City"), QString::fromLatin1(city));
      if (c.existingSidecar) {
        EXPECT_EQ(Tag(ReadTags(sidecar), "XMP-photoshop:City"), QString::fromLatin1(city));
      }
    }
    EXPECT_EQ(QFileInfo::exists(sidecar), c.sidecar || c.existingSidecar);
    if (c.sidecar) {
      EXPECT_EQ(Tag(ReadTags(file), "IPTC:City"), "");
    }
    EXPECT_EQ(QFileInfo::exists(file + "_original"), !c.sidecar && !c.overwrite);
    const QDateTime modified = QFileInfo(file).lastModified();
    if (c.dateFromTaken && c.taken) {
      EXPECT_EQ(modified, QDateTime(QDate(2020, 1, 2), QTime(3, 4, 5)));
    } else if (c.preserveDate) {
      EXPECT_EQ(modified, QDateTime(QDate(2001, 2, 3), QTime(4, 5, 6)));
    }
  }
}

// A stand-in for an ExifTool kept open: it notes the arguments of each command it is sent in runs.txt,
// one line a command, then runs the body, in which $n is the number of the command and whose exit status
// is the command's. The look whether it is ready ("-ver") is answered and not noted.
QString FakeExifTool(const QString &folder, const QByteArray &body) {
  const QByteArray runs = '"' + folder.toUtf8() + "/runs.txt\"";
  return test::Script(folder + QStringLiteral("/exiftool"),
                      "args=\n"
                      "while IFS= read -r line; do\n"
                      "  case $line in\n"
                      "    -stay_open) exit 0;;\n"
                      "    -echo4) IFS= read -r done;;\n"
                      "    -execute*)\n"
                      "      status=0\n"
                      "      if [ \"$args\" != ' -ver' ]; then\n"
                      "        echo \"${args# }\" >> " + runs + "\n"
                      "        n=$(wc -l < " + runs + ")\n"
                      "        (\n" + body + "\n); status=$?\n"
                      "      fi\n"
                      "      printf '{ready%s}\\n' \"${line#-execute}\"\n"
                      "      printf '%s\\n' \"$done\" | sed \"s/\\${status}/$status/\" >&2\n"
                      "      args=;;\n"
                      "    *) args=\"$args $line\";;\n"
                      "  esac\n"
                      "done\n");
}

TEST_F(SaveQueueTest, ExifToolOutcomeDecidesTheResult) {
  struct Case {
    const char *name;
    bool change;
    QByteArray body;  // of the stand-in; empty: there is no program
    int runs;
    bool saved;
    bool error;
    bool warning;
    QString message;  // of the one result item, FILE standing for the file's name
    bool whole = true;  // false: the message begins so
  };
  const Case cases[] = {
      {"renaming fails every time", true, R"(echo "Error renaming temporary file to /x/$n" >&2; exit 1)", 4, false,
       true, false, "Error renaming temporary file to /x/4"},
      {"renaming fails once", true,
       R"(if [ "$n" -eq 1 ]; then echo "Error renaming temporary file to /x" >&2; exit 1; fi)", 2, true, false,
       false, ""},
      {"warnings only", true, R"(printf 'Warning: a\nWarning: b\n' >&2)", 1, true, false, true,
       "Warning: a\nWarning: b"},
      {"error after a warning", true, R"(printf 'Warning: a\nError: b\n' >&2)", 1, false, true, true,
       "Warning: a\nError: b"},
      {"non-zero exit without output", true, "exit 1", 1, false, true, false,
       "Error: ExifTool ended with exit code 1"},
      {"no program", true, "", 0, false, true, false,
       "Error: Execution of ExifTool failed...\nExifTool was not found: it was looked for as ", false},
      {"nothing changed", false, "exit 0", 0, true, false, false, ""},
      // A command asked to set a value that leaves the file as it was wrote none of it.
      {"file reported unchanged", true, R"(printf '    0 image files updated\n    1 image files unchanged\n')", 1,
       false, true, false,
       "Error: ExifTool wrote none of the changes into \"FILE\" and reported it unchanged; it may not be able to "
       "write these values into a file of this type"},
      {"file reported updated", true, R"(printf '    1 image files updated\n')", 1, true, false, false, ""},
  };
  int index = 0;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const QString toolFolder = folder.Path(QStringLiteral("tool%1").arg(++index));
    const QString tool = c.body.isEmpty() ? toolFolder + QStringLiteral("/exiftool") : FakeExifTool(toolFolder, c.body);
    TImageDataPtr record = Load(MakeBlankImage(folder.Path(QStringLiteral("outcome%1.jpg").arg(index))));
    if (c.change) record->SetValue(T::IptcCity, Variant(QStringLiteral("Oslo")));
    TImageDataLogItems log;
    // XMP only where the file holds it, so that the list of an unchanged record stays empty; IPTC as
    // UTF-8, so that a save is one command.
    Options(TFileFormatGroupType::Jpeg).SetOption(Option::UpdateXMPWhenExistsOnly, true);
    Options(TFileFormatGroupType::Jpeg).SetOption(Option::WriteIPTCCharactersAsUnicode, true);
    TImageDataSaveArgs args = settings->SaveArgs(&Options(TFileFormatGroupType::Jpeg), &log);
    args.ExifToolPath = tool;
    EXPECT_EQ(record->Save(args), c.saved);
    EXPECT_EQ(record->FLastSaveError, c.error);
    EXPECT_EQ(record->FLastSaveWarning, c.warning);

    const QList<QByteArray> runs = test::ReadFile(toolFolder + QStringLiteral("/runs.txt")).split('\n');
    ASSERT_EQ(runs.size() - 1, c.runs) << runs.join("\n").toStdString();
    for (const QByteArray &run : runs.mid(0, c.runs)) EXPECT_EQ(run, runs.first());  // a retry repeats the command
    const QStringList argumentFiles = QDir(GetTempFolder()).entryList({QStringLiteral("et*.arg")}, QDir::Files);
    EXPECT_TRUE(argumentFiles.isEmpty()) << argumentFiles.join(u' ').toStdString();
    if (!c.change) {
      EXPECT_EQ(log.GetCount(), 0) << (log.GetCount() > 0 ? log.GetItem(0)->GetReportText().toStdString() : "");
      continue;
    }
    ASSERT_EQ(log.GetCount(), 1);
    EXPECT_EQ(log.GetItem(0)->FileName(), record->GetFileName());
    const QString message = QString(c.message).replace(QLatin1String("FILE"), record->GetFileName());
    if (c.whole) {
      EXPECT_EQ(log.GetItem(0)->Message(), message);
    } else {
      EXPECT_TRUE(log.GetItem(0)->Message().startsWith(message)) << log.GetItem(0)->Message().toStdString();
    }
    EXPECT_EQ(log.GetItem(0)->IsError(), c.error);
  }
}

// A removal of a value the file does not hold changes nothing: a save that only removes values and finds
// the file reported unchanged went through.
TEST_F(SaveQueueTest, ASaveThatOnlyRemovesValuesMayFindTheFileUnchanged) {
  const QString toolFolder = folder.Path("removals");
  const QString tool = FakeExifTool(toolFolder, R"(printf '    0 image files updated\n    1 image files unchanged\n')");
  const QString file = MakeBlankImage(folder.Path("label.jpg"));
  ASSERT_TRUE(test::ExifToolRewrites({"-XMP-xmp:Label=Red", file}));
  TImageDataPtr record = Load(file);
  record->SetValue(T::ColorLabel, Variant(QString()));
  TImageDataLogItems log;
  TImageDataSaveArgs args = settings->SaveArgs(&Options(TFileFormatGroupType::Jpeg), &log);
  args.ExifToolPath = tool;
  EXPECT_TRUE(record->Save(args)) << test::Report(log);
  EXPECT_TRUE(test::ReadFile(toolFolder + "/runs.txt").contains("-XMP:Label= ")) << test::Report(log);
}

TEST_F(SaveQueueTest, IgnoringEncodingProblemsLeavesOutOnlyWhatTheCodePageCannotHold) {
  const QString file = MakeBlankImage(folder.Path("ignore.jpg"));
  TImageDataPtr record = Load(file);
  record->SetValue(T::IptcCity, Variant(QStringLiteral(u"Αθήνα")));
  record->SetValue(T::IptcHeadline, Variant(QStringLiteral(u"Café")));
  TImageDataLogItems log;
  TImageDataSaveArgs args = settings->SaveArgs(&Options(TFileFormatGroupType::Jpeg), &log);
  args.IgnoreEncodingProblems = true;
  EXPECT_TRUE(record->Save(args));
  ASSERT_EQ(log.GetCount(), 2);
  const TImageDataLogItem &warning = *log.GetItem(0);
  EXPECT_TRUE(warning.IsWarning());
  EXPECT_FALSE(warning.IsError());
  EXPECT_EQ(warning.FileName(), file);
  EXPECT_TRUE(warning.Message().startsWith(
      "The following data can't be converted to target code page and hasn't been saved to IPTC:\r\n"))
      << warning.Message().toStdString();
  EXPECT_TRUE(warning.Message().contains(QStringLiteral(u"IPTC:City: Αθήνα"))) << warning.Message().toStdString();
  EXPECT_FALSE(log.GetItem(1)->IsError()) << log.GetItem(1)->GetReportText().toStdString();

  const QJsonObject tags = ReadTags(file);
  EXPECT_EQ(Tag(tags, "IPTC:City"), "");
  EXPECT_EQ(Tag(tags, "IPTC:Headline"), QStringLiteral(u"Café"));
  EXPECT_EQ(Tag(tags, "XMP-photoshop:City"), QStringLiteral(u"Αθήνα"));
}

// A save told to leave out what the code page cannot hold writes the rest, and of the file's own texts
// only what the user changed: a stored text that the page cannot hold changes nothing else.
TEST_F(SaveQueueTest, ASaveLeavingOutWhatTheCodePageCannotHoldWritesOnlyTheChanges) {
  struct Case {
    const char *name;
    const char *charset;  // of the file's IPTC, the page it is read in
    int codePage;
    QStringList tags;  // written into the sample first
    T field;
    QString value;
    const char *leftOut;  // the IPTC tag the warning names
    std::map<QString, QString> expected;  // read back in the file's IPTC page
  };
  const Case cases[] = {
      {"a Cyrillic file read in its page", "cp1251", 1251,
       {QStringLiteral(u"-IPTC:City=Москва"), QStringLiteral(u"-IPTC:Caption-Abstract=Привет мир")}, T::IptcCity,
       QStringLiteral(u"Łódź"), "IPTC:City",
       {{"IPTC:City", QStringLiteral(u"Москва")},
        {"IPTC:Caption-Abstract", QStringLiteral(u"Привет мир")},
        {"XMP-photoshop:City", QStringLiteral(u"Łódź")},
        {"XMP-dc:Description", QStringLiteral(u"Привет мир")}}},
      // The EXIF description is a text the page cannot hold; the city and the keywords differ between
      // IPTC and XMP, and the XMP's win on the screen.
      {"a stored text the page cannot hold", "cp1252", 1252,
       {QStringLiteral(u"-EXIF:ImageDescription=Привет"), "-XMP-photoshop:City=Lyon", "-XMP-dc:Subject=Extra",
        "-XMP-dc:Subject=Test"},
       T::IptcHeadline, QStringLiteral(u"Łódź"), "IPTC:Headline",
       {{"IPTC:City", "Kingston"},
        {"IPTC:Keywords", "ExifTool\nTest\nIPTC"},
        {"IPTC:Headline", "No headline"},
        {"IPTC:Caption-Abstract", "A witty caption"},
        {"IFD0:ImageDescription", QStringLiteral(u"Привет")},
        {"XMP-photoshop:Headline", QStringLiteral(u"Łódź")},
        {"XMP-photoshop:City", "Lyon"}}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const QString file = IptcPhoto(QString::fromLatin1(c.name) + QStringLiteral(".jpg"), QString::fromLatin1(c.charset), c.tags);
    TImageDataPtr record = Load(file);
    record->SetIptcCodePage(c.codePage);
    record->SetValue(c.field, Variant(c.value));
    TImageDataQueue queue(*settings, 1);
    QString warning;
    queue.OnDone = [&](const TImageDataPtr &, TImageDataLogItems &log) {
      for (int i = 0; i < log.GetCount(); ++i) {
        EXPECT_FALSE(log.GetItem(i)->IsError()) << log.GetItem(i)->GetReportText().toStdString();
        if (log.GetItem(i)->IsWarning()) warning += log.GetItem(i)->Message();
      }
    };
    queue.Add({record}, {record});
    WaitFor([&] { return queue.GetPendingCount() == 0; });
    EXPECT_EQ(queue.GetFailedCount(), 0);
    EXPECT_TRUE(warning.contains(QString::fromLatin1(c.leftOut) + u':' + u' ' + c.value)) << warning.toStdString();

    const QJsonObject tags = ReadTags(file, {"-charset", QStringLiteral("iptc=") + QString::fromLatin1(c.charset)});
    for (const auto &[tag, value] : c.expected) {
      EXPECT_EQ(Tag(tags, tag.toLatin1().constData()), value) << tag.toStdString();
    }
  }
}

// A code page chosen for saving leaves the texts as they were read: those the user left alone are written
// again in it beside the changed ones, as the file's IPTC has one page, or the dry run names them.
TEST_F(SaveQueueTest, ACodePageChosenForSavingWritesTheTextsAsRead) {
  const QString file = IptcPhoto(QStringLiteral("cyrillic.jpg"), QStringLiteral("cp1251"),
                                 {QStringLiteral(u"-IPTC:City=Москва"), QStringLiteral(u"-IPTC:Caption-Abstract=Привет мир")});
  TImageDataPtr record = Load(file);
  record->SetIptcCodePage(1251);
  record->SetValue(T::IptcHeadline, Variant(QStringLiteral(u"Ёлка")));

  record->SetIptcSaveCodePage(1250);
  EXPECT_EQ(VariantText(record->GetValue(T::IptcCaption)), QStringLiteral(u"Привет мир"));
  TImageDataLogItems log;
  TImageDataSaveArgs dry = settings->SaveArgs(&Options(TFileFormatGroupType::Jpeg), &log);
  dry.Simulate = true;
  dry.ExifToolPath.clear();
  EXPECT_FALSE(record->Save(dry));
  ASSERT_EQ(log.GetCount(), 1);
  const QString problem = log.GetItem(0)->Message();
  for (const QString &named : {QStringLiteral(u"IPTC:Caption: Привет мир"), QStringLiteral(u"IPTC:City: Москва"),
                               QStringLiteral(u"IPTC:Headline: Ёлка")})
    EXPECT_TRUE(problem.contains(named)) << problem.toStdString();

  record->SetIptcSaveCodePage(866);  // DOS Cyrillic holds them all
  TImageDataQueue queue(*settings, 1);
  EXPECT_EQ(SaveAll({record}, queue), std::vector<QString>{});
  const QJsonObject tags = ReadTags(file, {"-charset", "iptc=cp866"});
  EXPECT_EQ(Tag(tags, "IPTC:City"), QStringLiteral(u"Москва"));
  EXPECT_EQ(Tag(tags, "IPTC:Caption-Abstract"), QStringLiteral(u"Привет мир"));
  EXPECT_EQ(Tag(tags, "IPTC:Headline"), QStringLiteral(u"Ёлка"));
  EXPECT_EQ(Tag(tags, "IPTC:By-line"), "Phil Harvey");
  EXPECT_EQ(Tag(tags, "XMP-dc:Description"), QStringLiteral(u"Привет мир"));
  EXPECT_EQ(Tag(tags, "IFD0:ImageDescription"), QStringLiteral(u"Привет мир"));
}

TEST_F(SaveQueueTest, RawFileInSidecarModeGetsANewSidecarWithItsOwnData) {
  const QString fixture = QStringLiteral(QUORVEL_SHARED_DIR "/fixtures/images/CanonRaw.cr2");
  for (const bool alwaysExif : {false, true}) {
    SCOPED_TRACE(alwaysExif ? "always EXIF" : "sidecar only");
    const QString raw = folder.Path(alwaysExif ? "exif raw.cr2" : "plain raw.cr2");
    ASSERT_TRUE(QFile::copy(fixture, raw));
    QFile(raw).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QFile original(raw);
    original.open(QIODevice::ReadOnly);
    const QByteArray before = original.readAll();
    original.close();

    TImageDataPtr record = Load(raw);
    record->SetValue(T::IptcByline, Variant(QStringLiteral("Ann Bee")));
    record->SetValue(T::ExifTakenDate, Variant::FromDate(Date(2019, 5, 6, 7, 8, 9)));
    const std::unique_ptr<TFileFormatOptions> options = settings->FindFileFormatOptions(raw);
    ASSERT_TRUE(options && options->GetOption(Option::UseSidecarFile));
    options->SetOption(Option::AlwaysUpdateExifWhenSidecar, alwaysExif);
    TImageDataLogItems log;
    ASSERT_TRUE(record->Save(settings->SaveArgs(options.get(), &log)));

    const QString sidecar = folder.Path(alwaysExif ? "exif raw.xmp" : "plain raw.xmp");
    // The log names the files of the sidecar's making each as one, blanks and all.
    const TImageDataLogItem *made = log.FindByFileName(sidecar);
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->CommandLine().startsWith("-m -overwrite_original -TagsFromFile \"" + raw.toUtf8() + "\" -"))
        << made->CommandLine().toStdString();
    EXPECT_TRUE(made->CommandLine().endsWith(" \"" + sidecar.toUtf8() + '"')) << made->CommandLine().toStdString();
    const QJsonObject xmp = ReadTags(sidecar);
    EXPECT_EQ(Tag(xmp, "XMP-dc:Creator"), "Ann Bee");
    EXPECT_TRUE(Tag(xmp, "XMP-exif:DateTimeOriginal").startsWith("2019:05:06 07:08:09"));
    EXPECT_EQ(Tag(xmp, "XMP-tiff:Make"), "Canon");  // copied from the raw file when the sidecar was made
    EXPECT_FALSE(QFileInfo::exists(sidecar + "_original"));
    if (alwaysExif) {
      const QJsonObject tags = ReadTags(raw);
      EXPECT_EQ(Tag(tags, "IFD0:Artist"), "Ann Bee");
      EXPECT_EQ(Tag(tags, "ExifIFD:DateTimeOriginal"), "2019:05:06 07:08:09");
      EXPECT_TRUE(QFileInfo::exists(raw + "_original"));
    } else {
      original.open(QIODevice::ReadOnly);
      EXPECT_EQ(original.readAll(), before);
    }
  }
}

TEST_F(SaveQueueTest, StreamRecordKeepsEverything) {
  TImageDataPtr record = Load(MakeBlankImage(folder.Path("stream.jpg")));
  record->SetValue(T::IptcCity, Variant(QStringLiteral(u"Zürich")));
  record->SetValue(T::IptcKeywords, Variant(QStringLiteral("a\nb")));
  record->SetPosition(false, 2, 47.5, 8.25, 90, 47.6, 8.3, false);
  record->SetTimeZone(1.0 / 24);
  record->FIptcCodePage = 1250;
  record->SetIptcSaveCodePage(1251);
  record->FGpsDateFromTrack = true;
  record->FPartialGpsTime = true;

  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadWrite);
  record->SaveToStream(buffer);
  buffer.seek(0);
  TImageDataPtr loaded = TImageData::CreateEmpty();
  loaded->LoadFromStream(buffer);
  EXPECT_TRUE(loaded->IsLoaded());
  EXPECT_EQ(buffer.pos(), bytes.size());
  EXPECT_EQ(loaded->GetFileName(), record->GetFileName());
  for (int i = Ord(kFirstRecordItem); i <= Ord(kLastRecordItem); ++i) {
    const T type = ItemTypeFromOrd(i);
    EXPECT_EQ(VariantText(loaded->GetValue(type)), VariantText(record->GetValue(type))) << i;
    EXPECT_EQ(VariantText(loaded->GetOriginalValue(type)), VariantText(record->GetOriginalValue(type))) << i;
  }
  EXPECT_EQ(loaded->GetLatitude(1), 47.6);
  EXPECT_EQ(loaded->FTakenZone, 1.0 / 24);
  EXPECT_EQ(loaded->FIptcCodePage, 1250);
  EXPECT_EQ(loaded->GetIptcSaveCodePage(), 1251);
  EXPECT_EQ(loaded->FDirectionRef, 2);
  EXPECT_TRUE(loaded->FGpsDateFromTrack);
  EXPECT_TRUE(loaded->FPartialGpsTime);
  EXPECT_EQ(loaded->HasChanges(), record->HasChanges());

  // A newer record version is left alone after its four bytes.
  QByteArray newer = bytes;
  newer[0] = 11;
  QBuffer newerBuffer(&newer);
  newerBuffer.open(QIODevice::ReadOnly);
  TImageDataPtr untouched = TImageData::CreateEmpty(QStringLiteral("/x/keep.jpg"));
  untouched->LoadFromStream(newerBuffer);
  EXPECT_FALSE(untouched->IsLoaded());
  EXPECT_EQ(untouched->GetFileName(), "/x/keep.jpg");
  EXPECT_EQ(newerBuffer.pos(), 4);

  // A record cut short never reads as a whole one.
  QByteArray cut = bytes.left(bytes.size() - 3);
  QBuffer cutBuffer(&cut);
  cutBuffer.open(QIODevice::ReadOnly);
  TImageDataPtr partial = TImageData::CreateEmpty();
  EXPECT_THROW(partial->LoadFromStream(cutBuffer), std::exception);
  EXPECT_FALSE(partial->IsLoaded());
}

TEST_F(SaveQueueTest, DataTemplateHoldsTheChosenFieldsAndNamesOnlyTheTemporaryFile) {
  TImageDataPtr record = Load(MakeBlankImage(folder.Path("source.jpg")));
  record->SetValue(T::IptcCity, Variant(QStringLiteral(u"Zürich")));
  record->SetValue(T::IptcKeywords, Variant(QStringLiteral("lake\nsnow")));
  record->SetValue(T::IptcHeadline, Variant(QStringLiteral("not chosen")));
  const QString target = folder.Path("templates/Swiss.xmp");
  QDir().mkpath(folder.Path("templates"));
  const auto backups = [] {
    return QDir(GetTempFolder()).entryList({QStringLiteral("qv_template*_original")}, QDir::Files);
  };
  const QStringList backupsBefore = backups();
  QByteArray messages;
  ASSERT_TRUE(record->SaveToXmpFile(target, settings->GetExifToolPath(), messages,
                                    ItemTypeBit(T::IptcCity) | ItemTypeBit(T::IptcKeywords)))
      << messages.toStdString();
  EXPECT_FALSE(messages.contains(target.toUtf8()));
  const QJsonObject tags = ReadTags(target);
  EXPECT_EQ(Tag(tags, "XMP-photoshop:City"), QStringLiteral(u"Zürich"));
  EXPECT_EQ(Tag(tags, "XMP-dc:Subject"), "lake\nsnow");
  EXPECT_EQ(Tag(tags, "XMP-photoshop:Headline"), "");
  EXPECT_EQ(Tag(tags, "XMP-tiff:Orientation"), "");
  // ExifTool's backups of the temporary file are not left behind.
  EXPECT_EQ(backups(), backupsBefore);
}

// ExifTool reads the name after "-o" as a pattern whose codes ("%d") it fills: a '%' in the path of the
// temporary folder, where the template is made before it is copied, moves nothing elsewhere.
TEST_F(SaveQueueTest, DataTemplateIsMadeWhereverTheTemporaryFolderLies) {
  TImageDataPtr record = Load(MakeBlankImage(folder.Path("bern.jpg")));
  record->SetValue(T::IptcCity, Variant(QStringLiteral("Bern")));
  QTemporaryDir base;
  ASSERT_TRUE(QDir(base.path()).mkdir(QStringLiteral("a%dtmp")));
  // The program's temporary folder goes aside for the test, and comes back whatever happens.
  struct TempFolderSwap {
    QByteArray saved = qgetenv("TMPDIR");
    QString own = GetTempFolder().chopped(1);
    QString aside = own + QStringLiteral("-aside");
    QString moved;
    explicit TempFolderSwap(const QString &other) {
      QDir().rename(own, aside);
      qputenv("TMPDIR", QFile::encodeName(other));
      moved = GetTempFolder();
    }
    ~TempFolderSwap() {
      qputenv("TMPDIR", saved);
      QDir(moved).removeRecursively();
      QDir().rename(aside, own);
    }
  } swap(base.filePath(QStringLiteral("a%dtmp")));
  ASSERT_TRUE(swap.moved.contains(QStringLiteral("a%dtmp"))) << swap.moved.toStdString();
  const QString target = folder.Path("Bern.xmp");
  QByteArray messages;
  ASSERT_TRUE(record->SaveToXmpFile(target, settings->GetExifToolPath(), messages, ItemTypeBit(T::IptcCity)))
      << messages.toStdString();
  EXPECT_EQ(Tag(ReadTags(target), "XMP-photoshop:City"), "Bern");
  EXPECT_EQ(QDir(base.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"a%dtmp"});
}

TEST_F(SaveQueueTest, ExifTextsAreUtf8AndOldWindowsTextsStillRead) {
  // An old writer's Windows-1252 bytes, as ExifTool stores them when told the text is Latin.
  const QString old = MakeBlankImage(folder.Path("old.jpg"));
  ASSERT_CHILD_OK(test::RunChild(QStringLiteral("exiftool"),
                {"-overwrite_original", "-charset", "exif=cp1252", QStringLiteral(u"-Artist=Würdehoff"), old}));
  TImageDataPtr oldRecord = Load(old);
  EXPECT_EQ(VariantText(oldRecord->GetSourceValue(T::IptcByline, SourceExif)), QStringLiteral(u"Würdehoff"));

  // A caption no Windows page holds goes into EXIF as UTF-8 and the save is not refused.
  Options(TFileFormatGroupType::Jpeg).SetOption(Option::WriteIPTCCharactersAsUnicode, true);
  TImageDataPtr record = Load(MakeBlankImage(folder.Path("new.jpg")));
  record->SetValue(T::IptcCaption, Variant(QStringLiteral(u"Привет")));
  TImageDataQueue queue(*settings, 1);
  EXPECT_EQ(SaveAll({record}, queue), std::vector<QString>{});
  const QJsonObject tags = ReadTags(record->GetFileName());
  EXPECT_EQ(Tag(tags, "IFD0:ImageDescription"), QStringLiteral(u"Привет"));
  EXPECT_EQ(Tag(tags, "IPTC:Caption-Abstract"), QStringLiteral(u"Привет"));
}

// A stand-in ExifTool that takes its time, so that jobs are seen waiting and running.
QString SlowExifTool(const QString &folder) {
  test::Script(folder + QStringLiteral("/exiftool"), "sleep 1\nexec exiftool \"$@\"\n");
  return folder;
}

// Whenever a save is done, the queue file holds every change still waiting or being saved, and a failed
// one; it goes once nothing is left.
TEST_F(SaveQueueTest, TheQueueFileHoldsEveryUnfinishedChangeAfterEachSave) {
  std::vector<TImageDataPtr> records;
  for (int i = 0; i < 12; ++i) {
    const QString name = i == 5 ? folder.Path("missing.jpg") : MakeBlankImage(folder.Path(QStringLiteral("h%1.jpg").arg(i)));
    records.push_back(i == 5 ? TImageData::CreateEmpty(name) : Load(name));
    records.back()->SetValue(T::IptcCity, Variant(QStringLiteral("Oslo")));
  }
  TImageDataQueue queue(*settings, 3);
  int done = 0;
  queue.OnDone = [&](const TImageDataPtr &, TImageDataLogItems &) {
    ++done;
    const QStringList held = test::QueueFileNames(queue.GetSessionFileName());
    for (const TImageDataPtr &record : records) {
      if (queue.IsQueued(*record)) {
        EXPECT_TRUE(held.contains(record->GetFileName())) << record->GetFileName().toStdString();
      }
    }
    for (int i = 0; i < queue.GetFailedCount(); ++i) EXPECT_TRUE(held.contains(queue.GetFailed(i)->GetFileName()));
  };
  queue.Add(records);
  WaitFor([&] { return queue.GetPendingCount() == 0; });
  EXPECT_EQ(done, 12);
  ASSERT_EQ(queue.GetFailedCount(), 1);
  EXPECT_EQ(test::QueueFileNames(queue.GetSessionFileName()), QStringList{folder.Path("missing.jpg")});
  queue.ClearFailed();
  queue.Add({records[0]});
  WaitFor([&] { return queue.GetPendingCount() == 0; });
  EXPECT_FALSE(QFileInfo::exists(queue.GetSessionFileName()));
}

TEST_F(SaveQueueTest, QueueFileKeepsUnfinishedJobsAcrossRuns) {
  settings->ExifToolCustomPath = SlowExifTool(folder.Path("slowtool"));
  std::vector<TImageDataPtr> records;
  for (const char *name : {"q1.jpg", "q2.jpg", "q3.jpg"}) {
    TImageDataPtr record = Load(MakeBlankImage(folder.Path(QString::fromLatin1(name))));
    record->SetValue(T::IptcCity, Variant(QStringLiteral("Oslo")));
    records.push_back(record);
  }
  QString sessionFile;
  {
    TImageDataQueue queue(*settings, 1);
    queue.Add(records);
    queue.Add({records[0]});  // a second add of one file leaves one job for it
    EXPECT_EQ(queue.GetPendingCount(), 3);
    sessionFile = queue.GetSessionFileName();
    EXPECT_TRUE(QFileInfo::exists(sessionFile));
    // A second instance on the same folder leaves the running one's file alone.
    TImageDataQueue other(*settings, 1);
    EXPECT_EQ(other.GetUnsavedCount(), 0);
  }  // ends while jobs wait
  ASSERT_TRUE(QFileInfo::exists(sessionFile));

  auto next = std::make_unique<TImageDataQueue>(*settings, 1);
  EXPECT_GE(next->GetUnsavedCount(), 1);
  EXPECT_LE(next->GetUnsavedCount(), 3);
  for (int i = 0; i < next->GetUnsavedCount(); ++i) {
    EXPECT_EQ(VariantText(next->GetUnsaved(i)->GetValue(T::IptcCity)), "Oslo");
  }
  next->ClearUnsaved();
  next.reset();
  EXPECT_FALSE(QFileInfo::exists(sessionFile));
  EXPECT_EQ(TImageDataQueue(*settings, 1).GetUnsavedCount(), 0);
}

// A stand-in ExifTool that holds each command it is sent on standard input while a file "hold" lies in
// its folder, so that a save is seen running for as long as a test needs; other runs go straight on.
QString HeldExifTool(const QString &folder) {
  test::PassingExifTool(folder, "-execute*", "while [ -e " + test::Quoted(folder + "/hold") + " ]; do sleep 0.05; done");
  return folder;
}

// A run that dies leaves a queue file that may still hold jobs it finished: the file is rewritten only
// once half of its jobs are done. The next run offers only the changes that were not saved.
TEST_F(SaveQueueTest, ARunAfterACrashOffersOnlyTheChangesNotSaved) {
  std::vector<TImageDataPtr> records;
  QStringList files;
  for (int i = 0; i < 6; ++i) {
    files << MakeBlankImage(folder.Path(QStringLiteral("crash%1.jpg").arg(i)));
    records.push_back(Load(files.last()));
    records.back()->SetValue(T::IptcCity, Variant(QStringLiteral("Oslo")));
  }
  // The save of the fifth file is held inside its command: four are done, and the queue file, rewritten
  // when three were, still holds the fourth.
  const QString hold = folder.Path("hold");
  settings->ExifToolCustomPath = folder.Path("crashtool");
  test::WatchingExifTool(settings->ExifToolCustomPath, "*/crash4.jpg", test::HoldForGood(hold));
  const test::TSettingsHome next{{.Documents = QStringLiteral("next"), .DataInDocuments = true}};
  const std::unique_ptr<TSettings> nextSettings = next.MakeSettings();
  const QString nextQueue = nextSettings->GetDefaultDataFolder() + "queue/";
  {
    TImageDataQueue queue(*settings, 1);
    queue.Add(records);
    WaitFor([&] { return QFileInfo::exists(hold) && queue.GetPendingCount() == 2; });
    QStringList held = test::QueueFileNames(queue.GetSessionFileName());
    held.sort();
    ASSERT_EQ(held, files.mid(3));
    // What a crash now would leave, in the next run's queue folder.
    ASSERT_TRUE(QDir().mkpath(nextQueue));
    for (const QString &suffix : {QString(), QStringLiteral(".stamps")}) {
      ASSERT_TRUE(QFile::copy(queue.GetSessionFileName() + suffix, nextQueue + "20200101-000000000.que" + suffix));
    }
    test::EndHeldGroup(hold);
  }
  TImageDataQueue queue(*nextSettings, 1);
  QStringList offered;
  for (int i = 0; i < queue.GetUnsavedCount(); ++i) offered << queue.GetUnsaved(i)->GetFileName();
  EXPECT_EQ(offered, files.mid(4));
}

// The program that ends without asking (the system asked it to) keeps the changes no save holds in the
// queue file at once, before the waiting saves; the next run offers them with those saves. A change a
// queued save holds whole is not kept twice; a file changed again after its save was queued is kept in
// its newer state.
TEST_F(SaveQueueTest, ChangesKeptAtAnEndWithoutQuestionsAreOfferedByTheNextRun) {
  settings->ExifToolCustomPath = HeldExifTool(folder.Path("heldtool"));
  QFile hold(folder.Path("heldtool/hold"));
  ASSERT_TRUE(hold.open(QIODevice::WriteOnly));
  const auto make = [&](const char *name, const char *city) {
    TImageDataPtr record = Load(MakeBlankImage(folder.Path(QString::fromLatin1(name))));
    record->SetValue(T::IptcCity, Variant(QString::fromLatin1(city)));
    return record;
  };
  const TImageDataPtr running = make("k0.jpg", "Oslo");
  const TImageDataPtr waiting = make("k1.jpg", "Rome");
  const TImageDataPtr changedAgain = make("k2.jpg", "Lima");
  const TImageDataPtr unsaved = make("k3.jpg", "Quito");
  {
    TSaveQueueLimits limits;
    limits.CloseGraceMs = 0;
    TImageDataQueue queue(*settings, 1, limits);
    queue.Add({running});
    ASSERT_TRUE(WaitFor([&] { return queue.GetWaitingCount() == 0; }));  // taken by the thread, and held
    queue.Add({waiting, changedAgain});
    changedAgain->SetValue(T::IptcCity, Variant(QStringLiteral("Cusco")));
    queue.KeepForNextRun({running, waiting, changedAgain, unsaved});
    EXPECT_EQ(queue.GetKeptCount(), 2);
    EXPECT_EQ(test::QueueFileNames(queue.GetSessionFileName()),
              (QStringList{changedAgain->GetFileName(), unsaved->GetFileName(), waiting->GetFileName(),
                           changedAgain->GetFileName(), running->GetFileName()}));
  }  // ends while the saves wait
  ASSERT_TRUE(hold.remove());

  TImageDataQueue next(*settings, 1);
  QMap<QString, QString> offered;
  for (int i = 0; i < next.GetUnsavedCount(); ++i)
    offered.insert(QFileInfo(next.GetUnsaved(i)->GetFileName()).fileName(), VariantText(next.GetUnsaved(i)->GetValue(T::IptcCity)));
  EXPECT_EQ(offered, (QMap<QString, QString>{{"k0.jpg", "Oslo"}, {"k1.jpg", "Rome"}, {"k2.jpg", "Cusco"}, {"k3.jpg", "Quito"}}));
  // The user decided about them: nothing is kept any more.
  next.ClearUnsaved();
}

// A run that ended inside its saves left their kept states beside the files; the next run clears them
// for every file no running save holds. A file whose save's ExifTool ended its write after the run was
// gone holds the changes already and is not offered; one that waits for the save's next step, or that
// another program wrote too, is, for the save to finish it and to tell of the other program.
TEST_F(SaveQueueTest, TheNextRunClearsWhatDeadSavesLeftAndOffersOnlyWhatIsUnwritten) {
  enum TState { Unwritten, WrittenAfterTheEnd, WrittenAlsoByAnother, NextStepToCome, KeptStateLeft, HeldByAnother };
  struct Case {
    const char *name;
    TState state;
    bool offered;
  } const cases[] = {
      {"unwritten.jpg", Unwritten, true},
      {"written after the end.jpg", WrittenAfterTheEnd, false},
      {"written also by another.jpg", WrittenAlsoByAnother, true},
      {"next step to come.jpg", NextStepToCome, true},
      {"kept state left.jpg", KeptStateLeft, true},
      {"held by another.jpg", HeldByAnother, true},
  };
  // The saves of the run that ends fail at once: only its queue file matters.
  settings->ExifToolCustomPath = folder.Path("no-exiftool");
  std::vector<TImageDataPtr> records;
  for (const Case &c : cases) {
    records.push_back(Load(MakeBlankImage(folder.Path(QString::fromLatin1(c.name)))));
    records.back()->SetValue(T::IptcCity, Variant(QStringLiteral("Oslo")));
  }
  const test::TSettingsHome next{{.Documents = QStringLiteral("next"), .DataInDocuments = true}};
  const std::unique_ptr<TSettings> nextSettings = next.MakeSettings();
  const QString nextQueue = nextSettings->GetDefaultDataFolder() + "queue/";
  ASSERT_TRUE(QDir().mkpath(nextQueue));
  {
    TImageDataQueue queue(*settings, 1);
    queue.Add(records);
    ASSERT_TRUE(WaitFor([&] { return queue.GetPendingCount() == 0; }));
    ASSERT_EQ(queue.GetFailedCount(), int(records.size()));
    ASSERT_TRUE(QFile::copy(queue.GetSessionFileName(), nextQueue + "20200101-000000000.que"));
  }
  // What the dead run noted of its saves, and what happened to the files since.
  TSavedStampsFile noted(nextQueue + "20200101-000000000.que.stamps");
  const auto stamp = [](const QString &file) { return ReadImageFileStamp(file, TImageData::FindSidecarFile(file)); };
  QStringList expected;
  QStringList keptStates;
  int heldLock = -1;
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case &c = cases[i];
    const QString file = records[i]->GetFileName();
    const QByteArray read = records[i]->FFileStamp;
    if (c.offered) expected << file;
    switch (c.state) {
      case Unwritten:
        break;
      case WrittenAfterTheEnd:
      case WrittenAlsoByAnother:
        noted.Add({{file, read, QByteArray()}});
        ASSERT_TRUE(test::ExifToolRewrites({"-IPTC:City=Oslo", "-XMP-photoshop:City=Oslo", file}));
        if (c.state == WrittenAlsoByAnother) {
          ASSERT_TRUE(test::ExifToolRewrites({"-XMP-dc:Title=Outside", file}));
        }
        break;
      case NextStepToCome: {
        ASSERT_TRUE(test::ExifToolRewrites({"-IPTC:City=Oslo", "-XMP-photoshop:City=Oslo", file}));
        const QByteArray written = stamp(file);
        noted.Add({{file, read, QByteArray()}, {file, read, written}, {file, written, QByteArray()}});
        break;
      }
      case KeptStateLeft: {
        // What a save killed inside its first command left: its kept state, and a copy under the name of
        // its process, which is gone.
        const pid_t gone = ::fork();
        if (gone == 0) ::_exit(0);
        ASSERT_GT(gone, 0);
        ASSERT_EQ(::waitpid(gone, nullptr, 0), gone);
        const QString left = SaveRollbackFileName(file);
        ASSERT_EQ(::link(QFile::encodeName(file), QFile::encodeName(left)), 0);
        ASSERT_TRUE(QFile::copy(file, left + QStringLiteral(".%1").arg(gone)));
        keptStates << left << left + QStringLiteral(".%1").arg(gone);
        break;
      }
      case HeldByAnother: {
        // A save that runs in another instance holds its kept state locked.
        const QString held = SaveRollbackFileName(file);
        ASSERT_EQ(::link(QFile::encodeName(file), QFile::encodeName(held)), 0);
        heldLock = ::open(QFile::encodeName(held).constData(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(heldLock, 0);
        ASSERT_EQ(::flock(heldLock, LOCK_EX | LOCK_NB), 0);
        break;
      }
    }
  }

  const TImageDataQueue queue(*nextSettings, 1);
  QStringList offered;
  for (int i = 0; i < queue.GetUnsavedCount(); ++i) offered << queue.GetUnsaved(i)->GetFileName();
  offered.sort();
  expected.sort();
  EXPECT_EQ(offered, expected);
  for (const QString &kept : keptStates) {
    EXPECT_FALSE(QFileInfo::exists(kept)) << kept.toStdString();
  }
  EXPECT_TRUE(QFileInfo::exists(SaveRollbackFileName(records.back()->GetFileName())));
  ::close(heldLock);
}

TEST_F(SaveQueueTest, RunningSaveIsLeftAloneByAddRemoveAndCancel) {
  settings->ExifToolCustomPath = HeldExifTool(folder.Path("heldtool"));
  QFile hold(folder.Path("heldtool/hold"));
  auto make = [&](const char *name, const char *city) {
    TImageDataPtr record = Load(MakeBlankImage(folder.Path(QString::fromLatin1(name))));
    record->SetValue(T::IptcCity, Variant(QString::fromLatin1(city)));
    return record;
  };
  TImageDataQueue queue(*settings, 1);
  std::vector<QString> done;
  std::vector<bool> stillQueued;  // whether the file waits for another save when one is done
  std::vector<TImageDataPtr> removed;
  int emptied = 0;
  queue.OnDone = [&](const TImageDataPtr &copy, TImageDataLogItems &) {
    done.push_back(VariantText(copy->GetValue(T::IptcCity)));
    stillQueued.push_back(queue.IsQueued(*copy));
  };
  queue.OnRemoved = [&](const TImageDataPtr &record) { removed.push_back(record); };
  queue.OnEmpty = [&] { ++emptied; };

  // A new copy of a file being saved waits for that save; both complete, the newer one last.
  const TImageDataPtr a = make("a.jpg", "Oslo");
  ASSERT_TRUE(hold.open(QIODevice::WriteOnly));
  queue.Add({a});
  ASSERT_TRUE(WaitFor([&] { return queue.GetWaitingCount() == 0; }));  // taken by the thread, and held
  a->SetValue(T::IptcCity, Variant(QStringLiteral("Bergen")));
  const TImageDataPtr b = make("b.jpg", "Paris");
  queue.Add({a, b});
  EXPECT_EQ(queue.GetPendingCount(), 2);
  EXPECT_TRUE(queue.IsQueued(*a));
  EXPECT_TRUE(queue.IsQueued(*b));
  queue.Remove(b, true);
  ASSERT_EQ(removed.size(), 1u);
  EXPECT_EQ(removed[0].get(), b.get());  // the record given, not the queue's copy
  EXPECT_FALSE(queue.IsQueued(*b));
  ASSERT_TRUE(hold.remove());
  ASSERT_TRUE(WaitFor([&] { return queue.GetPendingCount() == 0; }));
  EXPECT_EQ(done, (std::vector<QString>{"Oslo", "Bergen"}));
  EXPECT_EQ(stillQueued, (std::vector<bool>{true, false}));
  EXPECT_EQ(Tag(ReadTags(a->GetFileName()), "IPTC:City"), "Bergen");
  EXPECT_EQ(Tag(ReadTags(b->GetFileName()), "IPTC:City"), "");
  EXPECT_FALSE(QFileInfo::exists(queue.GetSessionFileName()));

  // Cancelling keeps the waiting copies as unsaved records; the running save still completes.
  done.clear();
  emptied = 0;
  const TImageDataPtr c = make("c.jpg", "Rome");
  const TImageDataPtr d = make("d.jpg", "Lima");
  ASSERT_TRUE(hold.open(QIODevice::WriteOnly));
  queue.Add({c});
  ASSERT_TRUE(WaitFor([&] { return queue.GetWaitingCount() == 0; }));
  queue.Add({d});
  queue.CancelPending(true);
  EXPECT_EQ(emptied, 1);
  EXPECT_TRUE(queue.IsBusy());  // the save that runs is not done yet
  EXPECT_EQ(queue.GetPendingCount(), 0);
  ASSERT_EQ(queue.GetUnsavedCount(), 1);
  EXPECT_EQ(queue.GetUnsaved(0)->GetFileName(), d->GetFileName());
  EXPECT_EQ(VariantText(queue.GetUnsaved(0)->GetValue(T::IptcCity)), "Lima");
  ASSERT_TRUE(hold.remove());
  ASSERT_TRUE(WaitFor([&] { return !done.empty(); }));
  EXPECT_EQ(done, std::vector<QString>{"Rome"});
  EXPECT_FALSE(queue.IsBusy());
  EXPECT_EQ(emptied, 2);  // once more when the last running save is done
  EXPECT_EQ(Tag(ReadTags(c->GetFileName()), "IPTC:City"), "Rome");
  EXPECT_EQ(Tag(ReadTags(d->GetFileName()), "IPTC:City"), "");
  EXPECT_EQ(queue.GetFailedCount(), 0);
}

// A file changed again while its save runs has a newer save waiting. A cancel drops that one: the save
// that runs does not hold its change, so its end leaves the newer change unsaved, until a save made after
// the cancel, which holds it, is done.
TEST_F(SaveQueueTest, ACancelledNewerChangeOfAFileBeingSavedStaysUnsaved) {
  settings->ExifToolCustomPath = HeldExifTool(folder.Path("heldtool"));
  QFile hold(folder.Path("heldtool/hold"));
  const TImageDataPtr record = Load(MakeBlankImage(folder.Path("again.jpg")));
  TImageDataQueue queue(*settings, 1);
  std::vector<QString> done;
  std::vector<bool> outrun;
  queue.OnDone = [&](const TImageDataPtr &copy, TImageDataLogItems &log) {
    EXPECT_FALSE(copy->FLastSaveError) << test::Report(log);
    done.push_back(VariantText(copy->GetValue(T::IptcCity)));
    outrun.push_back(ChangedSince(*record, *copy));
  };
  const auto unsavedCity = [&] {
    EXPECT_EQ(queue.GetUnsavedCount(), 1);
    const TImageDataPtr unsaved = queue.GetUnsaved(0);
    if (!unsaved) return QString();
    EXPECT_EQ(unsaved->GetFileName(), record->GetFileName());
    EXPECT_TRUE(unsaved->HasChanges());
    return VariantText(unsaved->GetValue(T::IptcCity));
  };

  record->SetValue(T::IptcCity, Variant(QStringLiteral("Oslo")));
  ASSERT_TRUE(hold.open(QIODevice::WriteOnly));
  queue.Add({record});
  ASSERT_TRUE(WaitFor([&] { return queue.GetWaitingCount() == 0; }));  // taken by the thread, and held
  record->SetValue(T::IptcCity, Variant(QStringLiteral("Bergen")));
  queue.Add({record});
  queue.CancelPending(true);
  EXPECT_EQ(unsavedCity(), "Bergen");
  ASSERT_TRUE(hold.remove());
  ASSERT_TRUE(WaitFor([&] { return !queue.IsBusy(); }));
  EXPECT_EQ(done, std::vector<QString>{"Oslo"});
  EXPECT_EQ(outrun, std::vector<bool>{true});
  EXPECT_EQ(Tag(ReadTags(record->GetFileName()), "IPTC:City"), "Oslo");
  EXPECT_EQ(unsavedCity(), "Bergen");

  // Saved again after the cancel, from the record that holds the change: its save that runs still
  // does not hold it, the new one does.
  ASSERT_TRUE(hold.open(QIODevice::WriteOnly));
  record->SetValue(T::IptcCity, Variant(QStringLiteral("Rome")));
  queue.Add({record});
  ASSERT_TRUE(WaitFor([&] { return queue.GetWaitingCount() == 0; }));
  record->SetValue(T::IptcCity, Variant(QStringLiteral("Lima")));
  queue.Add({record});
  queue.CancelPending(true);
  record->SetValue(T::IptcCity, Variant(QStringLiteral("Kyiv")));
  queue.Add({record});
  ASSERT_TRUE(hold.remove());
  ASSERT_TRUE(WaitFor([&] { return !queue.IsBusy(); }));
  EXPECT_EQ(done, (std::vector<QString>{"Oslo", "Rome", "Kyiv"}));
  EXPECT_EQ(outrun, (std::vector<bool>{true, true, false}));
  EXPECT_EQ(Tag(ReadTags(record->GetFileName()), "IPTC:City"), "Kyiv");
  EXPECT_EQ(queue.GetUnsavedCount(), 0);
  EXPECT_EQ(queue.GetFailedCount(), 0);
}

// The saves outrun the handling of their reports. A cancel that comes while many reports wait, as the
// user's click comes, is not held up behind them: no save thread takes another job from then on, the
// queue file keeps only the saves that still run, and each change is either written and reported or
// kept as unsaved and not written.
TEST_F(SaveQueueTest, ACancelBehindWaitingReportsStopsTheSavesAtOnce) {
  constexpr int kThreads = 4;
  constexpr int kWaitingReports = 12;
  QStringList names;
  for (int i = 0; i < 150; ++i) names << QStringLiteral("many %1.jpg").arg(i, 3, 10, QLatin1Char('0'));
  const QStringList files = test::CopyPhotos(folder.Path("many"), names);
  ASSERT_EQ(files.size(), names.size());
  std::vector<TImageDataPtr> records;
  for (const QString &file : files) {
    records.push_back(Load(file));
    records.back()->SetValue(T::IptcCity, Variant(QStringLiteral("Oslo")));
  }
  TImageDataQueue queue(*settings, kThreads);
  QStringList reported;
  queue.OnDone = [&](const TImageDataPtr &copy, TImageDataLogItems &log) {
    EXPECT_FALSE(copy->FLastSaveError) << test::Report(log);
    reported << copy->GetFileName();
  };
  queue.Add(records);
  // This thread handles no event meanwhile: the reports wait.
  const QDeadlineTimer deadline(test::kChildWaitMs);
  while (queue.GetUnreportedCount() < kWaitingReports && !deadline.hasExpired()) QThread::msleep(5);
  ASSERT_GE(queue.GetUnreportedCount(), kWaitingReports);
  ASSERT_GT(queue.GetWaitingCount(), 0);

  qsizetype reportedAtCancel = -1;
  qsizetype doneAtCancel = -1;
  QStringList heldAtCancel;
  QMetaObject::invokeMethod(
      QCoreApplication::instance(),
      [&] {
        reportedAtCancel = reported.size();
        queue.CancelPending(true);
        doneAtCancel = reported.size() + queue.GetUnreportedCount();
        heldAtCancel = test::QueueFileNames(queue.GetSessionFileName());
      },
      Qt::QueuedConnection);
  WaitFor([&] { return doneAtCancel >= 0 && !queue.IsBusy(); });
  EXPECT_LT(reportedAtCancel, kWaitingReports);
  // Those done after the cancel are the saves that ran then; the queue file keeps none that was dropped.
  EXPECT_LE(reported.size(), doneAtCancel + kThreads);
  for (const QString &held : heldAtCancel) EXPECT_TRUE(reported.contains(held)) << held.toStdString();

  QStringList unsaved;
  for (int i = 0; i < queue.GetUnsavedCount(); ++i) unsaved << queue.GetUnsaved(i)->GetFileName();
  EXPECT_EQ(reported.size() + unsaved.size(), files.size());
  const auto tags = test::ExifToolJson({"-j", "-IPTC:City"}, files);
  ASSERT_EQ(tags.size(), static_cast<size_t>(files.size()));
  for (const QString &file : files) {
    const QString city = Tag(tags.at(QFileInfo(file).fileName()), "City");
    EXPECT_EQ(city, reported.contains(file) ? QStringLiteral("Oslo") : QString()) << file.toStdString();
    EXPECT_NE(reported.contains(file), unsaved.contains(file)) << file.toStdString();
  }
  EXPECT_FALSE(QFileInfo::exists(queue.GetSessionFileName()));
}

// A report's handling may wait in an event loop that holds the user's input back (the window asks the
// map page). No other report is handled inside that wait: each would wait again, nested in the last,
// and the input would be held until the queue is done.
TEST_F(SaveQueueTest, NoReportIsHandledInsideAnothersWait) {
  QStringList names;
  for (int i = 0; i < 24; ++i) names << QStringLiteral("wait %1.jpg").arg(i, 2, 10, QLatin1Char('0'));
  const QStringList files = test::CopyPhotos(folder.Path("wait"), names);
  ASSERT_EQ(files.size(), names.size());
  std::vector<TImageDataPtr> records;
  for (const QString &file : files) {
    records.push_back(Load(file));
    records.back()->SetValue(T::IptcCity, Variant(QStringLiteral("Oslo")));
  }
  TImageDataQueue queue(*settings, 4);
  int depth = 0;
  int deepest = 0;
  int reported = 0;
  queue.OnDone = [&](const TImageDataPtr &copy, TImageDataLogItems &log) {
    EXPECT_FALSE(copy->FLastSaveError) << test::Report(log);
    ++reported;
    deepest = std::max(deepest, ++depth);
    QEventLoop wait;
    QTimer::singleShot(20, &wait, &QEventLoop::quit);
    wait.exec(QEventLoop::ExcludeUserInputEvents);
    --depth;
  };
  queue.Add(records);
  WaitFor([&] { return !queue.IsBusy(); });
  EXPECT_EQ(reported, files.size());
  EXPECT_EQ(deepest, 1);
}

// Every save thread keeps an ExifTool open; the queue's end ends them all, with whatever a user's
// wrapper script started beside itself, so nothing of the saves runs on after the program.
TEST_F(SaveQueueTest, TheQueuesEndLeavesNoExifToolRunning) {
  const QString wrapperFolder = folder.Path("wrapper");
  // A job in the background reads no input unless given the script's own.
  test::Script(wrapperFolder + "/exiftool", "exec 3<&0\nexiftool \"$@\" <&3 3<&- &\nwait\n");
  struct Case {
    const char *name;
    QString customPath;
  } const cases[] = {{"exiftool itself", QString()}, {"a wrapper that starts it", wrapperFolder}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    settings->ExifToolCustomPath = c.customPath;
    std::vector<TImageDataPtr> records;
    for (int i = 0; i < 4; ++i) {
      records.push_back(Load(MakeBlankImage(folder.Path(QStringLiteral("%1-%2.jpg").arg(c.customPath.isEmpty()).arg(i)))));
      records.back()->SetValue(T::IptcCity, Variant(QStringLiteral("Oslo")));
    }
    QSet<qint64> groups;
    {
      TImageDataQueue queue(*settings, 2);
      EXPECT_EQ(SaveAll(records, queue), std::vector<QString>{});
      for (const test::TProcessEntry &child : test::ChildProcesses()) {
        if (child.CommandLine.contains("-stay_open True")) groups.insert(child.Group);
      }
      ASSERT_FALSE(groups.isEmpty());  // the saves' ExifTools are there to be found
    }
    for (const test::TProcessEntry &child : test::ChildProcesses()) {
      EXPECT_FALSE(child.CommandLine.contains("-stay_open")) << child.CommandLine.toStdString();
    }
    // What a wrapper started is killed with its group and gone once the system gets to it.
    WaitFor([&] { return test::ProcessesInGroups(groups).empty(); });
    EXPECT_EQ(Tag(ReadTags(records.back()->GetFileName()), "IPTC:City"), "Oslo");
  }
}

TEST_F(SaveQueueTest, ClosingWithJobsWaitingKeepsExactlyThoseInTheSessionFile) {
  settings->ExifToolCustomPath = SlowExifTool(folder.Path("slowtool"));
  std::vector<TImageDataPtr> records;
  for (const char *name : {"w1.jpg", "w2.jpg", "w3.jpg"}) {
    records.push_back(Load(MakeBlankImage(folder.Path(QString::fromLatin1(name)))));
    records.back()->SetValue(T::IptcCity, Variant(QStringLiteral("Oslo")));
  }
  QString sessionFile;
  {
    TImageDataQueue queue(*settings, 1);
    queue.Add({records[0]});
    ASSERT_TRUE(WaitFor([&] { return queue.GetWaitingCount() == 0; }));  // the first is being saved
    queue.Add({records[1], records[2]});
    sessionFile = queue.GetSessionFileName();
  }  // waits for the running save, keeps the two that wait
  EXPECT_EQ(Tag(ReadTags(records[0]->GetFileName()), "IPTC:City"), "Oslo");
  QFile file(sessionFile);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(StreamReadInt(file), 1);
  EXPECT_EQ(StreamReadInt(file), 2);
  file.close();
  TImageDataQueue next(*settings, 1);
  ASSERT_EQ(next.GetUnsavedCount(), 2);
  EXPECT_EQ(next.GetUnsaved(0)->GetFileName(), records[1]->GetFileName());
  EXPECT_EQ(next.GetUnsaved(1)->GetFileName(), records[2]->GetFileName());
}

TEST_F(SaveQueueTest, NewestEarlierFileWinsAndEmptiedFilesGoAtShutDown) {
  const QString queueFolder = settings->GetDefaultDataFolder() + "queue/";
  QDir().mkpath(queueFolder);
  const QString image = MakeBlankImage(folder.Path("twice.jpg"));
  auto write = [&](const QString &name, const std::vector<std::pair<QString, const char *>> &records) {
    QFile file(queueFolder + name);
    file.open(QIODevice::WriteOnly);
    StreamWriteInt(file, 1);
    StreamWriteInt(file, static_cast<qint32>(records.size()));
    for (const auto &[path, city] : records) {
      TImageDataPtr record = Load(path);
      if (city != nullptr) record->SetValue(T::IptcCity, Variant(QString::fromLatin1(city)));
      record->SaveToStream(file);
    }
  };
  const QString unchanged = MakeBlankImage(folder.Path("unchanged.jpg"));
  write("20200101-000000000.que", {{image, "Rome"}});
  write("20200102-000000000.que", {{unchanged, nullptr}, {image, "Milan"}});

  {
    TImageDataQueue queue(*settings, 1);
    ASSERT_EQ(queue.GetUnsavedCount(), 1);  // the record without changes is not offered
    EXPECT_EQ(VariantText(queue.GetUnsaved(0)->GetValue(T::IptcCity)), "Milan");
  }
  EXPECT_FALSE(QFileInfo::exists(queueFolder + "20200101-000000000.que"));
  EXPECT_TRUE(QFileInfo::exists(queueFolder + "20200102-000000000.que"));
  TImageDataQueue again(*settings, 1);
  ASSERT_EQ(again.GetUnsavedCount(), 1);
  EXPECT_EQ(VariantText(again.GetUnsaved(0)->GetValue(T::IptcCity)), "Milan");
}

// Changes of an earlier run the user declined are gone with their queue file, not offered again; a
// record a list item took over stays in its file until it is saved or declined.
TEST_F(SaveQueueTest, DeclinedEarlierRecordsAreNotOfferedAgain) {
  const QString queueFolder = settings->GetDefaultDataFolder() + "queue/";
  QDir().mkpath(queueFolder);
  auto write = [&](const QString &name, const QString &path) {
    QFile file(queueFolder + name);
    file.open(QIODevice::WriteOnly);
    StreamWriteInt(file, 1);
    StreamWriteInt(file, 1);
    TImageDataPtr record = Load(path);
    record->SetValue(T::IptcCity, Variant(QStringLiteral("Quito")));
    record->SaveToStream(file);
  };
  const QString declined = MakeBlankImage(folder.Path("declined.jpg"));
  const QString taken = MakeBlankImage(folder.Path("taken.jpg"));
  write("20200101-000000000.que", declined);
  write("20200102-000000000.que", taken);
  {
    TImageDataQueue queue(*settings, 1);
    ASSERT_EQ(queue.GetUnsavedCount(), 2);
    ASSERT_NE(queue.TakeUnsaved(declined), nullptr);
    ASSERT_NE(queue.TakeUnsaved(taken), nullptr);
    queue.ClearUnsaved();  // a taken record is not among the unsaved ones any more
    queue.Discard(declined);
  }
  EXPECT_FALSE(QFileInfo::exists(queueFolder + "20200101-000000000.que"));
  EXPECT_TRUE(QFileInfo::exists(queueFolder + "20200102-000000000.que"));
  TImageDataQueue next(*settings, 1);
  ASSERT_EQ(next.GetUnsavedCount(), 1);
  EXPECT_EQ(next.GetUnsaved(0)->GetFileName(), taken);
}

// Two runs ended by the system: the first kept its changes for the next start; the second took them over
// (the user answered Yes), changed one of them further, saved two and was ended too. The third start
// offers exactly the changes still unwritten, as the second run left them, and never an edit already
// written. Answered No or Cancel, the second start keeps what it kept before.
TEST_F(SaveQueueTest, ChangesTakenOverFromAnEarlierRunAreOfferedOnceAsThisRunLeftThem) {
  enum class Answer { Yes, No, Cancel };
  struct Case {
    Answer answer;  // the second start's answer to the question about the first run's changes
    QMap<QString, QString> offered;  // by the third start: file -> city
  };
  const Case cases[] = {
      {Answer::Yes, {{"e2.jpg", "Lima"}, {"e3.jpg", "Cusco"}}},
      {Answer::No, {}},
      {Answer::Cancel, {{"e0.jpg", "Oslo"}, {"e1.jpg", "Rome"}, {"e2.jpg", "Lima"}, {"e3.jpg", "Quito"}}},
  };
  const QString queueFolder = settings->GetDefaultDataFolder() + "queue/";
  for (const Case &c : cases) {
    SCOPED_TRACE(static_cast<int>(c.answer));
    QDir(queueFolder).removeRecursively();
    std::vector<TImageDataPtr> first;
    for (const auto &[name, city] : {std::pair{"e0.jpg", "Oslo"}, {"e1.jpg", "Rome"}, {"e2.jpg", "Lima"}, {"e3.jpg", "Quito"}}) {
      first.push_back(Load(MakeBlankImage(folder.Path(QString::fromLatin1(name)))));
      first.back()->SetValue(T::IptcCity, Variant(QString::fromLatin1(city)));
    }
    TImageDataQueue(*settings, 1).KeepForNextRun(first);

    {
      TImageDataQueue second(*settings, 1);
      ASSERT_EQ(second.GetUnsavedCount(), 4);
      if (c.answer == Answer::No) second.ClearUnsaved();
      if (c.answer == Answer::Yes) {
        // The list shows the files, each taking its earlier record over.
        std::vector<TImageDataPtr> listed;
        for (const TImageDataPtr &record : first) {
          listed.push_back(Load(record->GetFileName()));
          const TImageDataPtr earlier = second.TakeUnsaved(record->GetFileName());
          ASSERT_NE(earlier, nullptr);
          listed.back()->Assign(*earlier, true, true);
        }
        listed[0]->SetValue(T::IptcCity, Variant(QStringLiteral("Paris")));
        listed[3]->SetValue(T::IptcCity, Variant(QStringLiteral("Cusco")));
        SaveAll({listed[0], listed[1]}, second);
        second.KeepForNextRun({listed[2], listed[3]});
      }
    }

    TImageDataQueue third(*settings, 1);
    QMap<QString, QString> offered;
    for (int i = 0; i < third.GetUnsavedCount(); ++i)
      offered.insert(QFileInfo(third.GetUnsaved(i)->GetFileName()).fileName(), VariantText(third.GetUnsaved(i)->GetValue(T::IptcCity)));
    EXPECT_EQ(offered, c.offered);
    third.ClearUnsaved();
  }
}

// A cancel of this run's saves leaves an earlier run's records and their file alone; a list item that
// shows the file takes its record over.
TEST_F(SaveQueueTest, CancellingSavesKeepsAnEarlierRunsRecords) {
  const QString queueFolder = settings->GetDefaultDataFolder() + "queue/";
  QDir().mkpath(queueFolder);
  const QString earlier = MakeBlankImage(folder.Path("earlier.jpg"));
  {
    QFile file(queueFolder + "20200101-000000000.que");
    file.open(QIODevice::WriteOnly);
    StreamWriteInt(file, 1);
    StreamWriteInt(file, 1);
    TImageDataPtr record = Load(earlier);
    record->SetValue(T::IptcCity, Variant(QStringLiteral("Lima")));
    record->SaveToStream(file);
  }
  settings->ExifToolCustomPath = SlowExifTool(folder.Path("slowtool"));
  {
    TImageDataQueue queue(*settings, 1);
    ASSERT_EQ(queue.GetUnsavedCount(), 1);
    const TImageDataPtr restored = queue.GetUnsaved(0);
    EXPECT_TRUE(queue.IsFromEarlierRun(restored));
    std::vector<TImageDataPtr> records;
    for (const char *name : {"now1.jpg", "now2.jpg", "now3.jpg"}) {
      records.push_back(Load(MakeBlankImage(folder.Path(QString::fromLatin1(name)))));
      records.back()->SetValue(T::IptcCity, Variant(QStringLiteral("Oslo")));
    }
    queue.Add(records);
    queue.CancelPending(true);
    EXPECT_GE(queue.GetUnsavedCount(), 2);  // the earlier record and the cancelled copies
    queue.ClearCancelled();
    ASSERT_EQ(queue.GetUnsavedCount(), 1);
    EXPECT_EQ(queue.GetUnsaved(0), restored);
    EXPECT_TRUE(QFileInfo::exists(queueFolder + "20200101-000000000.que"));

    EXPECT_EQ(queue.TakeUnsaved(folder.Path("now1.jpg")), nullptr);
    EXPECT_EQ(queue.TakeUnsaved(earlier), restored);
    EXPECT_EQ(queue.GetUnsavedCount(), 0);
  }
}

TEST_F(SaveQueueTest, QueueFolderThatTakesNoFilesStillSaves) {
  QFile blocker(settings->GetDefaultDataFolder() + "queue");  // a file where the folder belongs
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  TImageDataQueue queue(*settings, 1);
  TImageDataPtr record = Load(MakeBlankImage(folder.Path("nofolder.jpg")));
  record->SetValue(T::IptcCity, Variant(QStringLiteral("Oslo")));
  EXPECT_EQ(SaveAll({record}, queue), std::vector<QString>{});
  EXPECT_EQ(Tag(ReadTags(record->GetFileName()), "IPTC:City"), "Oslo");
}

TEST_F(SaveQueueTest, DamagedQueueFileIsSetAsideAndOthersStillLoad) {
  const QString queueFolder = settings->GetDefaultDataFolder() + "queue/";
  QDir().mkpath(queueFolder);
  TImageDataPtr record = Load(MakeBlankImage(folder.Path("kept.jpg")));
  record->SetValue(T::IptcCity, Variant(QStringLiteral("Rome")));
  {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    StreamWriteInt(buffer, 1);
    StreamWriteInt(buffer, 5);  // says 5, holds 1
    record->SaveToStream(buffer);
    QFile good(queueFolder + "20200101-000000000.que");
    good.open(QIODevice::WriteOnly);
    good.write(bytes);
    QFile bad(queueFolder + "20200101-000000001.que");
    bad.open(QIODevice::WriteOnly);
    bad.write(bytes.left(bytes.size() / 2));
  }
  TImageDataQueue queue(*settings, 1);
  ASSERT_EQ(queue.GetUnsavedCount(), 1);
  EXPECT_EQ(VariantText(queue.GetUnsaved(0)->GetValue(T::IptcCity)), "Rome");
  EXPECT_TRUE(QFileInfo::exists(queueFolder + "20200101-000000001.que.bad"));
  EXPECT_FALSE(QFileInfo::exists(queueFolder + "20200101-000000001.que"));
  EXPECT_TRUE(QFileInfo::exists(queueFolder + "20200101-000000000.que"));
}

TEST_F(SaveQueueTest, KilledWhileSavingLosesNothingAndAddsNoListLineTwice) {
  const QString qvinfo = QStringLiteral(QUORVEL_BIN_DIR "/qvinfo");
  const QString data = folder.Path("killdata");
  QStringList files;
  for (int i = 0; i < 5; ++i) files << MakeBlankImage(folder.Path(QStringLiteral("kill%1.jpg").arg(i)));
  for (const QString &file : files) {
    ASSERT_CHILD_OK(test::RunChild("exiftool", {"-overwrite_original", "-IPTC:Keywords=old", file}));
  }
  // A stand-in ExifTool in the data folder holds the first save inside its first command on a file, so
  // the kill lands there every time: the kept state made, the file not yet written.
  const QString held = folder.Path("held");
  const QString standIn = test::WatchingExifTool(data + "/Quorvel_beta/tools", "*/kill*.jpg", test::HoldForGood(held));
  QProcess first;
  first.start(qvinfo, QStringList{"set", "--data-folder", data, "--threads", "1"} + files +
                          QStringList{"City=Lima", "Keywords=old\nnew"});
  ASSERT_TRUE(first.waitForStarted(test::kChildWaitMs));
  // Waits for the stand-in, or for a run that ended before it came there.
  const QDeadlineTimer deadline(test::kChildWaitMs);
  while (!QFileInfo::exists(held) && !first.waitForFinished(10) && !deadline.hasExpired()) {
  }
  ASSERT_TRUE(QFileInfo::exists(held)) << "the save never reached the stand-in ExifTool: "
                                       << first.readAllStandardError().toStdString();
  const QStringList kept = QDir(folder.Root()).entryList({".*.qvsave"}, QDir::Files | QDir::Hidden);
  EXPECT_EQ(kept.size(), 1) << kept.join(u' ').toStdString();
  ::kill(static_cast<pid_t>(first.processId()), SIGKILL);
  first.waitForFinished(test::kChildWaitMs);
  test::EndHeldGroup(held);
  QFile::remove(standIn);
  // What the killed run left beside an image (the kept state, now unlocked) the resumed save clears.
  ASSERT_FALSE(QDir(data + "/Quorvel_beta/queue").entryList({"*.que"}, QDir::Files).isEmpty());

  const TRunResult second = RunAndCapture(qvinfo, {"set", "--data-folder", data}, quorvel::test::kChildWaitMs);
  EXPECT_EQ(second.ExitCode, 0u) << second.Output.toStdString() << second.Errors.toStdString();
  for (const QString &file : files) {
    const QJsonObject tags = ReadTags(file);
    EXPECT_EQ(Tag(tags, "IPTC:City"), "Lima") << file.toStdString();
    // In the list's sorted order.
    EXPECT_EQ(Tag(tags, "IPTC:Keywords"), "new\nold") << file.toStdString();
  }
  EXPECT_TRUE(QDir(data + "/Quorvel_beta/queue").entryList({"*.que"}, QDir::Files).isEmpty());
  const QStringList left = QDir(folder.Root()).entryList({"*_exiftool_tmp", ".*.qvsave"}, QDir::Files | QDir::Hidden);
  EXPECT_TRUE(left.isEmpty()) << left.join(u' ').toStdString();
}

// What a save that died inside ExifTool's write left beside the image: its kept state, no longer locked,
// and ExifTool's temporary file; when it died between ExifTool's moving the image aside (to its
// "_original" backup) and putting the new copy in its place, no image either. The next save clears what
// it left, brings the image back as it was before, and completes; a temporary file with no kept state of
// ours belongs to someone else and stays.
TEST_F(SaveQueueTest, ASaveThatDiedInsideExifToolIsFinishedByTheNext) {
  struct Case {
    const char *name;
    bool keptState;
    bool movedAside;
    bool saved;
  } const cases[] = {{"left by our dead save", true, false, true},
                     {"left by our dead save with the image moved aside", true, true, true},
                     {"someone else's", false, false, false}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const QString file = MakeBlankImage(folder.Path(QStringLiteral("%1 %2.jpg").arg(c.keptState ? "dead" : "foreign").arg(&c - cases)));
    const QByteArray before = test::ReadFile(file);
    TImageDataPtr record = Load(file);
    record->SetValue(T::IptcCity, Variant(QStringLiteral("Quito")));
    // The kept state as a save keeps it: a hard link to the image.
    if (c.keptState) {
      ASSERT_EQ(::link(QFile::encodeName(file), QFile::encodeName(SaveRollbackFileName(file))), 0);
    }
    if (c.movedAside) {
      ASSERT_TRUE(QFile::rename(file, file + "_original"));
    }
    QFile temporary(file + "_exiftool_tmp");
    ASSERT_TRUE(temporary.open(QIODevice::WriteOnly));
    temporary.write("half of a picture");
    temporary.close();
    TImageDataLogItems log;
    const std::unique_ptr<TFileFormatOptions> options = settings->FindFileFormatOptions(file);
    EXPECT_EQ(record->Save(settings->SaveArgs(options.get(), &log)), c.saved) << test::Report(log);
    EXPECT_EQ(QFileInfo::exists(file + "_exiftool_tmp"), !c.saved);
    EXPECT_FALSE(QFileInfo::exists(SaveRollbackFileName(file)));
    EXPECT_EQ(Tag(ReadTags(file), "IPTC:City"), c.saved ? "Quito" : "");
    if (c.movedAside) {
      EXPECT_EQ(test::ReadFile(file + "_original"), before);
      EXPECT_EQ(log.GetWarningCount(), 0) << test::Report(log);
    }
    if (!c.saved) {
      ASSERT_GT(log.GetCount(), 0);
      EXPECT_TRUE(log.GetItem(log.GetCount() - 1)->Message().contains("Temporary file already exists"))
          << log.GetItem(log.GetCount() - 1)->GetReportText().toStdString();
    }
  }
}

// A queue file that cannot be written (here: no file may grow past a limit, as on a full disk) keeps
// the bytes it had, and the user is told that the changes not yet saved are not protected.
TEST_F(SaveQueueTest, AQueueFileThatCannotBeWrittenKeepsItsOldBytesAndSaysSo) {
  const QString data = folder.Path("fulldisk");
  const QString first = MakeBlankImage(folder.Path("first.jpg"));
  const QString second = MakeBlankImage(folder.Path("second.jpg"));
  const TRunResult run =
      test::RunWithFileSizeLimit(QStringLiteral(QUORVEL_STORE_CHILD), {"queue", data, first, second}, 100 * 1024);
  ASSERT_TRUE(run.Exited()) << run.Errors.toStdString();
  EXPECT_EQ(run.ExitCode, 1u) << run.Output.toStdString() << run.Errors.toStdString();
  const QString output = QString::fromUtf8(run.Output);
  EXPECT_TRUE(output.contains("could not be written")) << output.toStdString();
  EXPECT_TRUE(output.contains("not protected")) << output.toStdString();

  const QStringList files = QDir(data + "/Quorvel_beta/queue").entryList({"*.que"}, QDir::Files);
  ASSERT_EQ(files.size(), 1);
  QFile queueFile(data + "/Quorvel_beta/queue/" + files.first());
  ASSERT_TRUE(queueFile.open(QIODevice::ReadOnly));
  const QByteArray bytes = queueFile.readAll();
  const QString written = output.section(u'\n', 0, 0);
  EXPECT_EQ(written, QStringLiteral("written %1 %2")
                         .arg(bytes.size())
                         .arg(QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex())));
  const QStringList temporaries = QDir(data + "/Quorvel_beta/queue").entryList({"*.tmp"}, QDir::Files | QDir::Hidden);
  EXPECT_TRUE(temporaries.isEmpty()) << temporaries.join(u' ').toStdString();
}

// Each file named again gets its new values on top of its own earlier record, whatever the order of
// the records and of the names.
TEST_F(SaveQueueTest, SetToolKeepsAnEarlierRunsChangesToAFileNamedAgain) {
  const QString data = folder.Path("setdata");
  const QString queueFolder = data + "/Quorvel_beta/queue/";
  QDir().mkpath(queueFolder);
  struct Case {
    const char *name;
    const char *earlierCity;  // empty: no earlier record
    bool named;
    const char *city;
    const char *country;
  };
  const Case cases[] = {
      {"again1.jpg", "Lima", false, "Lima", ""},
      {"again2.jpg", "Quito", true, "Quito", "Peru"},
      {"again3.jpg", "", true, "", "Peru"},
      {"again4.jpg", "Cusco", true, "Cusco", "Peru"},
  };
  std::vector<TImageDataPtr> earlier;
  QStringList named;
  for (const Case &c : cases) {
    const QString file = MakeBlankImage(folder.Path(QString::fromLatin1(c.name)));
    if (*c.earlierCity != 0) {
      earlier.push_back(Load(file));
      earlier.back()->SetValue(T::IptcCity, Variant(QString::fromLatin1(c.earlierCity)));
    }
    if (c.named) named.prepend(file);
  }
  {
    QFile queueFile(queueFolder + "20200101-000000000.que");
    ASSERT_TRUE(queueFile.open(QIODevice::WriteOnly));
    StreamWriteInt(queueFile, 1);
    StreamWriteInt(queueFile, static_cast<qint32>(earlier.size()));
    for (const TImageDataPtr &record : earlier) record->SaveToStream(queueFile);
  }
  const TRunResult run = RunAndCapture(QStringLiteral(QUORVEL_BIN_DIR "/qvinfo"),
                                       QStringList{"set", "--data-folder", data} + named + QStringList{"Country=Peru"},
                                       quorvel::test::kChildWaitMs);
  EXPECT_EQ(run.ExitCode, 0u) << run.Output.toStdString() << run.Errors.toStdString();
  for (const Case &c : cases) {
    const QJsonObject tags = ReadTags(folder.Path(QString::fromLatin1(c.name)));
    EXPECT_EQ(Tag(tags, "IPTC:City"), c.city) << c.name;
    EXPECT_EQ(Tag(tags, "IPTC:Country-PrimaryLocationName"), c.country) << c.name;
  }
  EXPECT_TRUE(QDir(queueFolder).entryList({"*.que"}, QDir::Files).isEmpty());
}

// A file of no known photo type, such as ExifTool's backup of a photo, is refused and left as it is;
// the photos named with it are saved.
TEST_F(SaveQueueTest, SetToolRefusesAFileOfNoKnownPhotoType) {
  const QString photo = MakeBlankImage(folder.Path("backed up.jpg"));
  const QString backup = photo + "_original";
  ASSERT_TRUE(QFile::copy(photo, backup));
  const QByteArray before = ReadFile(backup);
  const TRunResult run = RunAndCapture(QStringLiteral(QUORVEL_BIN_DIR "/qvinfo"),
                                       {"set", "--data-folder", folder.Path("refusedata"), backup, photo, "City=Lima"},
                                       quorvel::test::kChildWaitMs);
  EXPECT_EQ(run.ExitCode, 1u) << run.Output.toStdString() << run.Errors.toStdString();
  EXPECT_TRUE(run.Errors.contains("not a file of a known photo type")) << run.Errors.toStdString();
  EXPECT_EQ(ReadFile(backup), before);
  EXPECT_FALSE(QFileInfo::exists(backup + "_original"));
  EXPECT_EQ(Tag(ReadTags(photo), "IPTC:City"), "Lima");
}

TEST_F(SaveQueueTest, TextLongerThanAnyDatasetIsSavedAndItsCutReported) {
  Options(TFileFormatGroupType::Jpeg).SetOption(Option::WriteIPTCCharactersAsUnicode, true);
  TImageDataPtr record = Load(MakeBlankImage(folder.Path("long.jpg")));
  const QString text(70000, u'x');
  record->SetValue(T::IptcCaption, Variant(text));
  TImageDataQueue queue(*settings, 1);
  QStringList warnings;
  bool failed = true;
  queue.OnDone = [&](const TImageDataPtr &saved, TImageDataLogItems &log) {
    failed = saved->FLastSaveError;
    for (int i = 0; i < log.GetCount(); ++i) warnings << QString::fromUtf8(log.GetItem(i)->GetReportText());
  };
  queue.Add({record});
  WaitFor([&] { return queue.GetPendingCount() == 0; });
  EXPECT_FALSE(failed) << warnings.join('\n').toStdString();
  EXPECT_EQ(Tag(ReadTags(record->GetFileName()), "XMP-dc:Description"), text);
  EXPECT_TRUE(warnings.join('\n').contains("IPTC:Caption-Abstract: 70000 bytes, the dataset holds 2000"));
}

// Unless told to ignore minor errors, ExifTool leaves a block in which it meets a defect it marks
// "[Minor]" (here an XMP property given twice) as it was and writes the rest. Such a save fails as a
// whole: the file stays as it was, the queue keeps the change as failed, once, and the log says how to
// have it written; with "Ignore Minor Errors" on the change is written whole. A minor warning of what
// ExifTool let pass (an empty list) stays a warning, as does a By-line it cut to its dataset's length.
TEST_F(SaveQueueTest, ASaveExifToolDidOnlyInPartFailsUnlessMinorErrorsAreIgnored) {
  struct Case {
    const char *name;
    const char *property;  // what the file's XMP holds
    QString byline;
    bool ignoreMinorErrors;
    bool failed;
    const char *message;  // in the log
  };
  const char *twice = "<xmpMM:InstanceID>a</xmpMM:InstanceID><xmpMM:InstanceID>b</xmpMM:InstanceID>";
  const Case cases[] = {
      {"a property twice", twice, "Zed", false, true, "Warning: [Minor] Duplicate XMP property: xmpMM:InstanceID"},
      {"a property twice, minor errors ignored", twice, "Zed", true, false, ""},
      {"an empty list", "<dc:subject><rdf:Bag/></dc:subject>", "Zed", false, false, "Warning: [minor] Ignored empty"},
      {"a By-line too long", "", QString(40, u'z'), false, false, "Warning: [Minor] IPTC:By-line exceeds length limit"},
  };
  TFileFormatOptions &jpeg = Options(TFileFormatGroupType::Jpeg);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const QString file = MakeBlankImage(folder.Path(QStringLiteral("minor %1.jpg").arg(&c - cases)));
    const QString packet = file + QStringLiteral(".xmp.txt");
    QFile xmp(packet);
    ASSERT_TRUE(xmp.open(QIODevice::WriteOnly));
    xmp.write(QByteArray("<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/"
                         "22-rdf-syntax-ns#'><rdf:Description rdf:about='' xmlns:xmpMM='http://ns.adobe.com/xap/1.0/"
                         "mm/' xmlns:dc='http://purl.org/dc/elements/1.1/'>") +
              c.property + "</rdf:Description></rdf:RDF></x:xmpmeta>");
    xmp.close();
    ASSERT_TRUE(test::ExifToolRewrites({"-XMP<=" + packet, file}));
    const QByteArray before = test::ReadFile(file);
    jpeg.SetOption(Option::IgnoreMinorErrors, c.ignoreMinorErrors);
    TImageDataPtr record = Load(file);
    record->SetValue(T::IptcByline, Variant(c.byline));
    TImageDataQueue queue(*settings, 1);
    int done = 0;
    std::string report;
    queue.OnDone = [&](const TImageDataPtr &, TImageDataLogItems &log) {
      ++done;
      report = test::Report(log);
    };
    queue.Add({record});
    WaitFor([&] { return queue.GetPendingCount() == 0; });
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(report.find(c.message) != std::string::npos) << report;
    EXPECT_EQ(report.find("Ignore Minor Errors") != std::string::npos, c.failed) << report;
    ASSERT_EQ(queue.GetFailedCount(), c.failed ? 1 : 0) << report;
    if (c.failed) {
      EXPECT_TRUE(report.rfind("Error: (", 0) == 0) << report;
      EXPECT_TRUE(test::ReadFile(file) == before) << report;
      EXPECT_TRUE(queue.GetFailed(0)->HasChanges());
      EXPECT_TRUE(QFileInfo::exists(queue.GetSessionFileName()));
      // The change kept, saved again once the option is on: the file is as the failed save found it.
      jpeg.SetOption(Option::IgnoreMinorErrors, true);
      queue.Add({queue.GetFailed(0)});
      WaitFor([&] { return queue.GetPendingCount() == 0; });
      EXPECT_EQ(done, 2);
      EXPECT_EQ(queue.GetFailedCount(), 0) << report;
      EXPECT_TRUE(report.find("another program") == std::string::npos) << report;
    }
    const QJsonObject tags = ReadTags(file);
    EXPECT_EQ(Tag(tags, "XMP-dc:Creator"), c.byline) << report;
    EXPECT_EQ(Tag(tags, "IPTC:By-line"), c.byline.left(32)) << report;
  }
}

// A camera's EXIF whose maker notes hold an entry of no format (0), which ExifTool cannot parse when it
// rewrites them: its warning of that comes first in a save that also writes EXIF.
QByteArray ExifWithBrokenMakerNotes() {
  const test::TiffBuilder tiff(true);
  std::vector<test::Entry> note;
  for (uint16_t i = 0; i < 8; ++i) note.push_back(tiff.Short(uint16_t(0x0100 + i), i));
  note.push_back({0x0108, 0, 1, QByteArray("\1\0\0\0", 4)});
  QByteArray notes;
  tiff.AppendIfd(notes, 0, note);
  return test::ExifApp1(tiff.Tiff({tiff.Ascii(0x010F, "Canon")}, {tiff.Undefined(0x927C, notes)}));
}

// The JPEG with an APP1 segment put in front of its others.
void InsertApp1(const QString &file, const QByteArray &payload) {
  QByteArray bytes = test::ReadFile(file);
  const qsizetype length = payload.size() + 2;
  bytes.insert(2, QByteArray("\xFF\xE1", 2) + char(length >> 8) + char(length & 0xFF) + payload);
  QFile out(file);
  ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
  ASSERT_EQ(out.write(bytes), bytes.size());
}

// ExifTool prints one warning of a write unless told to print all: a minor one it met first (maker notes
// it could not parse) hid the one of the XMP block it then left unwritten, and the save counted as saved
// with copies of the caption that disagree. Such a save fails and is undone as it does when the block's
// warning comes first. A minor error that made ExifTool refuse the file (XMP descriptions of different
// subjects) tells how to have it written as well. With "Ignore Minor Errors" the caption reaches every block.
TEST_F(SaveQueueTest, AMinorDefectThatKeptAChangeOutFailsTheSaveWhateverExifToolSaidFirst) {
  struct Case {
    const char *name;
    bool brokenMakerNotes;
    const char *description;  // what the file's XMP holds, as one or more rdf:Description elements
    std::vector<const char *> said;
  };
  const char *ns = "xmlns:exif='http://ns.adobe.com/exif/1.0/' xmlns:xmp='http://ns.adobe.com/xap/1.0/'";
  const Case cases[] = {
      {"maker notes it cannot parse, then a property twice", true,
       "<rdf:Description rdf:about=''><exif:DateTime>2020</exif:DateTime><exif:DateTime>2021</exif:DateTime>"
       "</rdf:Description>",
       {"Warning: [minor] Maker notes could not be parsed", "Warning: [Minor] Duplicate XMP property: exif:DateTime",
        "Error: ExifTool left a block of the file unwritten because of the [Minor] warning",
        "The failed save was undone: nothing of it was written"}},
      {"descriptions of different subjects", false,
       "<rdf:Description rdf:about='a'><xmp:Rating>1</xmp:Rating></rdf:Description>"
       "<rdf:Description rdf:about='b'><xmp:Label>x</xmp:Label></rdf:Description>",
       {"Error: [minor] Different 'rdf:about' attributes not handled",
        "ExifTool wrote nothing because of the [minor] error"}},
  };
  TFileFormatOptions &jpeg = Options(TFileFormatGroupType::Jpeg);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const QString file = MakeBlankImage(folder.Path(QStringLiteral("defect %1.jpg").arg(&c - cases)));
    const QString packet = file + QStringLiteral(".xmp.txt");
    ASSERT_TRUE(test::WriteFile(packet, QByteArray("<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF xmlns:rdf='http://"
                                                   "www.w3.org/1999/02/22-rdf-syntax-ns#' ") +
                                            ns + '>' + c.description + "</rdf:RDF></x:xmpmeta>"));
    ASSERT_TRUE(test::ExifToolRewrites({"-XMP<=" + packet, file}));
    if (c.brokenMakerNotes) InsertApp1(file, ExifWithBrokenMakerNotes());
    const QByteArray before = test::ReadFile(file);
    jpeg.SetOption(Option::IgnoreMinorErrors, false);
    TImageDataPtr record = Load(file);
    record->SetValue(T::IptcCaption, Variant(QStringLiteral("Sunset")));
    TImageDataQueue queue(*settings, 1);
    std::string report;
    queue.OnDone = [&](const TImageDataPtr &, TImageDataLogItems &log) { report = test::Report(log); };
    queue.Add({record});
    WaitFor([&] { return queue.GetPendingCount() == 0; });
    ASSERT_EQ(queue.GetFailedCount(), 1) << report;
    EXPECT_TRUE(report.rfind("Error: (", 0) == 0) << report;
    for (const char *said : c.said) EXPECT_NE(report.find(said), std::string::npos) << said << "\n" << report;
    EXPECT_NE(report.find("turning on \"Ignore Minor Errors\" for this file type"), std::string::npos) << report;
    EXPECT_EQ(report.find("part of the changes"), std::string::npos) << report;
    EXPECT_TRUE(test::ReadFile(file) == before) << report;
    EXPECT_TRUE(queue.GetFailed(0)->HasChanges());

    jpeg.SetOption(Option::IgnoreMinorErrors, true);
    queue.Add({queue.GetFailed(0)});
    WaitFor([&] { return queue.GetPendingCount() == 0; });
    EXPECT_EQ(queue.GetFailedCount(), 0) << report;
    const QJsonObject tags = ReadTags(file);
    for (const char *copy : {"IFD0:ImageDescription", "IPTC:Caption-Abstract", "XMP-dc:Description"})
      EXPECT_EQ(Tag(tags, copy), "Sunset") << copy << "\n" << report;
  }
  jpeg.SetOption(Option::IgnoreMinorErrors, false);
}

TEST_F(SaveQueueTest, DatesInDaylightSavingGapsAndRepeatedHoursAreWrittenAsSet) {
  Options(TFileFormatGroupType::Jpeg).SetOption(Option::SetFileDateFromTakenDate, true);
  const QByteArray oldTz = qgetenv("TZ");
  struct Case {
    QDate date;
    QTime time;
  } cases[] = {
      {QDate(2021, 3, 28), QTime(2, 30)},   // Berlin's gap
      {QDate(2021, 10, 31), QTime(2, 30)},  // Berlin's repeated hour
      {QDate(2021, 3, 14), QTime(2, 30)},   // New York's gap
      {QDate(2021, 11, 7), QTime(1, 30)},   // New York's repeated hour
  };
  for (const char *zone : {"Europe/Berlin", "America/New_York"}) {
    qputenv("TZ", zone);
    tzset();
    TImageDataQueue queue(*settings, 2);
    std::vector<TImageDataPtr> records;
    for (const Case &c : cases) {
      const QString name = QStringLiteral("%1-%2.jpg").arg(QString::fromLatin1(zone).section(u'/', 1), c.date.toString(Qt::ISODate));
      TImageDataPtr record = Load(MakeBlankImage(folder.Path(name)));
      const double value = Date(c.date.year(), c.date.month(), c.date.day(), c.time.hour(), c.time.minute(), 0);
      record->SetValue(T::ExifTakenDate, Variant::FromDate(value));
      record->SetValue(T::IptcCreatedDate, Variant::FromDate(value));
      record->SetPosition(false, 1, 52.5, 13.4, 1000, 1000, 1000, false);
      records.push_back(record);
    }
    EXPECT_EQ(SaveAll(records, queue), std::vector<QString>{});
    for (size_t i = 0; i < records.size(); ++i) {
      const QString file = records[i]->GetFileName();
      SCOPED_TRACE(file.toStdString());
      const std::map<QString, QString> tags = test::TagLines(file);
      const auto tag = [&](const char *key) {
        const auto found = tags.find(QString::fromLatin1(key));
        return found == tags.end() ? QString() : found->second;
      };
      const QString date = cases[i].date.toString(QStringLiteral("yyyy:MM:dd"));
      const QString time = cases[i].time.toString(QStringLiteral("HH:mm:ss"));
      EXPECT_EQ(tag("ExifIFD:DateTimeOriginal"), date + u' ' + time);
      // Without a zone the local time gives no GPS time.
      EXPECT_EQ(tag("GPS:GPSDateStamp"), QString());
      EXPECT_EQ(tag("GPS:GPSTimeStamp"), QString());
      EXPECT_EQ(tag("IPTC:DateCreated"), date);
      EXPECT_TRUE(tag("IPTC:TimeCreated").startsWith(time)) << tag("IPTC:TimeCreated").toStdString();
      // No zone is known: XMP claims none.
      EXPECT_EQ(tag("XMP-photoshop:DateCreated"), date + u' ' + time);
      EXPECT_EQ(QFileInfo(file).lastModified().date(), cases[i].date);
    }
  }
  if (oldTz.isNull()) {
    qunsetenv("TZ");
  } else {
    qputenv("TZ", oldTz);
  }
  tzset();
}

TEST_F(SaveQueueTest, SettingOneFieldChangesOnlyItsTagsAndAddsCopies) {
  struct Case {
    const char *fixture;
    T field;
    Variant value;
    QStringList tags;  // the field's own tags, which may change
  } cases[] = {
      {"MWG.jpg", T::Rating, Variant(1), {"IFD0:Rating", "XMP-xmp:Rating", "XMP-microsoft:RatingPercent"}},
      {"MWG.jpg", T::IptcCaption, Variant(QStringLiteral(u"Neue Beschreibung")),
       {"IFD0:ImageDescription", "IPTC:Caption-Abstract", "XMP-dc:Description"}},
      {"DNG.dng", T::Rating, Variant(1), {"IFD0:Rating", "XMP-xmp:Rating", "XMP-microsoft:RatingPercent"}},
      {"IPTC.jpg", T::Rating, Variant(1), {"IFD0:Rating", "XMP-xmp:Rating", "XMP-microsoft:RatingPercent"}},
      {"XMP.jpg", T::IptcCaption, Variant(QStringLiteral(u"Neue Beschreibung")),
       {"IFD0:ImageDescription", "IPTC:Caption-Abstract", "XMP-dc:Description"}},
      {"XMP.jpg", T::Rating, Variant(1), {"IFD0:Rating", "XMP-xmp:Rating", "XMP-microsoft:RatingPercent"}},
      {"ExtendedXMP.jpg", T::Rating, Variant(1), {"IFD0:Rating", "XMP-xmp:Rating", "XMP-microsoft:RatingPercent"}},
  };
  TImageDataQueue queue(*settings, 2);
  std::vector<TImageDataPtr> records;
  std::vector<std::map<QString, QString>> before;
  for (const Case &c : cases) {
    const QString copy = folder.Path(QString::number(records.size()) + QStringLiteral("-") + c.fixture);
    ASSERT_TRUE(QFile::copy(QStringLiteral(QUORVEL_SHARED_DIR "/fixtures/images/") + c.fixture, copy));
    QFile(copy).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    before.push_back(test::TagLines(copy));
    TImageDataPtr record = Load(copy);
    record->SetValue(c.field, c.value);
    records.push_back(record);
  }
  EXPECT_EQ(SaveAll(records, queue), std::vector<QString>{});
  for (size_t i = 0; i < records.size(); ++i) {
    SCOPED_TRACE(records[i]->GetFileName().toStdString());
    const std::map<QString, QString> after = test::TagLines(records[i]->GetFileName());
    for (const auto &[key, value] : before[i]) {
      if (test::ChangesWithEveryWrite(key) || cases[i].tags.contains(key)) continue;
      const auto found = after.find(key);
      EXPECT_TRUE(found != after.end() && found->second == value)
          << key.toStdString() << ": " << value.toStdString() << " -> "
          << (found == after.end() ? "(gone)" : found->second.toStdString());
    }
  }
}

TEST_F(SaveQueueTest, ReadOnlyImageIsRefusedAndLeftAsItWas) {
  const QString image = MakeBlankImage(folder.Path(QStringLiteral("locked.jpg")));
  const QByteArray bytes = test::ReadFile(image);
  QFile(image).setPermissions(QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
  TImageDataPtr record = Load(image);
  record->SetValue(T::IptcCity, Variant(QStringLiteral("Bonn")));
  TImageDataLogItems log;
  const std::unique_ptr<TFileFormatOptions> options = settings->FindFileFormatOptions(image);
  record->Save(settings->SaveArgs(options.get(), &log));
  EXPECT_TRUE(record->FLastSaveError);
  ASSERT_GT(log.GetCount(), 0);
  EXPECT_TRUE(log.GetItem(log.GetCount() - 1)->GetReportText().contains("read-only"));
  QFile reread(image);
  ASSERT_TRUE(reread.open(QIODevice::ReadOnly));
  EXPECT_EQ(reread.readAll(), bytes);
}

TEST_F(SaveQueueTest, LockAndArgumentFilesOfADeadProcessGoAtStart) {
  const QString queueFolder = settings->GetDefaultDataFolder() + "queue/";
  QDir().mkpath(queueFolder);
  const QString lock = queueFolder + QStringLiteral("20200101-000000000.que.lock");
  {
    // A lock file naming a process that is gone, as a killed run leaves it.
    QFile file(lock);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("999999999\nqvinfo\n" + QSysInfo::machineHostName().toUtf8() + "\n");
  }
  // Argument files of a dead process and of this one.
  const QString orphan = GetTempFolder() + QStringLiteral("et999999999-0000ABCD.arg");
  const QString own = GetTempFolder() + QStringLiteral("et%1-0000ABCD.arg").arg(QCoreApplication::applicationPid());
  for (const QString &name : {orphan, own}) {
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  TImageDataQueue queue(*settings, 1);
  EXPECT_FALSE(QFileInfo::exists(lock));
  EXPECT_FALSE(QFileInfo::exists(orphan));
  EXPECT_TRUE(QFile::remove(own));
}

}  // namespace
}  // namespace quorvel
