#include "imagedata/reader/ImageDataIO.h"
#include "imagedata/reader/MappedFile.h"
#include "TiffBuilder.h"
#include "../../support/SharedFixtures.h"
#include "support/WriteFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace quorvel {
namespace {

using test::Jpeg;
using test::TiffBuilder;

// A start-of-scan header of one component: what ends the part of a JPEG that metadata is read from.
const QByteArray kSos("\xFF\xDA\x00\x08\x01\x01\x00\x00\x3F\x00", 10);

// Bytes of every value, markers among them, as compressed image data has; more than is read at once.
QByteArray ImageData(int size = 300 * 1024) {
  QByteArray data(size, '\0');
  for (int i = 0; i < size; ++i) data[i] = char((i * 37 + i / 251) & 0xFF);
  return data;
}

QByteArray HeadOf(const QString &path) {
  const TMappedFile head(path, TFileBytes::MetadataHead);
  return QByteArray(reinterpret_cast<const char *>(head.Data()), head.Size());
}

// A JPEG is read up to its image data, however its segments are laid out; any other file, and a JPEG
// whose segments do not lead to image data, whole.
TEST(FileHead, AJpegIsReadUpToItsImageData) {
  const TiffBuilder mm(false);
  const QByteArray segments = Jpeg({{0xFFE1, test::ExifApp1(mm.Tiff({mm.Ascii(0x010F, "Canon")}))}}).chopped(2);
  const QByteArray icc(60000, 'i');
  const QByteArray large = Jpeg({{0xFFE2, icc}, {0xFFE2, icc}, {0xFFE2, icc}}).chopped(2);
  const QByteArray image = ImageData();
  struct Case {
    const char *what;
    QByteArray file;
    qsizetype head;
  };
  const Case cases[] = {
      {"segments, then the image", segments + kSos + image, segments.size() + kSos.size()},
      {"segments beyond the first read", large + kSos + image, large.size() + kSos.size()},
      {"stray and fill bytes before the scan", segments + QByteArray("\x00\x12\xFF\xFF", 4) + kSos + image,
       segments.size() + 4 + kSos.size()},
      {"a restart marker between segments", segments + QByteArray("\xFF\xD0", 2) + kSos + image,
       segments.size() + 2 + kSos.size()},
      {"an end of image before any scan", segments + QByteArray("\xFF\xD9", 2) + image, segments.size() + 2},
      {"a segment that runs past the end", segments + QByteArray("\xFF\xE2\xFF\xF0", 4) + QByteArray(100, 'x'), -1},
      {"segments that end with the file", segments, -1},
      {"a start of scan cut short", segments + kSos.left(6), -1},
      {"a large file of another kind", QByteArray("II*\0", 4) + image, -1},
      {"a small file of another kind", QByteArray("II*\0", 4) + image.left(100), -1},
      {"an empty file", QByteArray(), -1},
  };
  QTemporaryDir dir;
  for (const Case &c : cases) {
    const QString path = test::WrittenFile(dir.filePath(QStringLiteral("case.jpg")), c.file);
    EXPECT_EQ(HeadOf(path), c.head < 0 ? c.file : c.file.left(c.head)) << c.what;
  }
}

// The thread's buffer is reused: each read sees its own file's bytes, a shorter file after a longer
// one; a read within a read takes its file whole instead, and the outer one's bytes stay.
TEST(FileHead, EachReadSeesItsOwnFile) {
  QTemporaryDir dir;
  const QByteArray longHead = Jpeg({{0xFFE2, QByteArray(60000, 'a')}, {0xFFE2, QByteArray(60000, 'b')}}).chopped(2) + kSos;
  const QByteArray shortHead = Jpeg({{0xFFE1, QByteArray(100, 'c')}}).chopped(2) + kSos;
  const QString longFile = test::WrittenFile(dir.filePath(QStringLiteral("long.jpg")), longHead + ImageData());
  const QString shortFile = test::WrittenFile(dir.filePath(QStringLiteral("short.jpg")), shortHead + ImageData());
  EXPECT_EQ(HeadOf(longFile), longHead);
  EXPECT_EQ(HeadOf(shortFile), shortHead);

  const TMappedFile outer(longFile, TFileBytes::MetadataHead);
  EXPECT_EQ(HeadOf(shortFile), shortHead + ImageData());
  EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(outer.Data()), outer.Size()), longHead);
  EXPECT_EQ(HeadOf(shortFile), shortHead + ImageData()) << "the outer read still holds the buffer";
}

// Read from a file, a JPEG gives what its segments hold; an offset that points past them into the
// image data finds nothing there, and the values beside it are kept.
TEST(FileHead, TheReaderTakesValuesFromTheSegmentsOnly) {
  const TiffBuilder mm(false);
  QByteArray tiff = mm.Header();
  mm.AppendIfd(tiff, 0, {mm.Ascii(0x010F, "Canon"), {0x010E, 2, 64, mm.U32(0x20000)}});
  const QByteArray sof("\x08\x00\x30\x00\x40\x03", 6);
  const QByteArray jpeg = Jpeg({{0xFFE1, test::ExifApp1(tiff)}, {0xFFC0, sof}}).chopped(2) + kSos + ImageData();
  QTemporaryDir dir;
  const QString path = test::WrittenFile(dir.filePath(QStringLiteral("photo.jpg")), jpeg);
  TQelImageDataList list;
  for (int kind : {int(ikMake), 26, int(ikImageWidth), int(ikImageHeight)}) list.AddItem(kind);
  TQelImageDataIO reader;
  ASSERT_TRUE(reader.ReadFile(path, &list, false));
  EXPECT_EQ(list.FindItem(ikMake)->GetDisplayText(), QStringLiteral("Canon"));
  EXPECT_EQ(list.FindItem(ikImageWidth)->GetDisplayText(), QStringLiteral("64"));
  EXPECT_EQ(list.FindItem(ikImageHeight)->GetDisplayText(), QStringLiteral("48"));
  EXPECT_FALSE(list.HasItem(26)) << "the description lies in the image data";
}

// Every value a file holds, one line each, as the reader found it.
QStringList AllValues(const TQelImageDataList &list) {
  QStringList lines;
  for (int i = 0; i < list.Count(); ++i) {
    const TQelImageDataItem *item = list.Items(i);
    lines << QStringLiteral("%1 %2/%3 %4").arg(item->Kind).arg(item->IfdKind).arg(item->Tag).arg(QString::fromLatin1(item->RawValue.toHex()));
  }
  return lines;
}

// Each camera and program file of the fixtures gives the same values read from its head as from all
// its bytes: no value lies beyond where the head read stops.
TEST(FileHead, EveryFixtureGivesFromItsHeadWhatItsWholeBytesGive) {
  const QStringList names = QDir(test::kImages).entryList(QDir::Files, QDir::Name);
  ASSERT_FALSE(names.isEmpty());
  for (const QString &name : names) {
    const QString path = test::Fixture(name);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    TQelImageDataList fromHead, fromWhole;
    TQelImageDataIO headReader, wholeReader;
    const bool headRead = headReader.ReadFile(path, &fromHead, true);
    EXPECT_EQ(headRead, wholeReader.ReadBuffer(file.readAll(), path, &fromWhole, true)) << name.toStdString();
    EXPECT_EQ(AllValues(fromHead), AllValues(fromWhole)) << name.toStdString();
  }
}

}  // namespace
}  // namespace quorvel
