// Which file beside a photo a read takes for its sidecar, and what a sidecar may cost: a link to a file
// elsewhere and a FIFO are no sidecar, a file too large is not read, a list too long keeps its first
// entries, a packet too deep or too large is left out; each with a line in the log that says so.
#include "../../support/Fifos.h"
#include "../../support/RecordTestSupport.h"

#include "common/files/Logger.h"
#include "imagedata/record/ImageData.h"
#include "imagedata/record/ImageDataXmp.h"
#include "imagedata/record/XmpFileRead.h"
#include "imagedata/record/XmpPacket.h"
#include "support/ReadFile.h"
#include "support/WriteFile.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace quorvel {
namespace sidecar_read {
namespace {

using T = TImageDataItemType;

// An XMP packet with the given properties inside its description.
QByteArray Packet(const QByteArray &properties) {
  return "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>"
         "<rdf:Description xmlns:dc='http://purl.org/dc/elements/1.1/' "
         "xmlns:photoshop='http://ns.adobe.com/photoshop/1.0/'>" +
         properties + "</rdf:Description></rdf:RDF></x:xmpmeta>";
}

QByteArray City(const QByteArray &city) { return Packet("<photoshop:City>" + city + "</photoshop:City>"); }

// A list property of that many entries "k1", "k2", ...
QByteArray List(const QByteArray &property, const QByteArray &container, int entries) {
  QByteArray items;
  for (int i = 1; i <= entries; ++i) items += "<rdf:li>k" + QByteArray::number(i) + "</rdf:li>";
  return "<" + property + "><rdf:" + container + ">" + items + "</rdf:" + container + "></" + property + ">";
}

QString MakePhoto(const QString &path) {
  QImage picture(8, 8, QImage::Format_RGB32);
  picture.fill(Qt::gray);
  EXPECT_TRUE(picture.save(path, "JPEG")) << path.toStdString();
  return path;
}

// The record of the photo, read with the log's error lines going to logFile.
std::shared_ptr<TImageData> ReadLogged(const QString &photo, const QString &logFile) {
  TQelLogger logger(logFile);
  logger.SetEnabled(lcError, loFile, true);
  logger.SetActive(true);
  GLogger = &logger;
  std::shared_ptr<TImageData> record = test::ReadRecord(photo);
  GLogger = nullptr;
  return record;
}

QString Text(TImageData &record, T field) { return VariantText(record.GetValue(field)); }

class SidecarRead : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    QDir(dir.path()).mkpath(QStringLiteral("photos"));
    photo = MakePhoto(dir.filePath(QStringLiteral("photos/a.jpg")));
    sidecar = dir.filePath(QStringLiteral("photos/a.xmp"));
  }

  std::shared_ptr<TImageData> Read() { return ReadLogged(photo, log()); }
  QString log() const { return dir.filePath(QStringLiteral("log.txt")); }
  QString Logged() const { return QString::fromUtf8(test::ReadFile(log())); }

  QTemporaryDir dir;
  QString photo;
  QString sidecar;
};

// A link to a file outside the photo's folder brings in nothing of it; one to a file of the folder is
// the sidecar, as it was.
TEST_F(SidecarRead, OnlyALinkWithinThePhotosFolderIsRead) {
  ASSERT_TRUE(test::WriteFile(dir.filePath("elsewhere/victim.xmp"), City("Victim")));
  ASSERT_TRUE(test::WriteFile(dir.filePath("photos/shared.xmp"), City("Shared")));
  struct Case {
    QString target;
    QString city;
  };
  const Case cases[] = {{QStringLiteral("../elsewhere/victim.xmp"), QString()},
                        {dir.filePath("elsewhere/victim.xmp"), QString()},
                        {QStringLiteral("shared.xmp"), QStringLiteral("Shared")}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.target.toStdString());
    QFile::remove(sidecar);
    QFile::remove(log());
    ASSERT_TRUE(QFile::link(c.target, sidecar));
    const std::shared_ptr<TImageData> record = Read();
    EXPECT_EQ(Text(*record, T::IptcCity), c.city);
    EXPECT_EQ(record->FHasSidecar, !c.city.isEmpty());
    EXPECT_EQ(Logged().contains(QStringLiteral("\"%1\" is a link to \"%2\", a file outside its folder: it is not read "
                                               "as a sidecar")
                                    .arg(sidecar, dir.filePath("elsewhere/victim.xmp"))),
              c.city.isEmpty())
        << Logged().toStdString();
  }
}

