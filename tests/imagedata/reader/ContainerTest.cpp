/*
 * Builds small image files in memory, some of them damaged on purpose, and checks what
 * TQelImageDataIO gets out of them. The item list is both request and result: the wanted kinds are
 * added first, and the reader then fills in what it finds. Damage inside a file should cost only
 * the entry or directory it sits in, with the read still reported as successful. A file that
 * cannot be parsed at all gives false and an empty list. Most tests go through ReadBytes, while
 * those about files on disk call ReadFile.
 */
#include "imagedata/reader/ImageDataIO.h"
#include "TiffBuilder.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace quorvel {
namespace {

using test::Entry;
using test::Jpeg;
using test::TiffBuilder;

struct Read {
  bool ok = false;
  // Held by pointer so that the list stays at one address while the result is returned from
  // ReadBytes.
  std::unique_ptr<TQelImageDataList> list = std::make_unique<TQelImageDataList>();
  QString Text(int kind) const {
    TQelImageDataItem *item = list->FindItem(kind);
    // Tells an item that is not in the list from one whose text is empty.
    return item ? item->GetDisplayText() : QStringLiteral("<none>");
  }
};

Read ReadBytes(const QByteArray &bytes, std::initializer_list<int> kinds, bool readAll = false,
               const QString &name = QStringLiteral("image.jpg")) {
  Read r;
  // The request has to be in place before the read: with an empty list ReadBuffer returns false.
  for (int kind : kinds) r.list->AddItem(kind);
  TQelImageDataIO reader;
  r.ok = reader.ReadBuffer(bytes, name, r.list.get(), readAll);
  return r;
}

TEST(Containers, FindsTheExifSegmentOfAJpeg) {
  const TiffBuilder mm(false);
  const QByteArray tiff = mm.Tiff({mm.Ascii(0x010F, "Canon"), mm.Short(0x0112, 6)});
  struct Case {
    const char *what;
    QByteArray file;
    QString make;
  };
  // The second case is 6 bytes of Exif identifier and a bare 8-byte TIFF header, 16 with the
  // segment length, so there is no directory to read; the file itself still reads successfully. In
  // the split cases the header and a directory of two entries take 8 + 2 + 2 x 12 + 4 = 38 bytes.
  // The cut at 38 therefore falls right behind the directory, and its offsets lead into bytes that
  // arrive in later segments.
  const Case cases[] = {
      {"Exif after APP0 and a comment",
       Jpeg({{0xFFE0, QByteArray("JFIF\0\1\1\0\0\1\0\1\0\0", 14)}, {0xFFFE, "hello"}, {0xFFE1, test::ExifApp1(tiff)}}),
       "Canon"},
      {"an APP1 of 16 bytes is not Exif", Jpeg({{0xFFE1, QByteArray("Exif\0\0MM\0\x2a\0\0\0\x08", 14)}}), "<none>"},
      {"a file that starts with its APP1", Jpeg({{0xFFE1, test::ExifApp1(tiff)}}).mid(2), "Canon"},
      // ExifTool splits a block too large for one segment; the offsets count in the whole block.
      {"a block split over two segments, the text in the second",
       Jpeg({{0xFFE1, test::ExifApp1(tiff.left(40))}, {0xFFE1, test::ExifApp1(tiff.mid(40))}}), "Canon"},
      {"a block split over three segments",
       Jpeg({{0xFFE1, test::ExifApp1(tiff.left(38))},
             {0xFFE1, test::ExifApp1(tiff.mid(38, 3))},
             {0xFFE1, test::ExifApp1(tiff.mid(41))}}),
       "Canon"},
  };
  for (const Case &c : cases) {
    const Read r = ReadBytes(c.file, {ikMake, ikOrientation});
    EXPECT_TRUE(r.ok) << c.what;
    EXPECT_EQ(r.Text(ikMake), c.make) << c.what;
  }
}

TEST(Containers, ReadsFileNameTiffAndXmpPacket) {
  const TiffBuilder ii(true);
  const QByteArray xmp = "<x:xmpmeta xmlns:x='adobe:ns:meta/'/>";
  // The frame header stores the height before the width: 0x0050 is 80 and 0x00A0 is 160, between
  // the sample precision and the number of components.
  const QByteArray jpeg = Jpeg({{0xFFE1, test::ExifApp1(ii.Tiff({ii.Ascii(0x0110, "Model X")}))},
                                {0xFFE1, QByteArray("http://ns.adobe.com/xap/1.0/\0", 29) + xmp},
                                {0xFFC0, QByteArray("\x08\x00\x50\x00\xA0\x03", 6)}});
  const Read r = ReadBytes(jpeg, {ikModel, ikXmpPacket, ikImageWidth, ikImageHeight, ikMegapixels}, false,
                           QStringLiteral("/photos/holiday.2024.jpg"));
  ASSERT_TRUE(r.ok);
  // The name loses its folder and its last extension only; the earlier dot stays.
  EXPECT_EQ(r.Text(ikFileName), QStringLiteral("holiday.2024"));
  EXPECT_EQ(r.Text(ikModel), QStringLiteral("Model X"));
  // The packet is stored without the 29-byte identifier, terminating NUL included, that precedes
  // it in the segment.
  EXPECT_EQ(r.list->FindItem(ikXmpPacket)->RawValue, xmp);
  EXPECT_EQ(r.Text(ikImageWidth), QStringLiteral("160"));
  EXPECT_EQ(r.Text(ikImageHeight), QStringLiteral("80"));
  // 160 x 80 is 12800 pixels, or 0.0128 megapixels, which rounds to 0.0 at one decimal.
  EXPECT_EQ(r.Text(ikMegapixels), QStringLiteral("0.0"));
}

TEST(Containers, SkipsDirectoriesOfMoreThan100Entries) {
  const TiffBuilder ii(true);
  for (int count : {100, 101}) {
    std::vector<Entry> entries = {ii.Ascii(0x010F, "Make")};
    // Starts at 1 because the make already counts as an entry. With 101 entries the directory is
    // skipped as a whole, so even its first entry, the make, is absent.
    for (int i = 1; i < count; ++i) entries.push_back(ii.Short(uint16_t(0xC000 + i), 1));
    const Read r = ReadBytes(ii.Tiff(entries), {ikMake}, false, QStringLiteral("x.tif"));
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.Text(ikMake), count == 100 ? QStringLiteral("Make") : QStringLiteral("<none>")) << count;
  }
}

