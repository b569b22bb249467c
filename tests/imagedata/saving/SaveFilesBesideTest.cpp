// Saves beside files others left in the folder, with the real ExifTool: a FIFO or a link to a file
// elsewhere where the sidecar or the companion would be, a FIFO where a save keeps a file's state, a
// sidecar too large to be read and one whose list was read in part. Nothing hangs, nothing outside the
// folder is read or written, and the save says why it left a file alone.
#include "../../support/ChildRun.h"
#include "../../support/Fifos.h"
#include "SaveFixture.h"

#include "common/files/Process.h"
#include "imagedata/formats/FileFormat.h"
#include "imagedata/record/ImageData.h"
#include "imagedata/record/XmpFileRead.h"
#include "imagedata/record/XmpPacket.h"
#include "imagedata/saving/ExifToolStayOpen.h"
#include "imagedata/saving/SaveLog.h"
#include "imagedata/saving/SaveRollback.h"
#include "support/ReadFile.h"
#include "support/WriteFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include <functional>
#include <unistd.h>

namespace quorvel {
namespace files_beside {
namespace {

using T = TImageDataItemType;
using test::ReadFile;
using test::Report;

const QString kQvinfo = QStringLiteral(QUORVEL_BIN_DIR "/qvinfo");

QString MakeImage(const QString &path) {
  QImage picture(32, 24, QImage::Format_RGB32);
  picture.fill(Qt::darkCyan);
  EXPECT_TRUE(picture.save(path, "JPEG")) << path.toStdString();
  return path;
}

QByteArray Packet(const QByteArray &properties) {
  return "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>"
         "<rdf:Description rdf:about='' xmlns:dc='http://purl.org/dc/elements/1.1/' "
         "xmlns:photoshop='http://ns.adobe.com/photoshop/1.0/'>" +
         properties + "</rdf:Description></rdf:RDF></x:xmpmeta>";
}

// What an entry of the folder is: its bytes, or where it links to, or that it is a FIFO.
QByteArray Entry(const QString &path) {
  if (test::IsFifo(path)) return "fifo";
  const QFileInfo info(path);
  if (info.isSymLink()) return "link to " + info.symLinkTarget().toUtf8();
  return ReadFile(path, "missing");
}

class SaveFilesBesideTest : public test::SaveFixture {
 protected:
  void SetUp() override {
    SaveFixture::SetUp();
    QDir().mkpath(folder.Path("photos"));
    photo = MakeImage(folder.Path("photos/g.jpg"));
    sidecar = folder.Path("photos/g.xmp");
  }

  void UseSidecars(bool on) { Options(TFileFormatGroupType::Jpeg).SetOption(TFileFormatOption::UseSidecarFile, on); }

  // Saves City=Lima into the photo, with a bounded wait that lets go of the FIFOs should the save wait
  // on one; the log of the save.
  void SaveCity(const QString &file, const QStringList &fifos, bool &saved, TImageDataLogItems &log) {
    TImageDataPtr record = Load(file);
    record->SetValue(T::IptcCity, Variant(QStringLiteral("Lima")));
    const std::unique_ptr<TFileFormatOptions> options = settings->FindFileFormatOptions(file);
    ASSERT_TRUE(test::ReturnsWithin([&] { saved = record->Save(settings->SaveArgs(options.get(), &log)); }, fifos))
        << "the save waited on a FIFO";
  }

  QString City(const QString &file) { return test::ExifToolTag(file, QStringLiteral("City")).OrEndTest().Text(); }