TEST_F(SidecarRead, AFifoIsNoSidecarAndIsNeverOpened) {
  ASSERT_TRUE(test::MakeFifo(sidecar));
  std::shared_ptr<TImageData> record;
  ASSERT_TRUE(test::ReturnsWithin([&] { record = Read(); }, {sidecar}));
  EXPECT_FALSE(record->FHasSidecar);
  EXPECT_TRUE(Logged().contains(QStringLiteral("\"%1\" is a FIFO (a named pipe), not a regular file: it is not read as "
                                               "a sidecar")
                                    .arg(sidecar)))
      << Logged().toStdString();
  // A data template that is a FIFO is not waited on either.
  const std::shared_ptr<TImageData> templ = TImageData::CreateEmpty(QString());
  EXPECT_TRUE(test::ReturnsWithin([&] { templ->LoadFromXmpFile(sidecar); }, {sidecar}));
}

// A sidecar up to the bound is read; one a byte larger is not, and the log says so.
TEST_F(SidecarRead, ASidecarLargerThanTheBoundIsNotRead) {
  for (const qint64 size : {kMaxXmpFileBytes, kMaxXmpFileBytes + 1}) {
    SCOPED_TRACE(size);
    QFile::remove(log());
    const QByteArray xmp = City("Large");
    ASSERT_TRUE(test::WriteFile(sidecar, xmp + QByteArray(size - xmp.size(), ' ')));
    const std::shared_ptr<TImageData> record = Read();
    const bool read = size <= kMaxXmpFileBytes;
    EXPECT_EQ(Text(*record, T::IptcCity), read ? QStringLiteral("Large") : QString());
    EXPECT_EQ(Logged().contains(QStringLiteral("\"%1\" is larger than 8 MB, more than XMP data beside a photo hold: it "
                                               "is not read")
                                    .arg(sidecar)),
              !read)
        << Logged().toStdString();
  }
}

// A list of more entries than the bound keeps its first ones; the record knows that the field was read
// only in part, and the log names the list.
TEST_F(SidecarRead, AListLongerThanTheBoundKeepsItsFirstEntries) {
  struct Case {
    QByteArray property;
    QByteArray container;
    T field;
  };
  const Case cases[] = {{"dc:subject", "Bag", T::IptcKeywords},
                        {"photoshop:SupplementalCategories", "Bag", T::IptcSuppCategories}};
  const int entries = int(kMaxXmpListEntries) + 2;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.property.toStdString());
    QFile::remove(log());
    ASSERT_TRUE(test::WriteFile(sidecar, Packet(List(c.property, c.container, entries) + "<photoshop:City>Kept</photoshop:City>")));
    const std::shared_ptr<TImageData> record = Read();
    const QStringList read = Text(*record, c.field).split(u'\n');
    EXPECT_EQ(read.size(), qsizetype(kMaxXmpListEntries));
    EXPECT_TRUE(read.contains(QStringLiteral("k1")));
    EXPECT_TRUE(read.contains(QStringLiteral("k%1").arg(kMaxXmpListEntries)));
    EXPECT_FALSE(read.contains(QStringLiteral("k%1").arg(kMaxXmpListEntries + 1)));
    EXPECT_EQ(Text(*record, T::IptcCity), QStringLiteral("Kept"));
    EXPECT_EQ(record->FListsReadInPart, ItemTypeBit(c.field));
    // The save queue's copy knows it; so does a record resumed from the queue's file, of every list.
    EXPECT_EQ(TImageData::CreateCopy(*record, false)->FListsReadInPart, ItemTypeBit(c.field));
    QBuffer stream;
    stream.open(QIODevice::ReadWrite);
    record->SaveToStream(stream);
    stream.seek(0);
    const std::shared_ptr<TImageData> resumed = TImageData::CreateEmpty(QString());
    resumed->LoadFromStream(stream);
    EXPECT_EQ(resumed->FListsReadInPart, XmpListFields());
    EXPECT_TRUE(Logged().contains(QStringLiteral("The XMP data of \"%1\" hold lists longer than 10000 entries; of %2 "
                                                 "(%3 entries) only the first 10000 are read")
                                      .arg(sidecar, QString::fromLatin1(c.property))
                                      .arg(entries)))
        << Logged().toStdString();
  }
  // A list within the bound is whole.
  ASSERT_TRUE(test::WriteFile(sidecar, Packet(List("dc:subject", "Bag", int(kMaxXmpListEntries)))));
  const std::shared_ptr<TImageData> record = Read();
  EXPECT_EQ(Text(*record, T::IptcKeywords).count(u'\n') + 1, qsizetype(kMaxXmpListEntries));
  EXPECT_EQ(record->FListsReadInPart, 0u);
}