TEST(Containers, WalksEachDirectoryOnceAndTakesTheFirstValue) {
  const TiffBuilder ii(true);
  // IFD0 -> IFD1 -> back to IFD0; IFD1 repeats the make; the Exif IFD points to itself
  QByteArray tiff = ii.Header();
  std::vector<Entry> ifd0 = {ii.Ascii(0x010F, "First"), ii.Long(0x8769, 0)};
  // A trial run on a copy finds out where the later directories will start. The offsets put in
  // afterwards take the same four bytes as the placeholders, so the positions hold for the real
  // file too.
  QByteArray probe = tiff;
  ii.AppendIfd(probe, 0, ifd0, 0);
  const uint32_t ifd1 = uint32_t(probe.size());
  std::vector<Entry> ifd1Entries = {ii.Ascii(0x010F, "Second"), ii.Ascii(0x0110, "Model")};
  // The next-directory offset 8 is the place of IFD0, straight after the header, which closes the
  // circle.
  ii.AppendIfd(probe, 0, ifd1Entries, 8);
  const uint32_t exif = uint32_t(probe.size());
  ifd0[1] = ii.Long(0x8769, exif);
  ii.AppendIfd(tiff, 0, ifd0, ifd1);
  ii.AppendIfd(tiff, 0, ifd1Entries, 8);
  // Both the Exif pointer in this directory and its next-directory offset lead back to itself. A
  // walk that did not remember visited directories would never end.
  ii.AppendIfd(tiff, 0, {ii.Long(0x8769, exif), ii.Short(0x8827, 200)}, exif);

  const Read r = ReadBytes(tiff, {ikMake, ikModel, ikIso, ikDerivedCropFactor}, true, QStringLiteral("x.tif"));
  EXPECT_TRUE(r.ok);
  // IFD1 also has a make, but a value once found is kept; the model exists only in IFD1 and is
  // taken from there.
  EXPECT_EQ(r.Text(ikMake), QStringLiteral("First"));
  EXPECT_EQ(r.Text(ikModel), QStringLiteral("Model"));
  EXPECT_EQ(r.Text(ikIso), QStringLiteral("200"));
}

