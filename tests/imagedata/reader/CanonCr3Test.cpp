// Canon CR3 files: the metadata in the CMT boxes of Canon's box and the XMP box, read by the reader as
// the TIFF structures they are, and damaged boxes that stay within their parents.
#include "../Cr3File.h"

#include "imagedata/reader/ImageDataGpsData.h"
#include "imagedata/reader/ImageDataIO.h"
#include "imagedata/reader/RecordItems.h"

#include <QtEndian>
#include <gtest/gtest.h>

namespace quorvel {
namespace {

using test::Cr3;
using test::Cr3Parts;
using test::IsoBox;

struct Cr3Read {
  bool ok = false;
  TQelImageDataList list;
  QString Text(int kind) {
    TQelImageDataItem *item = list.FindItem(kind);
    return item ? item->GetDisplayText().trimmed() : QStringLiteral("<none>");
  }
  double Number(int kind) {
    TQelImageDataItem *item = list.FindItem(kind);
    return item ? item->GetValue().ToDouble() : -1;
  }
};

std::unique_ptr<Cr3Read> ReadCr3(const QByteArray &bytes) {
  auto r = std::make_unique<Cr3Read>();
  RequestRecordItems(r->list);
  TQelImageDataIO reader;
  r->ok = reader.ReadBuffer(bytes, QStringLiteral("IMG_0001.CR3"), &r->list, false);
  return r;
}

TEST(CanonCr3, ReadsCameraDateExposurePositionAndXmp) {
  const Cr3Parts parts = test::CameraCr3Parts();
  const auto r = ReadCr3(Cr3(parts));
  ASSERT_TRUE(r->ok);
  EXPECT_TRUE(r->list.HasExifValues());
  EXPECT_FALSE(r->list.TextMode());
  EXPECT_EQ(r->Text(ikMake), QStringLiteral("Canon"));
  EXPECT_EQ(r->Text(ikModel), QStringLiteral("Canon EOS M50"));
  EXPECT_EQ(r->Text(ikDateTimeOriginal), QStringLiteral("2018:02:21 12:08:56"));
  EXPECT_EQ(r->Text(ikExposureTime), QStringLiteral("1/200"));
  EXPECT_DOUBLE_EQ(r->Number(ikFNumber), 5.6);
  EXPECT_DOUBLE_EQ(r->Number(ikIso), 400);
  EXPECT_DOUBLE_EQ(r->Number(ikFocalLength), 15);
  TQelImageDataGpsData gps;
  gps.ReadFromList(r->list);
  EXPECT_DOUBLE_EQ(gps.Latitude.ToDecimal(), 48.5);
  EXPECT_DOUBLE_EQ(gps.Longitude.ToDecimal(), 11.25);
  ASSERT_FALSE(r->list.IsItemEmpty(ikXmpPacket));
  EXPECT_EQ(r->list.FindItem(ikXmpPacket)->RawValue, parts.Xmp);
}

// Every box is read within its parent: one that claims more than is left, or less than its header, ends
// the walk of its level, and the boxes read before it keep their values.
TEST(CanonCr3, DamagedBoxesStayWithinTheirParents) {
  const Cr3Parts parts = test::CameraCr3Parts();
  const QByteArray whole = Cr3(parts);
  const qsizetype cmt2 = whole.indexOf("CMT2") - 4;
  const qsizetype moov = whole.indexOf("moov") - 4;
  QByteArray overrun = whole;
  overrun.replace(cmt2, 4, test::Be32(0x7FFFFFF0));
  QByteArray belowHeader = whole;
  belowHeader.replace(cmt2, 4, test::Be32(4));
  QByteArray toTheEnd = whole;  // size 0: the box runs to the end of its parent
  toTheEnd.replace(moov, 4, test::Be32(0));
  toTheEnd = toTheEnd.left(whole.indexOf(QByteArray::fromHex(test::kCr3XmpUuid)) - 8);
  QByteArray wide = whole;  // size 1: a 64-bit size follows the type
  const qsizetype moovSize = qFromBigEndian<quint32>(whole.constData() + moov);
  wide.replace(moov, 8, test::Be32(1) + "moov" + test::Be32(0) + test::Be32(uint32_t(moovSize + 8)));
  QByteArray wideTooLarge = wide;
  wideTooLarge.replace(moov + 8, 4, test::Be32(1));
  QByteArray brokenIfd0 = whole;
  brokenIfd0.replace(brokenIfd0.indexOf("CMT1") + 4, 2, "XX");

  const struct Case {
    const char *what;
    QByteArray bytes;
    const char *make;
    const char *taken;
    bool xmp;
  } cases[] = {
      {"a directory box longer than the Canon box", overrun, "Canon", "<none>", true},
      {"a directory box shorter than its header", belowHeader, "Canon", "<none>", true},
      {"a movie box that runs to the end of the file", toTheEnd, "Canon", "2018:02:21 12:08:56", false},
      {"a movie box with a 64-bit size", wide, "Canon", "2018:02:21 12:08:56", true},
      {"a 64-bit size beyond the file", wideTooLarge, "<none>", "<none>", false},
      {"an IFD0 box that holds no TIFF", brokenIfd0, "<none>", "2018:02:21 12:08:56", true},
  };
  for (const Case &c : cases) {
    const auto r = ReadCr3(c.bytes);
    EXPECT_TRUE(r->ok) << c.what;
    EXPECT_EQ(r->Text(ikMake), QString::fromLatin1(c.make)) << c.what;
    EXPECT_EQ(r->Text(ikDateTimeOriginal), QString::fromLatin1(c.taken)) << c.what;
    EXPECT_EQ(!r->list.IsItemEmpty(ikXmpPacket), c.xmp) << c.what;
  }
  // Cut anywhere, the file gives what lies before the cut and nothing from beyond it.
  for (qsizetype length = 0; length < whole.size(); ++length) {
    const auto r = ReadCr3(whole.left(length));
    if (length < cmt2) {
      EXPECT_EQ(r->Text(ikDateTimeOriginal), QStringLiteral("<none>")) << length;
    }
  }
}

}  // namespace
}  // namespace quorvel