// A packet of too many tags, nested too deeply, or of too many elements once its lists are cut, is left out
// with the reason.
TEST_F(SidecarRead, APacketBeyondTheBoundsIsLeftOutWithTheReason) {
  struct Case {
    const char *name;
    QByteArray packet;
    const char *reason;
  };
  const Case cases[] = {
      {"nested too deeply", Packet(QByteArray("<photoshop:City>Deep</photoshop:City>") + QByteArray("<a>").repeated(300) +
                                   QByteArray("</a>").repeated(300)),
       "Elements nested too deeply"},
      {"too many tags", Packet("<photoshop:City>Many</photoshop:City>" + QByteArray("<b/>").repeated(int(kMaxXmpTags))),
       "More than 1000000 tags"},
      {"too many elements", Packet("<photoshop:City>Many</photoshop:City>" + QByteArray("<b/>").repeated(int(kMaxXmpElements))),
       "More than 250000 elements"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    QFile::remove(log());
    ASSERT_TRUE(test::WriteFile(sidecar, c.packet));
    const std::shared_ptr<TImageData> record = Read();
    EXPECT_EQ(Text(*record, T::IptcCity), QString());
    EXPECT_TRUE(Logged().contains(
        QStringLiteral("The XMP data of \"%1\" are not read: %2").arg(sidecar, QString::fromLatin1(c.reason))))
        << Logged().toStdString();
  }
}

// What a read left out is kept with the record for the window, a sentence each that names the file; a
// read of the sidecar as it is now forgets it.
TEST_F(SidecarRead, WhatAReadLeftOutIsKeptWithTheRecord) {
  struct Case {
    const char *name;
    std::function<bool()> make;
    QString leftOut;
  };
  const int entries = int(kMaxXmpListEntries) + 1;
  const Case cases[] = {
      {"a FIFO", [&] { return test::MakeFifo(sidecar); },
       QStringLiteral("\"%1\" is a FIFO (a named pipe), not a regular file: it is not read as a sidecar").arg(sidecar)},
      {"too large",
       [&] { return test::WriteFile(sidecar, City("Large") + QByteArray(kMaxXmpFileBytes, ' ')); },
       QStringLiteral("\"%1\" is larger than 8 MB, more than XMP data beside a photo hold: it is not read").arg(sidecar)},
      {"a list cut", [&] { return test::WriteFile(sidecar, Packet(List("dc:subject", "Bag", entries))); },
       QStringLiteral("The XMP data of \"%1\" hold lists longer than 10000 entries; of dc:subject (%2 entries) only "
                      "the first 10000 are read")
           .arg(sidecar)
           .arg(entries)},
      {"nested too deeply",
       [&] { return test::WriteFile(sidecar, Packet(QByteArray("<a>").repeated(300) + QByteArray("</a>").repeated(300))); },
       QStringLiteral("The XMP data of \"%1\" are not read: Elements nested too deeply").arg(sidecar)},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    QFile::remove(sidecar);
    ASSERT_TRUE(c.make());
    const std::shared_ptr<TImageData> record = Read();
    EXPECT_EQ(record->GetReadLeftOut(), QStringList{c.leftOut});
    EXPECT_EQ(TImageData::CreateCopy(*record, false)->GetReadLeftOut(), QStringList{c.leftOut});
    QFile::remove(sidecar);
    ASSERT_TRUE(test::WriteFile(sidecar, City("Whole")));
    record->Refresh(false);
    EXPECT_EQ(Text(*record, T::IptcCity), QStringLiteral("Whole"));
    EXPECT_EQ(record->GetReadLeftOut(), QStringList());
  }
}

}  // namespace
}  // namespace sidecar_read
}  // namespace quorvel