TEST(Containers, HostileOffsetsAndCountsAreBoundedByTheFile) {
  const TiffBuilder mm(false);
  QByteArray tiff = mm.Header();
  // The exposure time claims 0x20000000 values of 8 bytes, exactly 2^32 in total, which becomes 0
  // in 32-bit arithmetic and would pass a check against the file size. The sizes have to be
  // computed in a wider type. The valid make comes last, so it is found only if the walk goes on
  // past the bad entries.
  mm.AppendIfd(tiff, 0,
               {
                   {0x010E, 2, 0xFFFFFFF0u, mm.U32(0x10)},           // description longer than the file
                   {0x0201, 4, 1, mm.U32(0x7FFFFFF0u)},              // thumbnail far beyond the end
                   {0x0202, 4, 1, mm.U32(0xFFFFFFF0u)},              // of 4 GB
                   {0x8825, 4, 1, mm.U32(0xFFFFFFFFu)},              // GPS IFD beyond the end
                   {0x829A, 5, 0x20000000u, mm.U32(0x8)},            // count x size wraps in 32 bits
                   mm.Ascii(0x010F, "Sound"),
               });
  const Read r = ReadBytes(tiff, {26, ikThumbnail, ikExposureTime, ikMake, 262}, false, QStringLiteral("x.tif"));
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.Text(ikMake), QStringLiteral("Sound"));
  EXPECT_FALSE(r.list->HasItem(26));
  EXPECT_FALSE(r.list->HasItem(ikThumbnail));
  EXPECT_FALSE(r.list->HasItem(ikExposureTime));
}

// Values that are no numbers where the reader needs one end only their own entry.
TEST(Containers, AnEntryWhoseValueIsNoNumberIsPassedOver) {
  const TiffBuilder mm(false);
  const struct {
    const char *what;
    Entry entry;
  } cases[] = {
      {"thumbnail offset of two numbers", {0x0201, 3, 2, mm.U16(1) + mm.U16(2)}},
      {"thumbnail length as text", mm.Ascii(0x0202, "abc")},
  };
  for (const auto &c : cases) {
    // The make follows the odd entry, so finding it shows that the walk went on.
    const Read r = ReadBytes(mm.Tiff({c.entry, mm.Ascii(0x010F, "After")}), {83, 84, ikMake}, false,
                             QStringLiteral("x.tif"));
    EXPECT_TRUE(r.ok) << c.what;
    EXPECT_EQ(r.Text(ikMake), QStringLiteral("After")) << c.what;
  }
}

TEST(Containers, AFileThatCannotBeParsedGivesNoItems) {
  const TiffBuilder mm(false);
  const QByteArray tiff = mm.Tiff({mm.Ascii(0x010F, "Make")});
  // cut inside the TIFF header, before the offset of IFD0
  for (const QByteArray &broken : {tiff.left(6), Jpeg({{0xFFE1, test::ExifApp1(tiff)}}).left(16)}) {
    // Six bytes of TIFF end halfway through the offset of IFD0. The JPEG cut at 16 has 2 bytes of
    // start marker, 4 of segment marker and length and 6 of identifier, which leaves 4 of the TIFF
    // header.
    const Read r = ReadBytes(broken, {ikMake, ikXmpPacket});
    EXPECT_FALSE(r.ok);
    // On failure the requested items are removed as well, so a caller cannot mistake them for
    // values that were read.
    EXPECT_EQ(r.list->Count(), 0);
  }
  Read missing;
  missing.list->AddItem(ikMake);
  TQelImageDataIO reader;
  EXPECT_FALSE(reader.ReadFile(QStringLiteral("/nonexistent/file.jpg"), missing.list.get(), false));
  EXPECT_EQ(missing.list->Count(), 0);

  QTemporaryDir dir;
  const QString fifo = dir.filePath(QStringLiteral("pipe.jpg"));
  // Opening a FIFO for reading normally blocks until something opens it for writing. Nothing does
  // so here, so a reader that simply opened the path would hang the test.
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  TQelImageDataList pipeList;
  pipeList.AddItem(ikMake);
  EXPECT_FALSE(reader.ReadFile(fifo, &pipeList, false)) << "a FIFO is refused without waiting for a writer";
  EXPECT_FALSE(reader.ReadFile(dir.path(), &pipeList, false)) << "a folder";

  TQelImageDataList empty;
  EXPECT_FALSE(reader.ReadBuffer(tiff, QStringLiteral("x.tif"), &empty, false)) << "nothing requested";
  // A null list is refused even when all items are asked for.
  EXPECT_FALSE(reader.ReadBuffer(tiff, QStringLiteral("x.tif"), nullptr, true));
}

