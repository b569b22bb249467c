#include "imagedata/reader/ImageDataIO.h"
#include "TiffBuilder.h"

#include <QCryptographicHash>
#include <gtest/gtest.h>

namespace quorvel {
namespace {

using test::Entry;
using test::Jpeg;
using test::TiffBuilder;

// A TIFF in the given order whose IFD0 holds the make and the maker note.
QByteArray WithNote(const TiffBuilder &b, const QByteArray &make, const QByteArray &note) {
  return b.Tiff({b.Ascii(0x010F, make), b.Undefined(0x927C, note)});
}

// The extra maker-note items of a read-all read: tag -> raw value.
std::map<int, QByteArray> NoteItems(const QByteArray &tiff, TQelImageDataList &list) {
  list.AddItem(ikMake);
  list.AddItem(ikMakerNote);
  TQelImageDataIO reader;
  EXPECT_TRUE(reader.ReadBuffer(tiff, QStringLiteral("x.tif"), &list, true));
  std::map<int, QByteArray> items;
  for (int i = 0; i < list.Count(); ++i)
    if (list.Items(i)->IfdKind == ifdMakerNote && list.Items(i)->Index == -1) items[list.Items(i)->Tag] = list.Items(i)->RawValue;
  return items;
}

TEST(MakerNotes, ReadsEachMakersLayout) {
  const TiffBuilder mm(false);
  const TiffBuilder ii(true);
  // Nikon type 2: its own TIFF header at byte 10 ("II"), offsets from there, whatever the file's order
  QByteArray nikon = QByteArray("Nikon\0\x02\x10\0\0", 10) + "II" + ii.U16(42) + ii.U32(8);
  nikon += ii.U16(2) + ii.U16(0x0002) + ii.U16(3) + ii.U32(2) + ii.U16(0) + ii.U16(400);
  nikon += ii.U16(0x0100) + ii.U16(7) + ii.U32(6) + ii.U32(38) + ii.U32(0) + "NEFJPG";
  TQelImageDataList nikonList;
  auto items = NoteItems(WithNote(mm, "NIKON CORPORATION", nikon), nikonList);
  EXPECT_EQ(nikonList.MakerNumber, 6);
  EXPECT_TRUE(nikonList.MakerNoteIntel);
  EXPECT_EQ(items[0x0002], QByteArray("\0\0\x90\x01", 4));
  EXPECT_EQ(items[0x0100], QByteArray("NEFJPG"));

  // Fujifilm: Intel order in a Motorola file, offsets from the note's first byte
  QByteArray fuji = QByteArray("FUJIFILM", 8) + ii.U32(12);
  fuji += ii.U16(1) + ii.U16(0x1000) + ii.U16(2) + ii.U32(8) + ii.U32(30) + ii.U32(0) + QByteArray("NORMAL \0", 8);
  TQelImageDataList fujiList;
  items = NoteItems(WithNote(mm, "FUJIFILM", fuji), fujiList);
  EXPECT_EQ(fujiList.MakerNumber, 4);
  EXPECT_EQ(items[0x1000], QByteArray("NORMAL \0", 8));
  EXPECT_TRUE(fujiList.MakerNotePointers.empty()) << "offsets from the note itself need no fixing";
  // cut short inside its third entry: the values read stay, the pointer position of the second does not
  QByteArray cutFuji = QByteArray("FUJIFILM", 8) + ii.U32(12) + ii.U16(3);
  cutFuji += ii.U16(0x1000) + ii.U16(2) + ii.U32(4) + "FINE";
  cutFuji += ii.U16(0x1001) + ii.U16(2) + ii.U32(8) + ii.U32(0);
  cutFuji += ii.U16(0x1002);
  TQelImageDataList cutList;
  items = NoteItems(WithNote(mm, "FUJIFILM", cutFuji), cutList);
  EXPECT_EQ(items[0x1000], QByteArray("FINE"));
  EXPECT_EQ(items[0x1001], QByteArray("FUJIFILM"));
  EXPECT_TRUE(cutList.MakerNotePointers.empty());

  // Olympus, new form: the count at byte 8 ("II") is no count, so the note is read again from byte 12
  QByteArray olympus = QByteArray("OLYMPUS\0II\x03\0", 12);
  olympus += ii.U16(1) + ii.U16(0x0200) + ii.U16(4) + ii.U32(1) + ii.U32(7) + ii.U32(0);
  TQelImageDataList olympusList;
  items = NoteItems(WithNote(mm, "OLYMPUS IMAGING CORP.", olympus), olympusList);
  EXPECT_EQ(olympusList.MakerNumber, 8);
  EXPECT_EQ(items[0x0200], ii.U32(7));

  TQelImageDataList other;
  items = NoteItems(WithNote(mm, "Acme", fuji), other);
  EXPECT_EQ(other.MakerNumber, 0);
  EXPECT_TRUE(items.empty());
}

TEST(MakerNotes, ReadsOlympusValuesBeyondTheDeclaredCount) {
  const TiffBuilder ii(true);
  // the note declares 14 bytes; its entry's value lies further on in the file, relative to the TIFF base
  QByteArray tiff = ii.Header();
  const uint32_t noteAt = 8 + 2 + 2 * 12 + 4 + 8;
  ii.AppendIfd(tiff, 0, {ii.Ascii(0x010F, "OLYMPUS"), {0x927C, 7, 14, ii.U32(noteAt)}});
  tiff += QByteArray("OLYMP\0\x01\0", 8) + ii.U16(1) + ii.U16(0x0100) + ii.U16(7) + ii.U32(5) +
          ii.U32(uint32_t(tiff.size() + 8 + 14 + 10)) + QByteArray(10, '\0') + "THUMB";
  TQelImageDataList list;
  const auto items = NoteItems(tiff, list);
  ASSERT_TRUE(items.count(0x0100));
  EXPECT_EQ(items.at(0x0100), QByteArray("THUMB"));
}

TEST(MakerNotes, SplitsCanonArraysIntoElementItems) {
  const TiffBuilder ii(true);
  QByteArray note = ii.U16(2);
  note += ii.U16(1) + ii.U16(3) + ii.U32(4) + ii.U32(8 + 2 + 2 * 12 + 4 + 6 + 30);  // tag 1: four SHORTs
  note += ii.U16(6) + ii.U16(2) + ii.U32(4) + QByteArray("EOS\0", 4);               // tag 6: image type
  note += ii.U32(0) + ii.U16(10) + ii.U16(11) + ii.U16(12) + ii.U16(13);
  QByteArray tiff = ii.Header();
  ii.AppendIfd(tiff, 0, {ii.Ascii(0x010F, "Canon"), {0x927C, 7, uint32_t(note.size()), ii.U32(8 + 2 + 2 * 12 + 4 + 6)}});
  tiff += note;

  TQelImageDataList list;
  list.AddAllItems();
  TQelImageDataIO reader;
  ASSERT_TRUE(reader.ReadBuffer(tiff, QStringLiteral("x.tif"), &list, true));
  EXPECT_EQ(list.GetItem(369)->GetValue().ToInt64(), 11) << "element 1 of tag 1";
  EXPECT_EQ(list.GetItem(369)->Index, 1);
  EXPECT_EQ(list.GetItem(382)->GetValue().ToInt64(), 13) << "element 3 of tag 1";
  EXPECT_EQ(list.GetItem(352)->GetDisplayText(), QStringLiteral("EOS"));
  int extras = 0;
  for (int i = 0; i < list.Count(); ++i)
    if (list.Items(i)->IsExtra && list.Items(i)->Tag == 1) {
      ++extras;
      EXPECT_TRUE(list.Items(i)->Index == 0 || list.Items(i)->Index == 2) << "unmapped elements";
    }
  EXPECT_EQ(extras, 2);
}

QByteArray Dataset(int record, int dataset, const QByteArray &value) {
  return QByteArray(1, '\x1c') + char(record) + char(dataset) + char(value.size() >> 8) + char(value.size() & 0xFF) + value;
}

QByteArray Resource(uint16_t id, const QByteArray &name, const QByteArray &data) {
  QByteArray out = QByteArray("8BIM") + char(id >> 8) + char(id & 0xFF) + char(name.size()) + name;
  if ((name.size() + 1) % 2) out += '\0';
  const uint32_t size = uint32_t(data.size());
  out += char(size >> 24) + QByteArray(1, char(size >> 16)) + char(size >> 8) + char(size & 0xFF);
  out += data;
  if (data.size() % 2) out += '\0';
  return out;
}

QByteArray App13(const QByteArray &resources) { return QByteArray("Photoshop 3.0\0", 14) + resources; }

std::unique_ptr<TQelImageDataList> ReadIptc(const QByteArray &file) {
  auto list = std::make_unique<TQelImageDataList>();
  for (int kind : {int(ikKeywords), 440, 422, int(ikPhotoshopUrl), 429}) list->AddItem(kind);
  TQelImageDataIO reader;
  EXPECT_TRUE(reader.ReadBuffer(file, QStringLiteral("x.jpg"), list.get(), false));
  return list;
}

QByteArray Raw(TQelImageDataList &list, int kind) { return list.IsItemEmpty(kind) ? QByteArray() : list.FindItem(kind)->RawValue; }

TEST(IptcBlocks, ReadsDatasetsFromPhotoshopResources) {
  const QByteArray iptc = Dataset(2, 25, "b") + Dataset(2, 25, "A") + Dataset(2, 25, "a") + Dataset(2, 90, " Bonn ");
  // the segment ends inside the resource: its size claims more bytes than are there
  const QByteArray cutShort = Resource(0x0404, "", iptc + Dataset(2, 120, "a caption the segment lost")).chopped(10);
  struct Case {
    const char *what;
    QByteArray file;
  };
  const Case cases[] = {
      {"plain", Jpeg({{0xFFED, App13(Resource(0x0404, "", iptc))}})},
      {"after a resource of odd size", Jpeg({{0xFFED, App13(Resource(0x0425, "", "odd") + Resource(0x0404, "", iptc))}})},
      {"with a resource name", Jpeg({{0xFFED, App13(Resource(0x0404, "IPTC", iptc))}})},
      {"after a later APP13 of another kind", Jpeg({{0xFFED, App13(Resource(0x0404, "", iptc))}, {0xFFED, "Adobe_CM"}})},
      {"with a damaged Exif header", Jpeg({{0xFFE1, QByteArray("Exif\0\0XX\0\x2a\0\0\0\x08garbage", 21)},
                                           {0xFFED, App13(Resource(0x0404, "", iptc))}})},
      {"from a resource cut short", Jpeg({{0xFFED, App13(cutShort)}})},
  };
  for (const Case &c : cases) {
    auto list = ReadIptc(c.file);
    EXPECT_EQ(Raw(*list, ikKeywords), QByteArray("A\r\nb\r\n")) << c.what;
    EXPECT_EQ(Raw(*list, 440), QByteArray("Bonn")) << c.what;
  }
}

TEST(IptcBlocks, ReadsResourceSizesOfFourBytes) {
  // a resource larger than 64 KiB in a TIFF tag 0x8649, followed by the IPTC resource and the URL
  const TiffBuilder mm(false);
  const QByteArray resources = Resource(0x0409, "", QByteArray(70000, 'j')) + Resource(0x0404, "", Dataset(2, 90, "Paris")) +
                               Resource(0x040B, "", "http://example.org/");
  auto list = ReadIptc(mm.Tiff({mm.Undefined(0x8649, resources)}));
  EXPECT_EQ(Raw(*list, 440), QByteArray("Paris"));
  EXPECT_EQ(Raw(*list, ikPhotoshopUrl), QByteArray("http://example.org/"));
}

TEST(IptcBlocks, MergesKeywordsOfTheResourceBlockAndTheIptcTag) {
  const TiffBuilder mm(false);
  const QByteArray tiff = mm.Tiff({mm.Undefined(0x83BB, Dataset(2, 25, "zeta") + Dataset(2, 90, "Later")),
                                   mm.Undefined(0x8649, Resource(0x0404, "", Dataset(2, 25, "alpha") + Dataset(2, 90, "Earlier")))});
  auto list = ReadIptc(tiff);
  EXPECT_EQ(Raw(*list, ikKeywords), QByteArray("alpha\r\nzeta\r\n"));
  EXPECT_EQ(Raw(*list, 440), QByteArray("Later"));
}

TEST(IptcBlocks, StopsAtDatasetsLongerThanTheirBlock) {
  struct Case {
    const char *what;
    QByteArray bad;
  };
  const Case cases[] = {
      {"size past the block", QByteArray("\x1c\x02\x78\x7f\xff", 5) + "short"},
      {"extended size of eight bytes", QByteArray("\x1c\x02\x78\x80\x08", 5) + QByteArray(8, '\0') + "long"},
  };
  for (const Case &c : cases) {
    const QByteArray iptc = Dataset(2, 25, "kept") + Dataset(2, 90, "Rome") + c.bad;
    auto list = ReadIptc(Jpeg({{0xFFED, App13(Resource(0x0404, "", iptc))}}));
    EXPECT_EQ(Raw(*list, 440), QByteArray("Rome")) << c.what;
    EXPECT_EQ(Raw(*list, ikKeywords), QByteArray("kept\r\n")) << c.what << ": keywords read before it stay";
    EXPECT_TRUE(Raw(*list, 422).isEmpty()) << c.what;
  }
}

// The IPTC block of tag 0x83BB wins over APP13 only while it is a block of whole datasets.
TEST(IptcBlocks, TakesApp13WhenTheTagsBlockIsNoWholeDatasets) {
  const TiffBuilder mm(false);
  const QByteArray app13 = App13(Resource(0x0404, "", Dataset(2, 80, "Stephen Dunn") + Dataset(2, 90, "Denver")));
  struct Case {
    const char *what;
    QByteArray tagBlock;
    QByteArray city;
    QByteArray byline;
  };
  const Case cases[] = {
      {"whole datasets", Dataset(2, 90, "Boston"), "Boston", ""},
      {"whole datasets padded with zero bytes", Dataset(2, 90, "Boston") + QByteArray(3, '\0'), "Boston", ""},
      {"a text with a zero byte and junk inside its dataset",
       Dataset(2, 80, QByteArray("Getty Images\0\0\x7f\x13junk", 20)), "", "Getty Images"},
      {"foreign bytes after the datasets", Dataset(2, 80, "Getty Images") + "\x01\x02junk", "Denver", "Stephen Dunn"},
      {"a dataset longer than the block", Dataset(2, 80, "Getty Images").chopped(3), "Denver", "Stephen Dunn"},
  };
  for (const Case &c : cases) {
    auto list = std::make_unique<TQelImageDataList>();
    for (int kind : {426, 440}) list->AddItem(kind);
    const QByteArray jpeg =
        Jpeg({{0xFFE1, test::ExifApp1(mm.Tiff({mm.Undefined(0x83BB, c.tagBlock)}))}, {0xFFED, app13}});
    TQelImageDataIO reader;
    EXPECT_TRUE(reader.ReadBuffer(jpeg, QStringLiteral("x.jpg"), list.get(), false)) << c.what;
    EXPECT_EQ(Raw(*list, 440), c.city) << c.what;
    EXPECT_EQ(Raw(*list, 426), c.byline) << c.what;
  }
}

// Writers split a resource block too long for one APP13 segment over consecutive ones, each with its
// own header, even inside a resource.
TEST(IptcBlocks, JoinsConsecutivePhotoshopSegments) {
  const QByteArray resources =
      Resource(0x0425, "", QByteArray(16, 'd')) + Resource(0x0404, "", Dataset(2, 25, "kept") + Dataset(2, 90, "Rome"));
  const qsizetype half = resources.size() - 8;  // inside the IPTC resource
  struct Case {
    const char *what;
    std::vector<std::pair<uint16_t, QByteArray>> segments;
    QByteArray city;
  };
  const Case cases[] = {
      {"in one segment", {{0xFFED, App13(resources)}}, "Rome"},
      {"over two", {{0xFFED, App13(resources.left(half))}, {0xFFED, App13(resources.mid(half))}}, "Rome"},
      {"over three",
       {{0xFFED, App13(resources.left(10))}, {0xFFED, App13(resources.mid(10, half - 10))}, {0xFFED, App13(resources.mid(half))}},
       "Rome"},
      // A run ends at any other segment; the last run is the file's block.
      {"a later run alone",
       {{0xFFED, App13(Resource(0x0404, "", Dataset(2, 90, "Oslo")))}, {0xFFFE, "note"}, {0xFFED, App13(resources)}},
       "Rome"},
      {"parted by a comment", {{0xFFED, App13(resources.left(half))}, {0xFFFE, "note"}, {0xFFED, App13(resources.mid(half))}}, ""},
      {"parted by an APP13 of another kind",
       {{0xFFED, App13(resources.left(half))}, {0xFFED, "Adobe_CM"}, {0xFFED, App13(resources.mid(half))}}, ""},
  };
  for (const Case &c : cases) {
    auto list = ReadIptc(Jpeg(c.segments));
    EXPECT_EQ(Raw(*list, 440), c.city) << c.what;
  }
}

// The Photoshop digest of the IPTC tells other programs whether the IPTC was changed without it.
TEST(IptcBlocks, TellsAStaleIptcDigest) {
  const QByteArray iptc = Dataset(2, 90, "Rome");
  const QByteArray current = QCryptographicHash::hash(iptc, QCryptographicHash::Md5);
  const QByteArray stale = QCryptographicHash::hash(Dataset(2, 90, "Oslo"), QCryptographicHash::Md5);
  const TiffBuilder mm(false);
  struct Case {
    const char *what;
    QByteArray file;
    bool stale;
    bool digest;  // the file holds one
  };
  const Case cases[] = {
      {"current", Jpeg({{0xFFED, App13(Resource(0x0425, "", current) + Resource(0x0404, "", iptc))}}), false, true},
      {"stale", Jpeg({{0xFFED, App13(Resource(0x0404, "", iptc) + Resource(0x0425, "", stale))}}), true, true},
      {"no digest", Jpeg({{0xFFED, App13(Resource(0x0404, "", iptc))}}), false, false},
      {"a digest without IPTC", Jpeg({{0xFFED, App13(Resource(0x0425, "", stale))}}), false, true},
      {"current over two segments",
       Jpeg({{0xFFED, App13(Resource(0x0425, "", current) + Resource(0x0404, "", iptc).left(20))},
             {0xFFED, App13(Resource(0x0404, "", iptc).mid(20))}}),
       false, true},
      // a TIFF keeps the digest among its resources and the IPTC in a tag of its own
      {"stale in a TIFF", mm.Tiff({mm.Undefined(0x83BB, iptc), mm.Undefined(0x8649, Resource(0x0425, "", stale))}), true,
       true},
      {"current in a TIFF", mm.Tiff({mm.Undefined(0x83BB, iptc), mm.Undefined(0x8649, Resource(0x0425, "", current))}),
       false, true},
  };
  for (const Case &c : cases) {
    const std::unique_ptr<TQelImageDataList> list = ReadIptc(c.file);
    EXPECT_EQ(list->IptcDigestStale, c.stale) << c.what;
    EXPECT_EQ(list->HasIptcDigest, c.digest) << c.what;
  }
}

// A file from Exiv2's test data whose IPTC resource runs over two APP13 segments; ExifTool reads its
// By-line, and its digest matches.
TEST(IptcBlocks, ReadsIptcSplitOverSegmentsOfARealFile) {
  TQelImageDataList list;
  list.AddItem(426);
  TQelImageDataIO reader;
  ASSERT_TRUE(reader.ReadFile(QStringLiteral(QUORVEL_SHARED_DIR "/fixtures/more/IptcSplitApp13.jpg"), &list, false));
  EXPECT_EQ(Raw(list, 426), QByteArray("Jens Tr\x9f" "biger"));
  EXPECT_FALSE(list.IptcDigestStale);
}

}  // namespace
}  // namespace quorvel