  QString photo;
  QString sidecar;
};

// What stands where the sidecar would be but is no file of the folder is left alone: with the photo's
// own data written into the photo, the save says so beside its result; when the sidecar is where the
// values go, nothing is saved and the save says why.
TEST_F(SaveFilesBesideTest, WhatIsNoSidecarIsLeftAloneAndTheSaveSaysWhy) {
  ASSERT_TRUE(test::WriteFile(folder.Path("elsewhere/victim.xmp"), Packet("<photoshop:City>Victim</photoshop:City>")));
  const QString victim = folder.Path("elsewhere/victim.xmp");
  struct Case {
    const char *name;
    std::function<bool()> make;
    const char *reason;
  };
  const Case cases[] = {
      {"a FIFO", [&] { return test::MakeFifo(sidecar); }, "is a FIFO (a named pipe), not a regular file"},
      {"a link to a file elsewhere", [&] { return QFile::link("../elsewhere/victim.xmp", sidecar); },
       "a file outside its folder"},
      {"a link to nothing", [&] { return QFile::link("../elsewhere/gone.xmp", sidecar); }, "which is not there"},
  };
  for (const bool sidecarMode : {false, true}) {
    for (const Case &c : cases) {
      SCOPED_TRACE(std::string(c.name) + (sidecarMode ? ", sidecar mode" : ", into the photo"));
      UseSidecars(sidecarMode);
      QFile::remove(photo);
      MakeImage(photo);
      QFile::remove(sidecar);
      ASSERT_TRUE(c.make());
      const QByteArray sidecarBefore = Entry(sidecar);
      const QByteArray victimBefore = ReadFile(victim);
      const QByteArray photoBefore = ReadFile(photo);
      bool saved = false;
      TImageDataLogItems log;
      SaveCity(photo, {sidecar}, saved, log);
      EXPECT_EQ(saved, !sidecarMode) << Report(log);
      const TImageDataLogItem *item = log.FindByFileName(sidecar);
      ASSERT_NE(item, nullptr) << Report(log);
      EXPECT_TRUE(item->Message().contains(QLatin1String(c.reason))) << Report(log);
      if (sidecarMode) {
        EXPECT_TRUE(item->IsError()) << Report(log);
        EXPECT_TRUE(item->Message().endsWith(QLatin1String("no sidecar is written there, and nothing was saved")))
            << Report(log);
        EXPECT_EQ(ReadFile(photo), photoBefore);
      } else {
        EXPECT_TRUE(item->IsWarning() && !item->IsError()) << Report(log);
        EXPECT_EQ(City(photo), QStringLiteral("Lima"));
      }
      // The report opens for it, as for an error.
      EXPECT_EQ(log.GetLeftAloneCount(), sidecarMode ? 0 : 1) << Report(log);
      EXPECT_EQ(Entry(sidecar), sidecarBefore);
      EXPECT_EQ(ReadFile(victim), victimBefore);
      EXPECT_EQ(QDir(folder.Path("photos")).entryList({".g.*", "g.xmp_*"}, QDir::AllEntries | QDir::Hidden | QDir::System),
                QStringList());
      EXPECT_EQ(QDir(folder.Path("elsewhere")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                QStringList{"victim.xmp"});
    }
  }
}

// A FIFO where the companion of a raw would be made: the save makes none, and says why.
TEST_F(SaveFilesBesideTest, AFifoWhereTheCompanionWouldBeMadeStopsTheSave) {
  const QString crw = Fixture("images/CanonRaw.crw", QStringLiteral("photos/IMG_1.crw"));
  const QString thm = folder.Path("photos/IMG_1.thm");
  ASSERT_TRUE(test::MakeFifo(thm));
  const QByteArray before = ReadFile(crw);
  bool saved = true;
  TImageDataLogItems log;
  SaveCity(crw, {thm}, saved, log);
  EXPECT_FALSE(saved);
  const TImageDataLogItem *item = log.FindByFileName(thm);
  ASSERT_NE(item, nullptr) << Report(log);
  EXPECT_TRUE(item->IsError()) << Report(log);
  EXPECT_EQ(item->Message(), QStringLiteral("Error: \"%1\" is a FIFO (a named pipe), not a regular file: no companion "
                                            "is made there, and nothing was saved")
                                 .arg(thm));
  EXPECT_TRUE(test::IsFifo(thm));
  EXPECT_EQ(ReadFile(crw), before);
}

// A FIFO under the name where a save keeps a file's state (as a save that went through a FIFO left
// it) is no state a save kept: the next save neither waits on it nor takes it back, and it goes.
TEST_F(SaveFilesBesideTest, AFifoWhereASaveKeepsItsStateGoesWithTheNextSave) {
  qint64 dead = ReadFile(QStringLiteral("/proc/sys/kernel/pid_max")).trimmed().toLongLong() - 1;
  while (dead > 1 && ProcessIsAlive(dead)) --dead;
  const QString kept = SaveRollbackFileName(photo);
  for (const QString &leftover : {kept, kept + QStringLiteral(".%1").arg(dead)}) {
    SCOPED_TRACE(leftover.toStdString());
    ASSERT_TRUE(test::MakeFifo(leftover));
    bool saved = false;
    TImageDataLogItems log;
    SaveCity(photo, {leftover}, saved, log);
    EXPECT_TRUE(saved) << Report(log);
    EXPECT_FALSE(QFileInfo::exists(leftover) || QFileInfo(leftover).isSymLink() || test::IsFifo(leftover));
    EXPECT_EQ(City(photo), QStringLiteral("Lima"));
  }
}

// A FIFO named like a photo is not saved into, and the save says why.
TEST_F(SaveFilesBesideTest, AFifoNamedLikeAPhotoIsNotSavedInto) {
  const QString fifo = folder.Path("photos/h.jpg");
  ASSERT_TRUE(test::MakeFifo(fifo));
  bool saved = true;
  TImageDataLogItems log;
  SaveCity(fifo, {fifo}, saved, log);
  EXPECT_FALSE(saved);
  const TImageDataLogItem *item = log.FindByFileName(fifo);
  ASSERT_NE(item, nullptr) << Report(log);
  EXPECT_EQ(item->Message(),
            QStringLiteral("Error: \"%1\" is not a regular file: the save neither reads nor writes it").arg(fifo));
  EXPECT_TRUE(test::IsFifo(fifo));
  EXPECT_EQ(QDir(folder.Path("photos")).entryList({".h.*"}, QDir::AllEntries | QDir::Hidden | QDir::System), QStringList());
}

// The save through "qvinfo set" beside a FIFO sidecar ends, and the next one too.
TEST_F(SaveFilesBesideTest, QvinfoSavesBesideAFifoSidecarAndEnds) {
  ASSERT_TRUE(test::MakeFifo(sidecar));
  for (const char *city : {"Lima", "Quito"}) {
    const test::TChildRun run = test::RunChild(
        kQvinfo, {"set", "--data-folder", folder.Path("qvinfo data"), photo, QStringLiteral("City=%1").arg(city)});
    ASSERT_TRUE(run.Result.Exited()) << run.Failure();
    EXPECT_EQ(City(photo), QString::fromLatin1(city)) << run.Output().toStdString() << run.Result.Errors.toStdString();
    EXPECT_TRUE(run.Output().contains("is a FIFO (a named pipe), not a regular file")) << run.Output().toStdString();
  }
  EXPECT_TRUE(test::IsFifo(sidecar));
}

// A sidecar too large to be read is not written: the values it holds were never read.
TEST_F(SaveFilesBesideTest, ASidecarTooLargeToBeReadIsNotWritten) {
  const QByteArray xmp = Packet("<photoshop:City>Large</photoshop:City>");
  ASSERT_TRUE(test::WriteFile(sidecar, xmp + QByteArray(kMaxXmpFileBytes + 1 - xmp.size(), ' ')));
  const QByteArray before = ReadFile(sidecar);
  const QByteArray photoBefore = ReadFile(photo);
  bool saved = true;
  TImageDataLogItems log;
  SaveCity(photo, {}, saved, log);
  EXPECT_FALSE(saved);
  const TImageDataLogItem *item = log.FindByFileName(sidecar);
  ASSERT_NE(item, nullptr) << Report(log);
  EXPECT_EQ(item->Message(), QStringLiteral("Error: the sidecar \"%1\" is larger than 8 MB and was not read: nothing "
                                            "is written into it, and nothing was saved")
                                 .arg(sidecar));
  EXPECT_TRUE(ReadFile(sidecar) == before);
  EXPECT_TRUE(ReadFile(photo) == photoBefore);
}

// A save that would make the sidecar larger than a read takes is not kept: the photo and its sidecar
// stay as they were, and the save says why. One that keeps it within the bound goes through.
TEST_F(SaveFilesBesideTest, ASaveThatWouldGrowTheSidecarPastTheReadBoundIsUndone) {
  // A sidecar a few kilobytes short of the bound, as a raw developer's long history of edits makes one.
  const QByteArray xmp = Packet("<photoshop:Instructions>" + QByteArray(kMaxXmpFileBytes - 4096, 'i') +
                          "</photoshop:Instructions>");
  struct Case {
    int captionLength;
    bool saved;
  };
  for (const Case c : {Case{10, true}, Case{8000, false}}) {
    SCOPED_TRACE(c.captionLength);
    QFile::remove(photo);
    MakeImage(photo);
    QFile::remove(sidecar);
    ASSERT_TRUE(test::WriteFile(sidecar, xmp));
    const QByteArray photoBefore = ReadFile(photo);
    const auto Entries = [this] {
      return QDir(folder.Path("photos")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    };
    const QStringList entriesBefore = Entries();
    TImageDataPtr record = Load(photo);
    ASSERT_TRUE(record->FHasSidecar);
    record->SetValue(T::IptcCaption, Variant(QString(c.captionLength, u'c')));
    TImageDataLogItems log;
    const std::unique_ptr<TFileFormatOptions> options = settings->FindFileFormatOptions(photo);
    EXPECT_EQ(record->Save(settings->SaveArgs(options.get(), &log)), c.saved) << Report(log);
    EXPECT_LE(QFileInfo(sidecar).size(), kMaxXmpFileBytes);
    if (c.saved) {
      EXPECT_EQ(VariantText(Load(photo)->GetValue(T::IptcCaption)), QString(c.captionLength, u'c'));
      continue;
    }
    const TImageDataLogItem *item = log.FindByFileName(sidecar);
    ASSERT_NE(item, nullptr) << Report(log);
    EXPECT_TRUE(item->IsError()) << Report(log);
    EXPECT_TRUE(item->Message().startsWith(
        QStringLiteral("Error: the sidecar \"%1\" would have grown larger than 8 MB, more than a read takes of a "
                       "sidecar, and the next read would leave it out: the save is not kept")
            .arg(sidecar)))
        << Report(log);
    EXPECT_TRUE(item->Message().contains(QStringLiteral("The failed save was undone"))) << Report(log);
    EXPECT_TRUE(ReadFile(sidecar) == xmp);
    EXPECT_TRUE(ReadFile(photo) == photoBefore);
    EXPECT_EQ(Entries(), entriesBefore);
    EXPECT_TRUE(record->HasChanges());
  }
}

// A list read in part is never written back as the whole list: an entry added or removed is saved and
// the entries past the bound stay; a list set anew is not saved, and the save says why.
TEST_F(SaveFilesBesideTest, AListReadInPartIsNotWrittenBackShorter) {
  const int entries = int(kMaxXmpListEntries) + 2;
  QByteArray items;
  for (int i = 1; i <= entries; ++i) items += "<rdf:li>k" + QByteArray::number(i) + "</rdf:li>";
  struct Case {
    const char *name;
    std::function<QString(const QString &read)> change;
    bool saved;
    int entriesAfter;
  };
  const Case cases[] = {
      {"one added", [](const QString &read) { return read + QStringLiteral("\nnew"); }, true, entries + 1},
      {"one removed", [](const QString &read) { return QString(read).replace(QStringLiteral("\nk5\n"), QStringLiteral("\n")); },
       true, entries - 1},
      {"set anew", [](const QString &) { return QStringLiteral("one"); }, false, entries},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    QFile::remove(photo);
    MakeImage(photo);
    ASSERT_TRUE(test::WriteFile(sidecar, Packet("<dc:subject><rdf:Bag>" + items + "</rdf:Bag></dc:subject>")));
    const QByteArray before = ReadFile(sidecar);
    TImageDataPtr record = Load(photo);
    ASSERT_EQ(record->FListsReadInPart, ItemTypeBit(T::IptcKeywords));
    record->SetValue(T::IptcKeywords, Variant(c.change(VariantText(record->GetValue(T::IptcKeywords)))));
    const std::string failure = Save(*record);
    EXPECT_EQ(failure.empty(), c.saved) << failure;
    // ExifTool extracts more than 1000 entries only when told to ignore minor errors.
    const QJsonObject tags = test::ExifToolTags(sidecar, {"-j", "-m", "-XMP-dc:Subject"});
    EXPECT_EQ(tags.value("Subject").toArray().size(), c.entriesAfter);
    if (!c.saved) {
      EXPECT_TRUE(ReadFile(sidecar) == before);
      EXPECT_NE(failure.find(QStringLiteral("the XMP data of \"%1\" hold more entries of ").arg(photo).toStdString()),
                std::string::npos)
          << failure;
      EXPECT_NE(failure.find("than are read (10000 a list): written as a whole, the list would lose the others, so "
                             "nothing was saved"),
                std::string::npos)
          << failure;
    }
  }
}

}  // namespace
}  // namespace files_beside
}  // namespace quorvel