TEST(Containers, AJpegWithoutExifIsReadInTextMode) {
  // A well-formed JPEG without Exif is no failure: the read succeeds, the list switches to text
  // mode and the requested make is dropped.
  const Read r = ReadBytes(Jpeg({{0xFFE0, QByteArray("JFIF\0", 5)}}), {ikMake});
  EXPECT_TRUE(r.ok);
  EXPECT_TRUE(r.list->TextMode());
  EXPECT_FALSE(r.list->HasItem(ikMake));
}

// An RW2 file whose embedded JPEG (tag 0x002E) holds the Exif data in the other byte order.
TEST(Containers, Rw2DetourIntoTheEmbeddedJpegRestoresTheRawHeader) {
  const TiffBuilder mm(false);
  const TiffBuilder ii(true);
  const QByteArray jpeg =
      Jpeg({{0xFFE1, test::ExifApp1(mm.Tiff({mm.Ascii(0x010F, "Panasonic"), mm.Short(0x0112, 6)}))}});
  // RW2 has the layout of a TIFF but 0x0055 in place of the usual 42 after the byte order.
  QByteArray rw2 = ii.Header(0x0055);
  std::vector<Entry> ifd0 = {ii.Short(0x0017, 80), ii.Long(0x002E, 0), ii.Ascii(0x0110, "DMC-LX3"),
                             ii.Short(0x0128, 2)};
  QByteArray probe = rw2;
  ii.AppendIfd(probe, 0, ifd0);
  // The embedded JPEG is appended right behind the directory, so its offset is the size of the
  // trial copy. The entry keeps its 12 bytes when the placeholder is replaced, which keeps that
  // offset correct.
  ifd0[1] = {0x002E, 7, uint32_t(jpeg.size()), ii.U32(uint32_t(probe.size()))};
  ii.AppendIfd(rw2, 0, ifd0);
  rw2 += jpeg;

  const Read r = ReadBytes(rw2, {ikMake, ikModel, ikIso, ikOrientation, ikResolutionUnit}, false,
                           QStringLiteral("P100.RW2"));
  EXPECT_TRUE(r.ok);
  EXPECT_TRUE(r.list->IsRw2);
  EXPECT_EQ(r.Text(ikMake), QStringLiteral("Panasonic"));
  // The eight bytes of this text do not fit into the entry and are reached by an offset, so the
  // raw file's base must be back in place as well as its byte order.
  EXPECT_EQ(r.Text(ikModel), QStringLiteral("DMC-LX3")) << "read after the detour in the RW2's own order";
  EXPECT_EQ(r.list->GetItem(ikIso)->GetValue().ToInt64(), 80) << "tag 0x0017 is the ISO";
  EXPECT_EQ(r.list->GetItem(ikOrientation)->GetValue().ToInt64(), 6) << "read in the embedded image's order";
  EXPECT_EQ(r.list->GetItem(ikResolutionUnit)->GetValue().ToInt64(), 2) << "the raw file's own, after the detour";
  EXPECT_TRUE(r.list->FileIntel());
  EXPECT_EQ(r.list->TiffBase, 0);
}

TEST(Containers, ReadsTheCaptureTimeOfACrwFile) {
  for (const char *name : {"IMG_0001.CRW", "img_0001.crw"}) {
    // The time is stored as seconds since 1970; 1068485966 is 17:39:26 on 10 November 2003. Both
    // spellings of the extension must be recognised.
    const Read r = ReadBytes(test::Crw(0x180E, test::Le32(1068485966) + QByteArray(8, 0), false), {ikDateTimeOriginal}, false, QString::fromLatin1(name));
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.Text(ikDateTimeOriginal), QStringLiteral("2003:11:10 17:39:26")) << name;
  }
  const Read looped = ReadBytes(test::Crw(0x180E, test::Le32(1068485966) + QByteArray(8, 0), true), {ikDateTimeOriginal}, true, QStringLiteral("x.crw"));
  // Here it is enough that the read comes to an end and succeeds; the date is not checked.
  EXPECT_TRUE(looped.ok);
}

