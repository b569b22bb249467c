// Saves that meet a fault, with the real ExifTool: another program writing while a save starts, an
// ExifTool that dies or hangs in the middle of a write or dies while idle, the program's close while a
// save runs, a second instance saving the same folder, and the resume after a crash.
#include "../Cr3File.h"
#include "../ExifToolJson.h"
#include "../../support/ChildRun.h"
#include "../../support/FileSizeLimit.h"
#include "../../support/SharedFixtures.h"
#include "ExifToolStandIns.h"
#include "SaveFixture.h"

#include "common/files/Process.h"
#include "imagedata/formats/FileFormat.h"
#include "imagedata/record/ImageData.h"
#include "imagedata/saving/ExifToolStayOpen.h"
#include "imagedata/saving/ImageDataQueue.h"
#include "imagedata/saving/ImageDataSave.h"
#include "imagedata/saving/SaveLog.h"
#include "imagedata/saving/SaveRollback.h"
#include "support/ReadFile.h"
#include "support/WriteFile.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>

#include <csignal>
#include <future>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

namespace quorvel {
namespace {

using T = TImageDataItemType;
using test::Quoted;
using test::Tag;

using test::ExifToolRewrites;
using test::ReadFile;

QString MakeImage(const QString &path, const QStringList &tags = {}) {
  QImage picture(32, 24, QImage::Format_RGB32);
  picture.fill(Qt::darkCyan);
  EXPECT_TRUE(picture.save(path, "JPEG")) << path.toStdString();
  if (!tags.isEmpty()) {
    EXPECT_TRUE(ExifToolRewrites(tags + QStringList{path}));
  }
  return path;
}

using test::Report;
using test::StillRuns;

class SaveFaultsTest : public test::SaveFixture {
 protected:
  TImageDataSaveArgs Args(TImageData &record, TImageDataLogItems &log, TExifToolStayOpen &exifTool) {
    options = settings->FindFileFormatOptions(record.GetFileName());
    TImageDataSaveArgs args = settings->SaveArgs(options.get(), &log);
    args.ExifTool = &exifTool;
    return args;
  }

  // What a save keeps beside the image while it runs, and ExifTool's temporary file.
  QStringList Leftovers(const QString &file) {
    const QFileInfo info(file);
    return QDir(info.path()).entryList({info.fileName() + "_exiftool_tmp", "." + info.fileName() + "*"},
                                       QDir::Files | QDir::Hidden);
  }

