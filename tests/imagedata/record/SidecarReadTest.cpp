// Which file beside a photo a read takes for its sidecar: a link to a file elsewhere and a FIFO are no
// sidecar, with a line in the log that says so.
#include "../../support/Fifos.h"
#include "../../support/RecordTestSupport.h"

#include "common/files/Logger.h"
#include "imagedata/record/ImageData.h"
#include "support/ReadFile.h"
#include "support/WriteFile.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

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
}

}  // namespace
}  // namespace sidecar_read
}  // namespace quorvel