// A CRW file keeps its XMP in the Canon VRD trailer behind its heap; the trailer's lengths stay within it.
TEST(Containers, ReadsTheXmpOfACrwFromItsVrdTrailer) {
  const QByteArray crw = test::Crw(0x180E, test::Le32(1068485966) + QByteArray(8, 0), false);
  const QByteArray xmp = "<x:xmpmeta xmlns:x='adobe:ns:meta/'/>";
  const QByteArray edits(12, '\x7');
  const QByteArray tail = crw.right(4);
  const QByteArray trailer = test::VrdTrailer({{0xFFFF00F4, edits}, {0xFFFF00F6, xmp}}, tail);
  QByteArray longFooter = crw + trailer;
  // Overwrites the length in the footer, 44 bytes before the end of the file, with 0x7F000000,
  // which would put the start of the trailer far before the file.
  longFooter.replace(longFooter.size() - 44, 4, QByteArray("\x7F\0\0\0", 4));
  QByteArray longBlock = crw + test::VrdTrailer({{0xFFFF00F6, xmp}}, tail);
  // Behind the 0x1C bytes of trailer header come the block's 4-byte type and then its length. That
  // length becomes 0x1000, or 4096 bytes, more than the whole trailer holds.
  longBlock.replace(crw.size() + 0x1C + 4, 4, QByteArray("\0\0\x10\0", 4));
  const struct Case {
    const char *what;
    QByteArray bytes;
    const char *name;
    QByteArray packet;
  } cases[] = {
      {"after another block", crw + trailer, "IMG_0001.CRW", xmp},
      {"a footer whose length reaches before the file", longFooter, "IMG_0001.CRW", {}},
      {"a block longer than the trailer", longBlock, "IMG_0001.CRW", {}},
      {"a trailer without an XMP block", crw + test::VrdTrailer({{0xFFFF00F4, edits}}, tail), "IMG_0001.CRW", {}},
      {"no trailer", crw, "IMG_0001.CRW", {}},
  };
  for (const Case &c : cases) {
    const Read r = ReadBytes(c.bytes, {ikDateTimeOriginal, ikXmpPacket}, false, QString::fromLatin1(c.name));
    EXPECT_TRUE(r.ok) << c.what;
    // The capture time comes from the heap, so trouble in the trailer must not affect it.
    EXPECT_EQ(r.Text(ikDateTimeOriginal), QStringLiteral("2003:11:10 17:39:26")) << c.what;
    const TQelImageDataItem *packet = r.list->FindItem(ikXmpPacket);
    // An absent packet is compared as an empty array, which is what the cases without an expected
    // packet contain.
    EXPECT_EQ(packet ? packet->RawValue : QByteArray(), c.packet) << c.what;
  }
}

TEST(Containers, ReadsTheFileDateAndSize) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("a.jpg"));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(Jpeg({{0xFFE0, "JFIF"}}));
  // Closing writes out the buffered bytes; until then the file on disk could still be empty.
  file.close();
  TQelImageDataList list;
  list.AddItem(ikFileSize);
  list.AddItem(ikFileDate);
  TQelImageDataIO reader;
  ASSERT_TRUE(reader.ReadFile(path, &list, false));
  // Two bytes each for the start marker, the segment marker, its length and the end marker, plus 4
  // of payload, make 12.
  EXPECT_EQ(list.GetItem(ikFileSize)->GetValue().ToInt64(), 12);
  EXPECT_GT(list.GetItem(ikFileDate)->GetValue().ToDouble(), 40000.0);
}

// A damaged file may end right after IFD0's entries, without the next-directory offset.
TEST(Containers, KeepsTheEntriesOfADirectoryThatEndsTheFile) {
  const TiffBuilder ii(true);
  QByteArray tiff = ii.Header();
  ii.AppendIfd(tiff, 0, {ii.Short(0x0112, 3), ii.Long(0x0100, 640)});
  // Both values sit inside their entries, so the directory is the last thing in the file. The cuts
  // remove the whole next-directory offset, half of it, or the offset with the last 8 bytes of the
  // second entry. The orientation in the first entry is complete each time.
  for (const QByteArray &cut : {tiff.chopped(4), tiff.chopped(2), tiff.chopped(12)}) {
    const Read r = ReadBytes(cut, {ikOrientation, ikMake}, false, QStringLiteral("x.tif"));
    EXPECT_TRUE(r.ok) << cut.size();
    EXPECT_EQ(r.Text(ikOrientation), QStringLiteral("3")) << cut.size();
  }
}