  std::unique_ptr<TFileFormatOptions> options;
};

// Another program writes the file while a save of it starts: when the save's ExifTool is still starting,
// or after the save looked at the file but before ExifTool reads it. Its change stays, the user's goes on
// top, and the log says so. The file's IPTC By-line is "Before" and its EXIF Artist empty, so that a save
// from what was read would write Artist "Before".
TEST_F(SaveFaultsTest, AnotherProgramsWriteWhileTheSaveStartsIsKept) {
  struct Case {
    const char *name;
    // Makes the ExifTool of the save, which writes Artist "Outside" into the file at its moment.
    std::function<QString(const QString &tools, const QByteArray &writeOutside)> exifTool;
  };
  const Case cases[] = {
      {"while ExifTool starts",
       [](const QString &tools, const QByteArray &writeOutside) {
         const QByteArray done = Quoted(tools + "/acted");
         return test::Script(tools + "/exiftool",
                       "[ -e " + done + " ] || { : > " + done + "; " + writeOutside + " </dev/null; }\nexec exiftool \"$@\"\n");
       }},
      {"between the save's look and ExifTool's read",
       [](const QString &tools, const QByteArray &writeOutside) {
         // At the first tag of the first command that writes the file.
         return test::WatchingExifTool(tools, "-XMP*|-IPTC*", writeOutside);
       }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const QString tools = folder.Path(QStringLiteral("tools%1").arg(&c - cases));
    const QString file = MakeImage(folder.Path(QStringLiteral("outside%1.jpg").arg(&c - cases)), {"-IPTC:By-line=Before"});
    TImageDataPtr record = Load(file);
    record->SetValue(T::IptcCaption, Variant(QStringLiteral("Ours")));
    TExifToolStayOpen exifTool(c.exifTool(tools, "exiftool -q -overwrite_original -EXIF:Artist=Outside " + Quoted(file)));
    TImageDataLogItems log;
    EXPECT_TRUE(record->Save(Args(*record, log, exifTool))) << Report(log);
    EXPECT_TRUE(Report(log).find("changed by another program") != std::string::npos) << Report(log);
    const QJsonObject tags = test::ExifToolTags(file, {"-j", "-G1"});
    EXPECT_EQ(Tag(tags, "IFD0:Artist"), "Outside");
    EXPECT_EQ(Tag(tags, "IPTC:By-line"), "Before");
    EXPECT_EQ(Tag(tags, "IPTC:Caption-Abstract"), "Ours");
    EXPECT_EQ(Tag(tags, "XMP-dc:Description"), "Ours");
    EXPECT_TRUE(Leftovers(file).isEmpty()) << Leftovers(file).join(u' ').toStdString();
  }
}

// A file that another program wrote since it was read is read again in the record's IPTC code page: the
// texts the user left alone stay what they were, also where the save copies them into empty groups.
TEST_F(SaveFaultsTest, AFileReadAgainKeepsItsIptcCodePage) {
  const QStringList files = test::CopyPhotosWithIptc(folder.Path(QStringLiteral("photos")), {QStringLiteral("kiev.jpg")},
                                                     QStringLiteral("cp1251"),
                                                     {QStringLiteral(u"-IPTC:Caption-Abstract=Привет мир")});
  ASSERT_FALSE(files.isEmpty());
  const QString file = files[0];
  TImageDataPtr record = Load(file);
  record->SetIptcCodePage(1251);
  record->SetValue(T::IptcHeadline, Variant(QStringLiteral("Ours")));
  ASSERT_TRUE(ExifToolRewrites({QStringLiteral("-EXIF:Artist=Outside"), file}));
  TExifToolStayOpen exifTool(QStringLiteral("exiftool"));
  TImageDataLogItems log;
  EXPECT_TRUE(record->Save(Args(*record, log, exifTool))) << Report(log);
  EXPECT_TRUE(Report(log).find("changed by another program") != std::string::npos) << Report(log);
  const QJsonObject tags = test::ExifToolTags(file, {"-j", "-G1", "-charset", "iptc=cp1251"});
  EXPECT_EQ(Tag(tags, "IFD0:Artist"), "Outside");
  EXPECT_EQ(Tag(tags, "IPTC:Headline"), "Ours");
  for (const char *tag : {"IPTC:Caption-Abstract", "XMP-dc:Description", "IFD0:ImageDescription"})
    EXPECT_EQ(Tag(tags, tag), QStringLiteral(u"Привет мир")) << tag;
}

// A kept-open ExifTool that dies or hangs in the middle of a write: the save fails and says why, the file
// stays as it was with nothing left beside it, and the next save of the file goes through.
TEST_F(SaveFaultsTest, AnExifToolThatDiesOrHangsMidWriteLeavesTheFileFreeForTheNextSave) {
  struct Case {
    const char *name;
    const char *signal;
    const char *message;  // a line of the failed save's log
    TExifToolTimeout timeout;
  };
  // A hang is waited out for a short time only, yet long enough for ExifTool to start on a busy machine
  // and reach the write; a write of this small file takes well under a second.
  const Case cases[] = {
      {"killed", "KILL", "ExifTool ended unexpectedly", {}},
      {"stopped", "STOP", "ExifTool hung", {15000, 0}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const QString tools = folder.Path(QString::fromLatin1(c.name));
    QDir().mkpath(tools);
    const QString flag = tools + "/interrupt";
    const QString file = MakeImage(folder.Path(QStringLiteral("%1.jpg").arg(c.name)), {"-IPTC:Keywords=old"});
    const QByteArray before = ReadFile(file);
    TExifToolStayOpen exifTool(test::InterruptedExifTool(tools, c.signal, flag), c.timeout);
    TImageDataPtr record = Load(file);
    record->SetValue(T::IptcCaption, Variant(QStringLiteral("Later")));
    QFile(flag).open(QIODevice::WriteOnly);
    TImageDataLogItems log;
    EXPECT_FALSE(record->Save(Args(*record, log, exifTool)));
    EXPECT_TRUE(Report(log).find(c.message) != std::string::npos) << Report(log);
    EXPECT_FALSE(QFileInfo::exists(flag));  // it was interrupted
    EXPECT_TRUE(ReadFile(file) == before);
    EXPECT_TRUE(Leftovers(file).isEmpty()) << Leftovers(file).join(u' ').toStdString();

    // The next save starts ExifTool anew, which on a busy machine takes longer than the short time-out.
    TExifToolStayOpen next(exifTool.Program());
    TImageDataLogItems again;
    EXPECT_TRUE(record->Save(Args(*record, again, next))) << Report(again);
    EXPECT_EQ(Tag(test::ExifToolTags(file, {"-j", "-G1"}), "IPTC:Caption-Abstract"), "Later");
    EXPECT_TRUE(Leftovers(file).isEmpty()) << Leftovers(file).join(u' ').toStdString();
  }
}

// The kept-open ExifTool died between two saves: the next save starts a new one and goes through.
TEST_F(SaveFaultsTest, AnExifToolThatDiedWhileIdleIsStartedAgain) {
  TExifToolStayOpen exifTool(QStringLiteral("exiftool"));
  const QString first = MakeImage(folder.Path("first.jpg"));
  const QString second = MakeImage(folder.Path("second.jpg"));
  TImageDataPtr record = Load(first);
  record->SetValue(T::IptcCity, Variant(QStringLiteral("Lima")));
  TImageDataLogItems log;
  ASSERT_TRUE(record->Save(Args(*record, log, exifTool))) << Report(log);
  const qint64 pid = exifTool.ProcessId();
  ASSERT_NE(pid, 0);
  ::kill(static_cast<pid_t>(pid), SIGKILL);
  // Gone once the system gets to it.
  const QDeadlineTimer gone(test::kChildWaitMs);
  while (StillRuns(pid) && !gone.hasExpired()) QThread::msleep(10);
  ASSERT_FALSE(StillRuns(pid)) << "the killed ExifTool still runs";

  TImageDataPtr next = Load(second);
  next->SetValue(T::IptcCity, Variant(QStringLiteral("Cusco")));
  TImageDataLogItems nextLog;
  EXPECT_TRUE(next->Save(Args(*next, nextLog, exifTool))) << Report(nextLog);
  EXPECT_EQ(Tag(test::ExifToolTags(second, {"-j", "-G1"}), "IPTC:City"), "Cusco");
}

// The queue's end while a save runs on: hung in ExifTool's write, or waiting for another instance's save
// of the file, with the program's time-outs. The end waits a little, then stops the save, which says so
// and leaves the file as it was, and the change stays in the queue file for the next start.
TEST_F(SaveFaultsTest, TheQueuesEndStopsARunningSaveAndKeepsItsChange) {
  struct Case {
    const char *name;
    bool otherInstance;  // another instance's save holds the file; else ExifTool hangs
  };
  const Case cases[] = {{"hung in ExifTool", false}, {"waiting for another instance", true}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const QString tools = folder.Path(QStringLiteral("running%1").arg(&c - cases));
    const QString flag = tools + "/interrupt";
    test::InterruptedExifTool(tools, "STOP", flag);
    settings->ExifToolCustomPath = tools;
    const QString file = MakeImage(tools + ".jpg");
    const QByteArray before = ReadFile(file);
    QFile otherSave(SaveRollbackFileName(file));
    if (c.otherInstance) {
      // Its kept state, locked as a running save keeps it.
      ASSERT_TRUE(QFile::copy(file, otherSave.fileName()));
      ASSERT_TRUE(otherSave.open(QIODevice::ReadOnly));
      ASSERT_EQ(::flock(otherSave.handle(), LOCK_EX | LOCK_NB), 0);
    } else {
      QFile(flag).open(QIODevice::WriteOnly);
    }
    TImageDataPtr record = Load(file);
    record->SetValue(T::IptcCity, Variant(QStringLiteral("Lima")));
    QString message;
    // The command's time-out as the program has it (a minute, three for another instance's save): the
    // end does not wait for it.
    TSaveQueueLimits limits;
    limits.CloseGraceMs = 500;
    auto queue = std::make_unique<TImageDataQueue>(*settings, 1, limits);
    queue->OnDone = [&](const TImageDataPtr &, TImageDataLogItems &log) { message = QString::fromStdString(Report(log)); };
    queue->Add({record});
    // Inside its write, or taken by the save thread, which first waits for the other save.
    const auto started = [&] { return c.otherInstance ? queue->GetWaitingCount() == 0 : !QFileInfo::exists(flag); };
    const QDeadlineTimer inside(test::kChildWaitMs);
    while (!started() && !inside.hasExpired()) QThread::msleep(10);
    ASSERT_TRUE(started()) << "the save never started";
    // Ended on a thread of its own, so that an end that waits for the save fails the test instead of holding it.
    std::promise<void> ended;
    std::future<void> ending = ended.get_future();
    std::thread end([&] {
      queue.reset();
      ended.set_value();
    });
    const bool endedInTime = ending.wait_for(std::chrono::milliseconds(test::kChildWaitMs)) == std::future_status::ready;
    otherSave.close();  // a save still waiting for it goes on to its stop
    end.join();
    EXPECT_TRUE(endedInTime) << "the queue's end waited for the save";
    EXPECT_TRUE(message.contains("stopped")) << message.toStdString();
    EXPECT_TRUE(ReadFile(file) == before);
    // What is beside the file is the other instance's.
    EXPECT_EQ(Leftovers(file).join(u' ').toStdString(),
              c.otherInstance ? QFileInfo(otherSave).fileName().toStdString() : "");
    settings->ExifToolCustomPath.clear();
    TImageDataQueue next(*settings, 1);
    TImageDataPtr kept;
    for (int i = 0; i < next.GetUnsavedCount(); ++i) {
      if (next.GetUnsaved(i)->GetFileName() == file) kept = next.GetUnsaved(i);
    }
    ASSERT_TRUE(kept) << "the change is not in the queue file";
    EXPECT_EQ(VariantText(kept->GetValue(T::IptcCity)), "Lima");
  }
}

const QString kQvinfo = QStringLiteral(QUORVEL_BIN_DIR "/qvinfo");

// The save log lines "qvinfo set" printed, one JSON object each.
std::vector<QJsonObject> LogLines(const QByteArray &output) {
  std::vector<QJsonObject> lines;
  for (const QByteArray &line : output.split('\n')) {
    const QJsonDocument document = QJsonDocument::fromJson(line);
    if (document.isObject()) lines.push_back(document.object());
  }
  return lines;
}

// Puts an ExifTool into the tools folder that holds for good at a moment of a save, once it has written
// its process group into the held file.
using ExifToolHolding = std::function<void(const QString &tools, const QString &held)>;

// Held at the first line of a save that matches the pattern: the lines before were done, that one and
// the rest were not.
ExifToolHolding HeldAtLine(const QByteArray &pattern) {
  return [pattern](const QString &tools, const QString &held) {
    test::WatchingExifTool(tools, pattern, test::HoldForGood(held));
  };
}

// Runs "qvinfo set" with the arguments and the data folder, its ExifTool held, and kills the run there
// with SIGKILL, as a crash would.
::testing::AssertionResult KillSetRunWhenHeld(const QString &data, const ExifToolHolding &exifTool,
                                              const QStringList &arguments) {
  const QString held = data + "/held";
  exifTool(data + "/Quorvel_beta/tools", held);
  QProcess run;
  run.start(kQvinfo, QStringList{"set", "--data-folder", data, "--threads", "1"} + arguments);
  // Waits for the hold, or for a run that ended before it came there.
  const QDeadlineTimer deadline(test::kChildWaitMs);
  while (!QFileInfo::exists(held) && !run.waitForFinished(10) && !deadline.hasExpired()) {
  }
  const bool came = QFileInfo::exists(held);
  if (came) ::kill(static_cast<pid_t>(run.processId()), SIGKILL);
  run.waitForFinished(test::kChildWaitMs);
  if (came) test::EndHeldGroup(held);
  QFile::remove(data + "/Quorvel_beta/tools/exiftool");
  if (!came) {
    return ::testing::AssertionFailure() << "the save never came to its hold: "
                                         << run.readAllStandardError().toStdString();
  }
  return ::testing::AssertionSuccess();
}

// The files of a run's save log lines whose message holds the text.
QStringList FilesWhoseLogSays(const QByteArray &output, const char *text) {
  QStringList files;
  for (const QJsonObject &line : LogLines(output)) {
    if (line.value("message").toString().contains(QLatin1String(text))) files << line.value("file").toString();
  }
  return files;
}

// Two instances save the same files at the same time, each its own field: each waits while the other
// writes a file, then writes its change on top, and both end with every file saved.
TEST_F(SaveFaultsTest, TwoInstancesSavingOneFolderBothSaveEveryFile) {
  const QString data = folder.Path("data");
  QStringList files;
  for (int i = 0; i < 40; ++i) files << MakeImage(folder.Path(QStringLiteral("both%1.jpg").arg(i)));
  QProcess instances[2];
  const char *fields[2] = {"City=Lima", "Country=Peru"};
  for (int i = 0; i < 2; ++i) {
    instances[i].start(kQvinfo, QStringList{"set", "--data-folder", data, "--threads", "2"} + files +
                                    QStringList{QString::fromLatin1(fields[i])});
  }
  for (QProcess &instance : instances) {
    // Ten times what two instances take on a busy machine.
    ASSERT_TRUE(instance.waitForFinished(600000));
    QStringList errors;
    for (const QJsonObject &line : LogLines(instance.readAllStandardOutput())) {
      if (line.value("error").toBool()) errors << line.value("message").toString();
    }
    EXPECT_EQ(instance.exitCode(), 0) << errors.join(u'\n').toStdString() << instance.readAllStandardError().toStdString();
  }
  for (const QString &file : files) {
    const QJsonObject tags = test::ExifToolTags(file, {"-j", "-G1"});
    EXPECT_EQ(Tag(tags, "IPTC:City"), "Lima") << file.toStdString();
    EXPECT_EQ(Tag(tags, "IPTC:Country-PrimaryLocationName"), "Peru") << file.toStdString();
  }
}

// A run killed while its queue file still holds changes it has saved: the next run saves only the
// changes the dead run had not, and warns of none; a file another program wrote after the dead run had
// saved it keeps what that program wrote.
TEST_F(SaveFaultsTest, AResumeKnowsWhichFilesTheDeadRunSavedItself) {
  const QString data = folder.Path("data");
  QStringList files;
  for (int i = 0; i < 10; ++i) files << MakeImage(folder.Path(QStringLiteral("resume%1.jpg").arg(i)));
  // The first run's ExifTool holds the save of the fourth file for good: three are saved, and the queue
  // file, rewritten once half of its jobs are done, still holds them.
  ASSERT_TRUE(KillSetRunWhenHeld(data, HeldAtLine(Quoted(files[3])), files + QStringList{"City=Lima"}));
  ASSERT_EQ(Tag(test::ExifToolTags(files[2], {"-j", "-G1"}), "IPTC:City"), "Lima");
  ASSERT_TRUE(ExifToolRewrites({"-EXIF:Artist=Outside", files[1]}));

  const TRunResult second = RunAndCapture(kQvinfo, {"set", "--data-folder", data}, 600000);
  EXPECT_EQ(second.ExitCode, 0u) << second.Output.toStdString() << second.Errors.toStdString();
  EXPECT_EQ(FilesWhoseLogSays(second.Output, "changed by another program"), QStringList());
  QStringList saved = FilesWhoseLogSays(second.Output, "");
  saved.removeDuplicates();
  saved.sort();
  QStringList unsaved = files.mid(3);
  unsaved.sort();
  EXPECT_EQ(saved.join(u' ').toStdString(), unsaved.join(u' ').toStdString());
  for (const QString &file : files) EXPECT_EQ(Tag(test::ExifToolTags(file, {"-j", "-G1"}), "IPTC:City"), "Lima");
  EXPECT_EQ(Tag(test::ExifToolTags(files[1], {"-j", "-G1"}), "IFD0:Artist"), "Outside");
}

// A run killed after a save wrote its values into a file whose IPTC has a digest, but before it brought
// the digest up to date: the next run finds the values in the file already, and brings the digest up to
// date all the same. The file's IPTC runs over two APP13 segments (a file of Exiv2's test data).
TEST_F(SaveFaultsTest, AResumeBringsUpToDateTheDigestADeadSaveLeftStale) {
  const QString data = folder.Path("digestdata");
  const QString file = folder.Path("split app13.jpg");
  ASSERT_TRUE(QFile::copy(QStringLiteral(QUORVEL_SHARED_DIR "/fixtures/more/IptcSplitApp13.jpg"), file));
  QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
  const auto digests = [&] {
    const QJsonObject tags = test::ExifToolTags(file, {"-j", "-G1", "-IPTC:City", "-IPTCDigest", "-CurrentIPTCDigest"});
    return std::pair{Tag(tags, "Photoshop:IPTCDigest"), Tag(tags, "File:CurrentIPTCDigest")};
  };
  // The first run's ExifTool holds the save at its digest command, once the values' command is done.
  ASSERT_TRUE(KillSetRunWhenHeld(data, HeldAtLine("-Photoshop:IPTCDigest*"), {file, "City=Lima"}));
  ASSERT_EQ(Tag(test::ExifToolTags(file, {"-j", "-G1"}), "IPTC:City"), "Lima");
  const auto [stale, current] = digests();
  ASSERT_NE(stale, current) << "the dead save brought the digest up to date";

  const TRunResult second = RunAndCapture(kQvinfo, {"set", "--data-folder", data}, test::kChildWaitMs);
  EXPECT_EQ(second.ExitCode, 0u) << second.Output.toStdString() << second.Errors.toStdString();
  const auto [digest, resumed] = digests();
  EXPECT_EQ(digest, resumed);
  EXPECT_EQ(Tag(test::ExifToolTags(file, {"-j", "-G1"}), "IPTC:City"), "Lima");
}

// Runs killed in turn in the middle of their saves of the keywords, each resuming the one before, then
// one that ends: every copy of the keywords holds the last list alone, not also the lists that the dead
// runs wrote and that its save finds in the file.
TEST_F(SaveFaultsTest, AResumeWritesTheLastKeywordsOverThoseTheDeadRunsWrote) {
  const QString data = folder.Path("keywordsdata");
  const QString file = folder.Path("keywords after kills.jpg");
  ASSERT_TRUE(QFile::copy(QStringLiteral(QUORVEL_SHARED_DIR "/fixtures/more/IptcSplitApp13.jpg"), file));
  QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
  for (const char *keywords : {"Keywords=kA", "Keywords=kB", "Keywords=kC"})
    ASSERT_TRUE(KillSetRunWhenHeld(data, HeldAtLine("-Photoshop:IPTCDigest*"), {file, QString::fromLatin1(keywords)}));

  const TRunResult last = RunAndCapture(kQvinfo, {"set", "--data-folder", data, file, "Keywords=kZ"}, test::kChildWaitMs);
  EXPECT_EQ(last.ExitCode, 0u) << last.Output.toStdString() << last.Errors.toStdString();
  const QJsonObject tags = test::ExifToolTags(file, {"-j", "-G1", "-IPTC:Keywords", "-XMP-dc:Subject"});
  EXPECT_EQ(Tag(tags, "IPTC:Keywords"), "kZ");
  EXPECT_EQ(Tag(tags, "XMP-dc:Subject"), "kZ");
}

// A run killed in the middle of a save, with a command of the save done that it noted, or one that
// ExifTool ended by putting the new copy of the file in place but that the run never heard the end of.
// The next run finishes the save and says that another program changed the file only when one did after
// the kill; what that program wrote stays.
TEST_F(SaveFaultsTest, AResumeAfterAKillInASaveWarnsOnlyOfAnotherProgramsChange) {
  struct Case {
    const char *name;
    const char *fixture;
    ExifToolHolding exifTool;
    const char *outside;  // what another program writes into the file after the kill; null: nothing
  };
  const Case cases[] = {
      {"killed between the values and the IPTC digest", "images/IPTC.jpg", HeldAtLine("-Photoshop:IPTCDigest*"),
       nullptr},
      {"killed once ExifTool replaced the file", "images/XMP.jpg", test::ExifToolHeldOnceItReplacedAFile, nullptr},
      {"another program wrote it after a kill between two commands", "images/IPTC.jpg",
       HeldAtLine("-Photoshop:IPTCDigest*"), "-XMP-dc:Title=Outside"},
      {"another program wrote it after a kill as ExifTool replaced it", "images/XMP.jpg",
       test::ExifToolHeldOnceItReplacedAFile, "-XMP-dc:Title=Outside"},
      // The save fills groups from the file's other values: the copy of the EXIF into a file's first XMP
      // gives it a created date (the taken date); with its IPTC digest up to date the file's by-line
      // reads as its artist.
      {"killed once ExifTool gave the file its first XMP", "images/GoPro.jpg", test::ExifToolHeldOnceItReplacedAFile,
       nullptr},
      {"killed once ExifTool brought the IPTC digest up to date", "images/IPTC.jpg",
       [](const QString &tools, const QString &held) { test::ExifToolHeldOnceItReplacedFiles(tools, held, 2); },
       nullptr},
      {"another program wrote it after a kill as ExifTool gave it its first XMP", "images/GoPro.jpg",
       test::ExifToolHeldOnceItReplacedAFile, "-XMP-dc:Title=Outside"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const QString data = folder.Path(QStringLiteral("killed%1").arg(&c - cases));
    const QString file =
        Fixture(QString::fromLatin1(c.fixture), QStringLiteral("killed in save %1.jpg").arg(&c - cases));
    const QByteArray before = ReadFile(file);
    ASSERT_TRUE(KillSetRunWhenHeld(data, c.exifTool, {file, "City=Lima", "Rating=3"}));
    ASSERT_TRUE(ReadFile(file) != before) << "the killed save wrote nothing";
    if (c.outside != nullptr) {
      ASSERT_TRUE(ExifToolRewrites({QString::fromLatin1(c.outside), file}));
    }

    const TRunResult second = RunAndCapture(kQvinfo, {"set", "--data-folder", data}, test::kChildWaitMs);
    EXPECT_EQ(second.ExitCode, 0u) << second.Output.toStdString() << second.Errors.toStdString();
    EXPECT_EQ(FilesWhoseLogSays(second.Output, "changed by another program").join(u' ').toStdString(),
              c.outside != nullptr ? file.toStdString() : "")
        << second.Output.toStdString();
    const QJsonObject tags = test::ExifToolTags(file, {"-j", "-G1"});
    EXPECT_EQ(Tag(tags, "IPTC:City"), "Lima");
    EXPECT_EQ(Tag(tags, "XMP-xmp:Rating"), "3");
    if (c.outside != nullptr) {
      EXPECT_EQ(Tag(tags, "XMP-dc:Title"), "Outside");
    }
  }
}

// A file deleted before its save, or while the save's ExifTool starts on it: the save says that it is
// gone, and nothing else (no read again, no ExifTool's "File not found"), and brings nothing of it back.
TEST_F(SaveFaultsTest, ASaveOfAFileThatIsGoneSaysOnlyThatItIsGone) {
  struct Case {
    const char *name;
    bool beforeTheSave;  // else ExifTool removes it at the first line of its write
  };
  const Case cases[] = {{"deleted before the save", true}, {"deleted as ExifTool starts to write it", false}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const QString file = Fixture("images/Canon.jpg", QStringLiteral("gone %1.jpg").arg(&c - cases));
    TImageDataPtr record = Load(file);
    record->SetValue(T::IptcCity, Variant(QStringLiteral("Lima")));
    const QString tools = folder.Path(QStringLiteral("gonetools%1").arg(&c - cases));
    QDir().mkpath(tools);
    TExifToolStayOpen exifTool(c.beforeTheSave
                                   ? QStringLiteral("exiftool")
                                   : test::WatchingExifTool(tools, "-XMP*|-IPTC*|-EXIF*", "rm -f " + Quoted(file)));
    if (c.beforeTheSave) {
      ASSERT_TRUE(QFile::remove(file));
    }
    TImageDataLogItems log;
    EXPECT_FALSE(record->Save(Args(*record, log, exifTool)));
    ASSERT_EQ(log.GetCount(), 1) << Report(log);
    EXPECT_TRUE(log.GetItem(0)->IsError());
    EXPECT_EQ(log.GetItem(0)->Message().toStdString(),
              QStringLiteral("Error: \"%1\" is gone: it was deleted, moved or renamed since it was read, and its "
                             "changes were not written")
                  .arg(file)
                  .toStdString());
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_TRUE(Leftovers(file).isEmpty()) << Leftovers(file).join(u' ').toStdString();
  }
}

// ExifTool's message on a file whose name holds a line break names it whole: one message a file, the
// name as the list shows it, in the message and in the report's lines, never split into a second line
// that reads as another message.
TEST_F(SaveFaultsTest, AMessageOnANameWithALineBreakStaysOneMessage) {
  const QString file = folder.Path(QStringLiteral("bad\nname.jpg"));
  ASSERT_TRUE(test::WriteFile(file, "no picture at all"));
  TImageDataPtr record = Load(file);
  record->SetValue(T::IptcCity, Variant(QStringLiteral("Lima")));
  TExifToolStayOpen exifTool(QStringLiteral("exiftool"));
  TImageDataLogItems log;
  EXPECT_FALSE(record->Save(Args(*record, log, exifTool)));
  ASSERT_EQ(log.GetCount(), 1) << Report(log);
  const QString shown = folder.Path(QStringLiteral("bad\\nname.jpg"));
  const QString message = log.GetItem(0)->Message();
  EXPECT_TRUE(log.GetItem(0)->IsError());
  EXPECT_FALSE(message.isEmpty());
  for (const QString &line : message.split(u'\n'))
    EXPECT_TRUE(line.startsWith(QLatin1String("Error: ")) && line.endsWith(shown)) << message.toStdString();
  const QByteArray report = log.GetItem(0)->GetReportText();
  EXPECT_TRUE(report.startsWith("Error: (")) << report.toStdString();
  EXPECT_FALSE(report.contains('\n' + QByteArray("name.jpg"))) << report.toStdString();
  EXPECT_TRUE(report.contains(shown.toUtf8())) << report.toStdString();
}

// An ExifTool that is not there, cannot be run, or ends before it answers (a Perl without ExifTool's
// modules) is told as such, with where it was looked for and how to get it, at each save; nothing is
// written and the queue keeps the change.
TEST_F(SaveFaultsTest, AnExifToolThatIsMissingOrDoesNotStartIsToldAsSuch) {
  struct Case {
    const char *name;
    QByteArray script;  // the program in the folder named for ExifTool; empty: none
    bool executable;
    std::vector<const char *> said;
  };
  const Case cases[] = {
      {"missing", "", false,
       {"ExifTool was not found: it was looked for as \"", "sudo apt install libimage-exiftool-perl"}},
      {"not a program", "#!/bin/sh\n", false, {"ExifTool does not start: \"", "could not be run", "--reinstall"}},
      {"without its modules", "#!/bin/sh\necho \"Can't locate Image/ExifTool.pm in @INC (you may need to install "
                              "the Image::ExifTool module)\" >&2\necho BEGIN failed >&2\nexit 2\n",
       true,
       {"ExifTool does not start: \"", "ended before it answered, saying:", "Can't locate Image/ExifTool.pm in @INC",
        "--reinstall libimage-exiftool-perl"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const QString tools = folder.Path(QStringLiteral("broken %1").arg(&c - cases));
    QDir().mkpath(tools);
    if (!c.script.isEmpty()) {
      ASSERT_TRUE(test::WriteFile(tools + "/exiftool", c.script));
      if (c.executable) QFile(tools + "/exiftool").setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    }
    settings->ExifToolCustomPath = tools;
    const QString file = MakeImage(folder.Path(QStringLiteral("unsaved %1.jpg").arg(&c - cases)));
    const QByteArray before = ReadFile(file);
    TImageDataPtr record = Load(file);
    record->SetValue(T::IptcCity, Variant(QStringLiteral("Lima")));
    TImageDataQueue queue(*settings, 1);
    std::string report;
    queue.OnDone = [&](const TImageDataPtr &, TImageDataLogItems &log) { report = Report(log); };
    queue.Add({record});
    const QDeadlineTimer deadline(test::kChildWaitMs);
    while (queue.GetPendingCount() > 0 && !deadline.hasExpired()) {
      QCoreApplication::processEvents();
      QThread::msleep(10);
    }
    ASSERT_EQ(queue.GetFailedCount(), 1) << report;
    EXPECT_TRUE(queue.GetFailed(0)->HasChanges());
    EXPECT_TRUE(report.rfind("Error: (", 0) == 0) << report;
    EXPECT_NE(report.find("Error: Execution of ExifTool failed...\r\n"), std::string::npos) << report;
    for (const char *said : c.said) EXPECT_NE(report.find(said), std::string::npos) << said << "\n" << report;
    const std::string named = "CustomPath under [ExifTool] in \"" + settings->SettingsFile().toStdString();
    EXPECT_NE(report.find(named), std::string::npos) << report;
    EXPECT_EQ(report.find("ended unexpectedly"), std::string::npos) << report;
    EXPECT_TRUE(ReadFile(file) == before);
  }
}

// ExifTool told by the user's extra arguments to make new tags only ("-wm cg") leaves a value the file
// holds as it was and reports the file unchanged: none of the change was written, and the save says so.
TEST_F(SaveFaultsTest, ASaveExifToolReportsAsLeavingTheFileUnchangedIsNotSaved) {
  const QString file = MakeImage(folder.Path("kept as it was.jpg"),
                                 {"-IPTC:CodedCharacterSet=UTF8", "-IPTC:City=Old", "-XMP-photoshop:City=Old"});
  const QByteArray before = ReadFile(file);
  TImageDataPtr record = Load(file);
  record->SetValue(T::IptcCity, Variant(QStringLiteral("New")));
  TExifToolStayOpen exifTool(QStringLiteral("exiftool"));
  TImageDataLogItems log;
  TImageDataSaveArgs args = Args(*record, log, exifTool);
  args.AdditionalCommandsBefore = "-wm cg";
  EXPECT_FALSE(record->Save(args)) << Report(log);
  ASSERT_EQ(log.GetCount(), 1) << Report(log);
  EXPECT_TRUE(log.GetItem(0)->IsError());
  EXPECT_TRUE(log.GetItem(0)->Message().contains(
      QStringLiteral("Error: ExifTool wrote none of the changes into \"%1\" and reported it unchanged").arg(file)))
      << Report(log);
  EXPECT_TRUE(ReadFile(file) == before);
  EXPECT_TRUE(record->GetItemChanged(T::IptcCity));

  // Without the extra arguments the change goes in.
  TImageDataLogItems again;
  EXPECT_TRUE(record->Save(Args(*record, again, exifTool))) << Report(again);
  EXPECT_EQ(Tag(test::ExifToolTags(file, {"-j", "-G1"}), "IPTC:City"), "New");
}

// A change that none of the files takes under their write options is not saved: no XMP is made in a file
// that holds none while "Don't Create Internal XMP Data if it Doesn't Exist Already" is on (a CR3 and a
// HEIC take no IPTC), and a sidecar has no place for an IPTC field. Nothing is written, the record keeps its change, and the save says
// which changes and why; with the option off the same change goes in.
TEST_F(SaveFaultsTest, AChangeNoFileTakesIsNotSaved) {
  const auto made = [this](const QString &name) {
    const QString file = folder.Path(name);
    if (name.endsWith(QLatin1String(".CR3"))) {
      test::Cr3Parts parts = test::CameraCr3Parts();
      parts.Xmp = QByteArray();
      EXPECT_TRUE(test::WriteCr3(file, parts));
      return file;
    }
    if (!name.endsWith(QLatin1String(".heic"))) return MakeImage(file);
    QImage picture(32, 24, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    EXPECT_TRUE(picture.save(file + ".png", "PNG"));
    EXPECT_EQ(RunAndCapture(QStringLiteral("heif-enc"), {QStringLiteral("-o"), file, file + ".png"}, 60000).ExitCode, 0u);
    return file;
  };
  const QString xmpOption = QStringLiteral("\"Don't Create Internal XMP Data if it Doesn't Exist Already\" is on");
  struct Case {
    const char *name;
    T field;
    QString value;
    TFileFormatOption option;  // turned on for the file's type
    bool xmpWithheld;  // the message names the XMP option
  };
  const Case cases[] = {
      {"IMG_1.CR3", T::IptcKeywords, QStringLiteral("one\ntwo"), TFileFormatOption::UpdateXMPWhenExistsOnly, true},
      {"headline.heic", T::IptcHeadline, QStringLiteral("Head"), TFileFormatOption::UpdateXMPWhenExistsOnly, true},
      {"label.jpg", T::ColorLabel, QStringLiteral("Red"), TFileFormatOption::UpdateXMPWhenExistsOnly, true},
      {"program.jpg", T::IptcSoftware, QStringLiteral("Tool"), TFileFormatOption::UseSidecarFile, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const QString file = made(QString::fromLatin1(c.name));
    TFileFormatOptions *options = nullptr;
    for (int i = 0; i < settings->FileFormatOptionsCount() && !options; ++i) {
      if (settings->GetFileFormatOptions(i)->MatchesFile(file)) options = settings->GetFileFormatOptions(i);
    }
    ASSERT_NE(options, nullptr);
    options->SetOption(TFileFormatOption::UseSidecarFile, false);
    options->SetOption(TFileFormatOption::UpdateXMPWhenExistsOnly, false);
    options->SetOption(c.option, true);
    const QByteArray before = ReadFile(file);
    TImageDataPtr record = Load(file);
    ASSERT_FALSE(record->FHasEmbeddedXmp);
    record->SetValue(c.field, Variant(c.value));
    TExifToolStayOpen exifTool(QStringLiteral("exiftool"));
    TImageDataLogItems log;
    EXPECT_FALSE(record->Save(Args(*record, log, exifTool))) << Report(log);
    EXPECT_TRUE(record->FLastSaveError);
    ASSERT_EQ(log.GetCount(), 1) << Report(log);
    const QString message = log.GetItem(0)->Message();
    EXPECT_TRUE(log.GetItem(0)->IsError());
    EXPECT_TRUE(message.startsWith(QStringLiteral("Error: nothing was written into \"%1\"").arg(file))) << Report(log);
    EXPECT_TRUE(message.contains(GetImageDataItemCaption(c.field, true))) << Report(log);
    EXPECT_EQ(message.contains(xmpOption), c.xmpWithheld) << Report(log);
    EXPECT_TRUE(ReadFile(file) == before);
    EXPECT_FALSE(QFileInfo::exists(TImageData::SidecarFileName(file)));
    EXPECT_TRUE(record->GetItemChanged(c.field));

    // Allowed where the change has a place, it goes in.
    options->SetOption(c.option, false);
    TImageDataLogItems again;
    EXPECT_TRUE(record->Save(Args(*record, again, exifTool))) << Report(again);
    EXPECT_EQ(VariantText(Load(file)->GetValue(c.field)), c.value);
  }
}

// A save that finds a place for some changes only writes those and is saved with a warning in the result
// of its run, which names the others and the option; the copy tells which fields it left out.
TEST_F(SaveFaultsTest, ASaveThatWritesPartOfTheChangesWarnsAndNamesTheRest) {
  const QString file = MakeImage(folder.Path("part.jpg"));
  for (int i = 0; i < settings->FileFormatOptionsCount(); ++i) {
    if (settings->GetFileFormatOptions(i)->MatchesFile(file))
      settings->GetFileFormatOptions(i)->SetOption(TFileFormatOption::UpdateXMPWhenExistsOnly, true);
  }
  TImageDataPtr record = Load(file);
  ASSERT_FALSE(record->FHasEmbeddedXmp);
  record->SetValue(T::IptcKeywords, Variant(QStringLiteral("one\ntwo")));
  record->SetValue(T::ColorLabel, Variant(QStringLiteral("Red")));
  TExifToolStayOpen exifTool(QStringLiteral("exiftool"));
  TImageDataLogItems log;
  EXPECT_TRUE(record->Save(Args(*record, log, exifTool))) << Report(log);
  EXPECT_TRUE(record->FLastSaveWarning);
  EXPECT_EQ(record->FUnwrittenFields, ItemTypeBit(T::ColorLabel));
  ASSERT_EQ(log.GetCount(), 1) << Report(log);
  const TImageDataLogItem &result = *log.GetItem(0);
  EXPECT_TRUE(result.IsWarning() && !result.IsError()) << Report(log);
  EXPECT_TRUE(result.Message().contains(
      QStringLiteral("Warning: not every change was written into \"%1\"").arg(file) + QStringLiteral(": the write options of its file type give no place to the changes of ") +
      GetImageDataItemCaption(T::ColorLabel, true)))
      << Report(log);
  EXPECT_TRUE(result.Message().contains(QStringLiteral("\"Don't Create Internal XMP Data if it Doesn't Exist Already\" is on")));
  const TImageDataPtr saved = Load(file);
  EXPECT_EQ(VariantText(saved->GetValue(T::IptcKeywords)), QStringLiteral("one\ntwo"));
  EXPECT_TRUE(VariantText(saved->GetValue(T::ColorLabel)).isEmpty());
  EXPECT_FALSE(saved->FHasEmbeddedXmp);
}

// A save killed between making the file's kept state and giving it its own name left it under the name
// of its process: a whole copy of the photo as it was before. The next save of the photo removes it once
// that process is gone; one of a process that runs stays, as do names that are no such copy.
TEST_F(SaveFaultsTest, ACopyAKilledSaveLeftUnderItsProcessNameGoesWithTheNextSave) {
  const QString file = MakeImage(folder.Path("shared.jpg"));
  const QString kept = SaveRollbackFileName(file);
  qint64 dead = ReadFile(QStringLiteral("/proc/sys/kernel/pid_max")).trimmed().toLongLong() - 1;
  while (dead > 1 && ProcessIsAlive(dead)) --dead;
  ASSERT_GT(dead, 1);
  struct Case {
    QString name;
    bool removed;
  };
  const Case cases[] = {
      {kept + QStringLiteral(".%1").arg(dead), true},
      {kept + QStringLiteral(".%1").arg(::getppid()), false},
      {kept + QStringLiteral(".old"), false},
      {SaveRollbackFileName(folder.Path("other.jpg")) + QStringLiteral(".%1").arg(dead), false},
  };
  for (const Case &c : cases) ASSERT_TRUE(QFile::copy(file, c.name)) << c.name.toStdString();
  TImageDataPtr record = Load(file);
  record->SetValue(T::IptcCity, Variant(QStringLiteral("Lima")));
  TExifToolStayOpen exifTool(QStringLiteral("exiftool"));
  TImageDataLogItems log;
  EXPECT_TRUE(record->Save(Args(*record, log, exifTool))) << Report(log);
  for (const Case &c : cases) EXPECT_EQ(QFileInfo::exists(c.name), !c.removed) << c.name.toStdString();
  EXPECT_FALSE(QFileInfo::exists(kept));
}

// How a save of City=Lima through "qvinfo set" went on a copy of a fixture, and whether the copy was
// left byte for byte as it was.
struct FailedWriteRun {
  TRunResult Run;
  bool Unchanged = false;
};

// ExifTool cannot write its new copy of the file: on a full disk the save says that the disk of the
// folder is full and that the file is as it was, which it is; a write that fails on a disk with room
// (here at a limit of the size of a file) claims no full disk. The full disk is a small file system
// mounted in namespaces of a child of its own, where the system lets a user make them.
TEST_F(SaveFaultsTest, AFailedWriteSaysTheDiskIsFullOnlyWhenItIs) {
  const TRunResult probe = RunAndCapture(QStringLiteral("unshare"), {"-Urm", "true"}, test::kChildWaitMs);
  const bool namespaces = probe.Exited() && probe.ExitCode == 0;
  struct Case {
    const char *name;
    bool full;
    bool needsNamespaces;
    std::function<FailedWriteRun(const QString &folderOfCase)> save;
  };
  const Case cases[] = {
      {"full disk", true, true,
       [](const QString &where) {
         const QString mount = where + "/full disk";
         QDir().mkpath(mount);
         const QString fixture = QStringLiteral(QUORVEL_SHARED_DIR "/fixtures/images/IPTC.jpg");
         // The file fits; the filler takes the rest of the room.
         const QString script = QStringLiteral(
             "mount -t tmpfs -o size=64k tmpfs \"$1\" || exit 3\n"
             "cp \"$2\" \"$1/photo.jpg\" && chmod u+w \"$1/photo.jpg\" || exit 3\n"
             "cat /dev/zero > \"$1/fill\" 2>/dev/null\n"
             "\"$3\" set --data-folder \"$4\" \"$1/photo.jpg\" City=Lima\n"
             "cmp -s \"$2\" \"$1/photo.jpg\" && echo same-bytes\n"
             "exit 0\n");
         FailedWriteRun run;
         run.Run = RunAndCapture(QStringLiteral("unshare"),
                                 {"-Urm", "sh", "-c", script, "sh", mount, fixture, kQvinfo, where + "/data"},
                                 test::kChildWaitMs);
         run.Unchanged = run.Run.Output.contains("\nsame-bytes\n");
         return run;
       }},
      {"write limit on a disk with room", false, false,
       [this](const QString &where) {
         // Larger than the limit, which the queue file stays well below.
         const QString file = Fixture("more/phone_no_xmp.jpg", QFileInfo(where).fileName() + " photo.jpg");
         const QByteArray before = ReadFile(file);
         FailedWriteRun run;
         run.Run = test::RunWithFileSizeLimit(kQvinfo, {"set", "--data-folder", where + "/data", file, "City=Lima"},
                                              1024 * 1024);
         run.Unchanged = ReadFile(file) == before;
         return run;
       }},
  };
  bool skipped = false;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    if (c.needsNamespaces && !namespaces) {
      skipped = true;
      continue;
    }
    const QString where = folder.Path(QStringLiteral("failed write %1").arg(&c - cases));
    QDir().mkpath(where);
    const FailedWriteRun run = c.save(where);
    ASSERT_NE(run.Run.ExitCode, 3u) << "the full disk could not be made: " << run.Run.Errors.toStdString();
    const std::string output = run.Run.Output.toStdString() + run.Run.Errors.toStdString();
    EXPECT_TRUE(run.Unchanged) << output;
    const std::vector<QJsonObject> lines = LogLines(run.Run.Output);
    ASSERT_EQ(lines.size(), 1u) << output;
    EXPECT_TRUE(lines[0].value("error").toBool()) << output;
    const QString message = lines[0].value("message").toString();
    EXPECT_EQ(message.contains(QStringLiteral("is full")), c.full) << output;
    EXPECT_EQ(message.contains(QStringLiteral("the file is as it was before the save")), c.full) << output;
    // ExifTool's own words stay below.
    EXPECT_TRUE(message.contains(QStringLiteral("Error writing output file"))) << output;
  }
  if (skipped) GTEST_SKIP() << "this system lets no user mount a file system in namespaces of their own: no full disk";
}

}  // namespace
// A raw whose save fails after its new XMP sidecar was written (the fixture's raw has an IFD0 that
// ExifTool refuses to rewrite): the sidecar goes again, and the raw's error, after the sidecar's lines
// that had it as saved, says so, not that it was put back; ExifTool's error is said once, though both
// commands of the run reported it; the record keeps its change unsaved.
TEST_F(SaveFaultsTest, AFailedSaveOfARawRemovesItsNewSidecarAndSaysSo) {
  const QString file = Fixture("images/Nikon.nef", QStringLiteral("a raw.nef"));
  const QString sidecar = folder.Path(QStringLiteral("a raw.xmp"));
  TImageDataPtr record = Load(file);
  record->SetValue(T::IptcCity, Variant(QStringLiteral("Lima")));
  TExifToolStayOpen exifTool(QStringLiteral("exiftool"));
  TImageDataLogItems log;
  ASSERT_FALSE(record->Save(Args(*record, log, exifTool))) << Report(log);
  EXPECT_FALSE(QFileInfo::exists(sidecar)) << Report(log);
  const TImageDataLogItem *raw = log.FindByFileName(file);
  ASSERT_TRUE(raw != nullptr && raw->IsError()) << Report(log);
  EXPECT_TRUE(raw->Message().contains(QStringLiteral("The failed save was undone: nothing of it was written\n"
                                                     "Removed again what the failed save had made: \"%1\"")
                                          .arg(sidecar)))
      << Report(log);
  EXPECT_FALSE(raw->Message().contains(QLatin1String("Left as before"))) << Report(log);
  // The steps that went through before the failure were undone with it, and say so.
  for (int i = 0; i < log.GetCount(); ++i) {
    const TImageDataLogItem &item = *log.GetItem(i);
    if (&item == raw) continue;
    EXPECT_TRUE(item.IsUndone()) << Report(log);
    EXPECT_TRUE(item.GetReportText().startsWith("Undone (")) << Report(log);
  }
  QStringList lines = raw->Message().split(u'\n');
  EXPECT_EQ(lines.removeDuplicates(), 0) << Report(log);
  EXPECT_TRUE(record->GetItemChanged(T::IptcCity));
}

}  // namespace quorvel