// Decoders skip bytes that are no marker between segments; so does the reader.
TEST(Containers, SkipsStrayBytesBetweenJpegSegments) {
  const TiffBuilder mm(false);
  const QByteArray exif = test::ExifApp1(mm.Tiff({mm.Ascii(0x010F, "Canon")}));
  const QByteArray xmp = QByteArray("http://ns.adobe.com/xap/1.0/\0", 29) + "<x:xmpmeta xmlns:x='adobe:ns:meta/'/>";
  const QByteArray sof("\x08\x00\x30\x00\x40\x03", 6);
  // Strips the start and end markers from a one-segment JPEG, leaving the bare segment.
  auto segment = [](uint16_t marker, const QByteArray &payload) { return Jpeg({{marker, payload}}).mid(2).chopped(2); };
  struct Case {
    const char *what;
    QByteArray between;
  };
  const Case cases[] = {
      {"a zero byte", QByteArray(1, '\0')},
      {"several bytes", QByteArray("\x00\x12\x34", 3)},
      {"fill bytes", QByteArray("\xFF\xFF", 2)},
  };
  for (const Case &c : cases) {
    // The stray bytes stand before each of the three segments, and each segment supplies its own
    // item: make, packet or image size. A failure therefore shows which one was lost.
    const QByteArray jpeg = QByteArray("\xFF\xD8", 2) + c.between + segment(0xFFE1, exif) + c.between +
                            segment(0xFFE1, xmp) + c.between + segment(0xFFC0, sof) + QByteArray("\xFF\xD9", 2);
    const Read r = ReadBytes(jpeg, {ikMake, ikImageWidth, ikImageHeight, ikXmpPacket});
    EXPECT_TRUE(r.ok) << c.what;
    EXPECT_EQ(r.Text(ikMake), QStringLiteral("Canon")) << c.what;
    EXPECT_EQ(r.Text(ikImageWidth) + u'x' + r.Text(ikImageHeight), QStringLiteral("64x48")) << c.what;
    EXPECT_TRUE(r.list->HasItem(ikXmpPacket)) << c.what;
  }
}

// Width and height as their entries are typed: a BYTE or SHORT value is followed by other bytes.
TEST(Containers, ReadsTiffImageSizesAsTyped) {
  struct Case {
    const char *what;
    bool intel;
    Entry width;
    Entry height;
    const char *size;
  };
  const TiffBuilder ii(true);
  const TiffBuilder mm(false);
  // The bytes behind a short value are set so that reading too many gives a wrong number: 20 1C is
  // 32 as a BYTE but 7200 as an Intel SHORT, and 00 40 12 34 is 64 as a SHORT but 4198964 as a
  // LONG. The width 70000 does not fit into 16 bits and would come out as 4464.
  const Case cases[] = {
      {"BYTE, Intel", true, {0x0100, 1, 1, QByteArray("\x20\x1c\x00\x00", 4)}, ii.Short(0x0101, 5440), "32x5440"},
      {"BYTE, Motorola", false, mm.Short(0x0100, 2717), {0x0101, 1, 1, QByteArray("\x01\x81\x00\x00", 4)}, "2717x1"},
      {"SHORT, Motorola", false, {0x0100, 3, 1, QByteArray("\x00\x40\x12\x34", 4)}, mm.Long(0x0101, 48), "64x48"},
      {"LONG, Intel", true, ii.Long(0x0100, 70000), ii.Long(0x0101, 2), "70000x2"},
  };
  for (const Case &c : cases) {
    const TiffBuilder &b = c.intel ? ii : mm;
    const Read r = ReadBytes(b.Tiff({c.width, c.height}), {ikImageWidth, ikImageHeight}, false, QStringLiteral("x.tif"));
    EXPECT_EQ(r.Text(ikImageWidth) + u'x' + r.Text(ikImageHeight), QString::fromLatin1(c.size)) << c.what;
  }
}

// A BigTIFF: magic 43, 8-byte offsets, 20-byte entries.
QByteArray BigTiff(bool intel, uint32_t width, uint16_t height) {
  auto number = [intel](uint64_t v, int bytes) {
    QByteArray b(bytes, '\0');
    // Takes the number from its lowest byte upwards and places the bytes from the front for Intel,
    // from the back for Motorola.
    for (int i = 0; i < bytes; ++i) b[intel ? i : bytes - 1 - i] = char((v >> (8 * i)) & 0xFF);
    return b;
  };
  // After the byte order come the magic number, the offset size 8, a zero, and the offset of the
  // first directory, 16, which is where this header ends.
  QByteArray out = QByteArray(intel ? "II" : "MM") + number(43, 2) + number(8, 2) + number(0, 2) + number(16, 8);
  out += number(2, 8);
  out += number(0x0100, 2) + number(4, 2) + number(1, 8) + number(width, 4) + number(0, 4);
  // A SHORT fills 2 of the 8 value bytes. The other 6 are not all zero, so reading the height with
  // a wider type gives a wrong size in either byte order.
  out += number(0x0101, 2) + number(3, 2) + number(1, 8) + number(height, 2) + number(0xABCD, 6);
  return out + number(0, 8);
}

TEST(Containers, ReadsTheSizeOfABigTiff) {
  for (bool intel : {true, false}) {
    const Read r = ReadBytes(BigTiff(intel, 5000, 3000), {ikImageWidth, ikImageHeight, ikMake}, false,
                             QStringLiteral("x.tif"));
    EXPECT_TRUE(r.ok) << intel;
    EXPECT_EQ(r.Text(ikImageWidth) + u'x' + r.Text(ikImageHeight), QStringLiteral("5000x3000")) << intel;
  }
}

// Extended XMP: APP1 segments of the GUID that the main packet names, each with the full length and the
// offset of its part.
QByteArray ExtensionSegment(const QByteArray &guid, const QByteArray &whole, int offset, int length) {
  auto be32 = [](uint32_t v) {
    // The first byte is made a QByteArray so that the plus signs append; four plain chars would be
    // added up as integers.
    return QByteArray(1, char(v >> 24)) + char((v >> 16) & 0xFF) + char((v >> 8) & 0xFF) + char(v & 0xFF);
  };
  // The full length is that of the whole extension, not of this part, so a reader can tell whether
  // parts are still absent. The part is clipped at the end of the data, which lets callers pass a
  // generous length.
  return QByteArray("http://ns.adobe.com/xmp/extension/\0", 35) + guid + be32(uint32_t(whole.size())) +
         be32(uint32_t(offset)) + whole.mid(offset, length);
}

TEST(Containers, JoinsTheExtendedXmpOfItsGuid) {
  const QByteArray guid = "0123456789ABCDEF0123456789ABCDEF";
  const QByteArray other = "FEDCBA9876543210FEDCBA9876543210";
  const QByteArray main = "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>"
                          "<rdf:Description xmlns:xmpNote='http://ns.adobe.com/xmp/note/' xmpNote:HasExtendedXMP='" +
                          guid + "'/></rdf:RDF></x:xmpmeta>";
  const QByteArray extension = "<x:xmpmeta xmlns:x='adobe:ns:meta/'><city>Oslo</city></x:xmpmeta>";
  const QByteArray mainSegment = QByteArray("http://ns.adobe.com/xap/1.0/\0", 29) + main;
  struct Case {
    const char *what;
    std::vector<std::pair<uint16_t, QByteArray>> segments;
    QByteArray packet;
  };
  // The extension has 65 bytes, split at 30 into two parts. In the first case a part arrives
  // before the main packet has named the GUID, so parts have to be kept until then and sorted by
  // offset. With only 30 of the 65 bytes, or with a GUID the packet does not name, the main packet
  // stands alone.
  const Case cases[] = {
      {"parts out of order, another GUID between",
       {{0xFFE1, ExtensionSegment(guid, extension, 30, 100)},
        {0xFFE1, ExtensionSegment(other, "<other/>", 0, 8)},
        {0xFFE1, mainSegment},
        {0xFFE1, ExtensionSegment(guid, extension, 0, 30)}},
       main + extension},
      {"a part missing", {{0xFFE1, mainSegment}, {0xFFE1, ExtensionSegment(guid, extension, 0, 30)}}, main},
      {"only another GUID", {{0xFFE1, mainSegment}, {0xFFE1, ExtensionSegment(other, extension, 0, 100)}}, main},
  };
  for (const Case &c : cases) {
    const Read r = ReadBytes(Jpeg(c.segments), {ikXmpPacket});
    ASSERT_TRUE(r.list->HasItem(ikXmpPacket)) << c.what;
    EXPECT_EQ(r.list->FindItem(ikXmpPacket)->RawValue, c.packet) << c.what;
  }
}

}  // namespace
}  // namespace quorvel
