#include "exiftool/ExifToolLanguageItems.h"
#include "exiftool/ExifToolTagCache.h"

#include "common/base/Errors.h"
#include "common/files/Logger.h"
#include "StandInExifTool.h"
#include "support/AddressSpaceLimit.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDataStream>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <algorithm>
#include <initializer_list>
#include <utility>

using namespace quorvel;

namespace {

// The counts and the table order are relied on below: three tables with 3 + 1 + 2 tags. City and
// NoEnglish each stand in two tables, so lookups without a group depend on which table comes
// first, and Make overrides its table's g2 where Software inherits it.
const QByteArray kXml = R"XML(<?xml version='1.0' encoding='UTF-8'?>
<taginfo>
<table name='Exif::Main' g0='EXIF' g1='IFD0' g2='Image'>
 <desc lang='en'>Exif</desc>
 <tag id='271' name='Make' g2='Camera'>
  <desc lang='en'>Make</desc>
  <desc lang='de'>Hersteller</desc>
  <desc lang='zh_cn'>制造商</desc>
 </tag>
 <tag id='305' name='Software'>
  <desc lang='en'>Software</desc>
 </tag>
 <tag id='1' name='NoEnglish'>
  <desc lang='de'>Nur Deutsch</desc>
 </tag>
</table>
<table name='IPTC::ApplicationRecord' g0='IPTC' g1='IPTC' g2='Other'>
 <tag id='90' name='City'>
  <desc lang='en'>City</desc>
  <desc lang='de'>Stadt</desc>
 </tag>
</table>
<table name='XMP::photoshop' g0='XMP' g1='XMP-photoshop' g2='Location'>
 <tag id='City' name='City'>
  <desc lang='en'>XMP City</desc>
 </tag>
 <tag id='NoEnglish' name='NoEnglish'>
  <desc lang='en'>Second table</desc>
 </tag>
</table>
</taginfo>
)XML";

// A failed load is recorded as a test failure but does not stop the caller, because gtest's ASSERT
// macros cannot be used in a function that returns a value.
TExifToolLanguageItems Sample() {
  TExifToolLanguageItems items;
  EXPECT_TRUE(items.LoadFromXml(kXml));
  return items;
}

TEST(ExifToolLanguageItems, TablesAndTagsTakeTheirGroups) {
  const TExifToolLanguageItems items = Sample();
  // Stops the test on a wrong count, since the lines below index into the first table.
  ASSERT_EQ(items.TableCount(), 3);
  EXPECT_EQ(items.TagCount(), 6);
  const TExifToolLanguageTag &make = items.Table(0).Tags[0];
  EXPECT_EQ(make.Id, "271");
  EXPECT_EQ(make.G1, "IFD0");    // from the table
  EXPECT_EQ(make.G2, "Camera");  // its own
  EXPECT_EQ(items.Table(0).Tags[1].G2, "Image");
}

// Language matching ignores case, treats "-" and "_" alike and lets a bare "zh" find "zh_cn". For
// NoEnglish in "fr", the first table offers German alone, so the search goes on to the XMP table's
// English text before it would settle for the tag's name.
TEST(ExifToolLanguageItems, DescriptionsFollowTheLanguageThenEnglishThenTheName) {
  const TExifToolLanguageItems items = Sample();
  struct Case {
    const char *group, *tag, *language, *expected;
  } cases[] = {
      {"", "Make", "DE", "Hersteller"},
      {"", "Make", "fr", "Make"},
      {"", "Make", "zh", "制造商"},
      {"", "Make", "zh-cn", "制造商"},
      {"", "Make", "ZH_CN", "制造商"},
      {"IFD0", "Make", "de", "Hersteller"},
      {"XMP", "Make", "de", "Make"},  // no table of that group holds it
      {"", "Unknown", "de", "Unknown"},
      {"", "City", "de", "Stadt"},  // the first table that holds the name decides
      {"XMP-photoshop", "City", "de", "XMP City"},
      {"", "NoEnglish", "de", "Nur Deutsch"},
      {"", "NoEnglish", "fr", "Second table"},  // the first tag has neither language
  };
  for (const Case &c : cases)
    EXPECT_EQ(items.GetDescription(c.group, c.tag, c.language), QString::fromUtf8(c.expected))
        << c.group << ":" << c.tag << " " << c.language;
}

TEST(ExifToolLanguageItems, OnlyTagsOfIptcTablesCountAsIptc) {
  const TExifToolLanguageItems items = Sample();
  // With no group given, the IPTC table's City comes before the XMP one in the document and
  // decides the answer.
  EXPECT_TRUE(items.IsIptcTag("", "City"));
  EXPECT_TRUE(items.IsIptcTag("IPTC", "City"));
  EXPECT_FALSE(items.IsIptcTag("XMP-photoshop", "City"));
  EXPECT_FALSE(items.IsIptcTag("", "Make"));
  EXPECT_FALSE(TExifToolLanguageItems().IsIptcTag("", "City"));
}

TEST(ExifToolLanguageItems, ABrokenDocumentKeepsWhatCameBeforeTheFault) {
  TExifToolLanguageItems items;
  // The cut falls right after the first table's end tag, so that table is complete while the root
  // element stays open; the load reports failure yet keeps the table.
  EXPECT_FALSE(items.LoadFromXml(kXml.left(kXml.indexOf("<table name='IPTC"))));
  EXPECT_EQ(items.TableCount(), 1);
  EXPECT_EQ(items.GetDescription("", "Make", "de"), "Hersteller");
}

TEST(ExifToolLanguageItems, TheBinaryFormRoundTrips) {
  const TExifToolLanguageItems items = Sample();
  TExifToolLanguageItems copy;
  copy.Deserialize(items.Serialize());
  // Comparing the bytes covers every serialized field at once; the two lookups after it show that
  // the copy also answers queries.
  EXPECT_EQ(copy.Serialize(), items.Serialize());
  EXPECT_EQ(copy.GetDescription("", "Make", "zh"), QString::fromUtf8("制造商"));
  EXPECT_TRUE(copy.IsIptcTag("", "City"));
}

TEST(ExifToolLanguageItems, ADamagedBinaryFormIsRefused) {
  const QByteArray bytes = Sample().Serialize();
  QByteArray hugeCount = bytes;
  // Counts are stored big-endian, so this changes the highest byte and makes the count at least
  // 0x7f000000, far more than the remaining bytes could hold.
  hugeCount[8] = '\x7f';  // the language count
  for (const QByteArray &damaged : {bytes.left(bytes.size() / 2), bytes.left(3), QByteArray("garbage"), hugeCount}) {
    TExifToolLanguageItems items;
    EXPECT_THROW(items.Deserialize(damaged), std::exception);
  }
}

// An empty database's binary form (magic, format, no languages, no tables, no groups), grown with
// zero bytes (empty strings and zero counts) to the size, with the counts written at their offsets.
QByteArray CraftedCache(std::initializer_list<std::pair<int, quint32>> counts, qsizetype size) {
  // Magic and format come from a real serialization, so the crafted bytes get past the header and
  // fail at the counts.
  QByteArray bytes = TExifToolLanguageItems().Serialize().left(8);
  bytes.resize(size, '\0');
  for (const auto &[offset, count] : counts) qToBigEndian(count, bytes.data() + offset);
  return bytes;
}

// A tampered cache decides no allocation: counts its bytes cannot hold (also at one byte an element),
// and a cache cut inside an element, are refused as damaged.
TEST(ExifToolLanguageItems, ACountTheCacheCannotHoldIsDamage) {
  constexpr quint32 kHuge = 0x7fffffff;
  // 16 Mi elements, with exactly that many bytes following the count in the "one byte each" cases:
  // 16 + kFill is the table count's end plus one byte per table. A check of the count against the
  // bytes left would pass, although an element takes more than one byte.
  constexpr quint32 kFill = 16 << 20;
  // Offsets: 8 languages, 12 tables; in the first table 32 its descriptions, 36 its tags.
  struct Case {
    const char *name;
    QByteArray bytes;
  };
  // Built before the limit below is set, so the 16 MiB buffers are not themselves subject to it.
  const Case cases[] = {
      {"languages 0x7fffffff", CraftedCache({{8, kHuge}}, 20)},
      {"tables 0x7fffffff", CraftedCache({{12, kHuge}}, 20)},
      {"tags 0x7fffffff", CraftedCache({{12, 1}, {36, kHuge}}, 44)},
      {"descriptions 0x7fffffff", CraftedCache({{12, 1}, {32, kHuge}}, 44)},
      {"tables at one byte each", CraftedCache({{12, kFill}}, 16 + kFill)},
      {"tags at one byte each", CraftedCache({{12, 1}, {36, kFill}}, 40 + kFill)},
      {"descriptions at one byte each", CraftedCache({{12, 1}, {32, kFill}}, 36 + kFill)},
      {"cut inside a table", CraftedCache({{12, 1}}, 30)},
      {"cut inside a tag", CraftedCache({{12, 1}, {36, 1}}, 50)},
  };
#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "a sanitizer maps more address space than the limit leaves";
#endif
  // Under 256 MiB, reserving 16 Mi elements of more than 16 bytes each cannot succeed. The loop
  // expects Error and not just any exception, so a failed allocation surfacing as std::bad_alloc
  // does not pass for a refusal.
  const test::TAddressSpaceLimit limit(256 << 20);
  ASSERT_TRUE(limit.Active());
  for (const Case &c : cases) {
    TExifToolLanguageItems items;
    EXPECT_THROW(items.Deserialize(c.bytes), Error) << c.name;
  }
}

class TagCache : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    QFile xml(dir.filePath("listx.xml"));
    ASSERT_TRUE(xml.open(QIODevice::WriteOnly));
    xml.write(kXml);
    xml.close();
    WriteVersion("12.57");
  }
  // The script appends a line to runs.txt on every start, whatever its arguments, and then answers
  // according to the first one. It finds its files through its own path, so the working directory
  // does not matter.
  void WriteVersion(const QByteArray &version) {
    program = test::WriteStandInExifTool(
        dir.path(), "echo run >> \"$(dirname \"$0\")/runs.txt\"\n"
                    "case \"$1\" in -ver) echo " + version + ";; -listx) cat \"$(dirname \"$0\")/listx.xml\";;\n"
                    "  -listg0) printf 'Groups in family 0:\\n  Composite\\nGroups in family 1:\\n  CIFF MIE-Meta\\n';; esac\n");
  }
  // Returns the starts since the previous call, because the file is removed after counting. A
  // missing file means that the program was not started.
  int ListRuns() {
    QFile runs(dir.filePath("runs.txt"));
    if (!runs.open(QIODevice::ReadOnly)) return 0;
    const int count = static_cast<int>(runs.readAll().count('\n'));
    runs.close();
    runs.remove();
    return count;
  }
  // The version is handed in by the test and not asked of the script, so a test can change it
  // without rewriting the program.
  TExifToolLanguageItemsPtr LoadWith(const QString &version, TTagDatabaseSource &source) {
    return LoadTagDatabase(program, version, cache, never, &source);
  }

  // Must be declared before the cache, whose initializer takes its path from it; it is also
  // destroyed after the cache, when the directory is removed.
  QTemporaryDir dir;
  QString program;
  TExifToolTagCache cache{dir.filePath("cache")};
  const std::atomic<bool> never{false};
};

TEST_F(TagCache, TheSecondLoadComesFromTheCache) {
  TTagDatabaseSource source;
  EXPECT_EQ(LoadWith("12.57", source)->TagCount(), 6);
  EXPECT_FALSE(source.FromCache);
  EXPECT_EQ(ListRuns(), 2);  // the tags, then the groups of the families
  EXPECT_TRUE(QFile::exists(cache.FileName()));
  const TExifToolLanguageItemsPtr cached = LoadWith("12.57", source);
  EXPECT_EQ(cached->GetDescription("", "Make", "de"), "Hersteller");
  EXPECT_TRUE(source.FromCache);
  EXPECT_EQ(ListRuns(), 0);
  // Groups of the tables and of the group lists, tags of the tables, in any case.
  for (const char *group : {"IFD0", "xmp-photoshop", "Camera", "CIFF", "mie-meta", "Composite"})
    EXPECT_TRUE(cached->KnowsGroup(group)) << group;
  // "Groups" starts the heading lines of the group lists, which must not be taken for names, while
  // a line such as "CIFF MIE-Meta" yields two.
  EXPECT_FALSE(cached->KnowsGroup("Groups"));
  EXPECT_TRUE(cached->KnowsTag("make"));
  // Group names and tag names are kept apart.
  EXPECT_FALSE(cached->KnowsTag("IFD0"));
}

TEST_F(TagCache, ATruncatedOrForeignCacheIsBuiltAgain) {
  TTagDatabaseSource source;
  LoadWith("12.57", source);
  QFile file(cache.FileName());
  ASSERT_TRUE(file.open(QIODevice::ReadWrite));
  file.resize(file.size() - 10);
  file.close();
  EXPECT_EQ(LoadWith("12.57", source)->TagCount(), 6);
  EXPECT_FALSE(source.FromCache);

  // The cache on disk is whole again after the rebuild above, so the version alone makes it
  // unusable here. The next load then finds that the 12.58 database has replaced it.
  LoadWith("12.58", source);  // another ExifTool answers with another version
  EXPECT_FALSE(source.FromCache);
  EXPECT_TRUE(LoadWith("12.58", source));
  EXPECT_TRUE(source.FromCache);
}

// A cache file that claims to be this ExifTool's but is damaged is used as no cache, with one log line.
TEST_F(TagCache, ADamagedCacheIsLoggedAndBuiltAgain) {
  TTagDatabaseSource source;
  LoadWith("12.57", source);
  QFile file(cache.FileName());
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray stored = file.readAll();
  file.close();
  QDataStream in(stored);
  // Reading and writing with the same stream version keeps the header in the layout of the stored
  // file.
  in.setVersion(QDataStream::Qt_6_4);
  quint32 magic = 0;
  QString key;
  in >> magic >> key;
  // Without a properly read magic and key, the crafted files would be turned down for their header
  // and the damaged payload would not be reached.
  ASSERT_EQ(in.status(), QDataStream::Ok);
  // The digest only tells a damaged file from a whole one: whoever tampers with the file writes a
  // matching one.
  const auto withPayload = [&](const QByteArray &payload) {
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_4);
    out << magic << key << QCryptographicHash::hash(payload, QCryptographicHash::Sha1) << payload;
    return bytes;
  };
  struct Case {
    const char *name;
    QByteArray bytes;
  };
  const Case cases[] = {
      {"table count 0x7fffffff", withPayload(CraftedCache({{12, 0x7fffffff}}, 20))},
      {"cut inside a table", withPayload(CraftedCache({{12, 1}}, 30))},
      {"file cut short", stored.left(stored.size() - 10)},
  };
  for (const Case &c : cases) {
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << c.name;
    file.write(c.bytes);
    file.close();
    TQelLogger logger(dir.filePath("log.txt"));
    logger.SetEnabled(lcError, loFile, true);
    logger.SetActive(true);
    GLogger = &logger;
    const TExifToolLanguageItemsPtr items = LoadWith("12.57", source);
    // Cleared before the logger goes out of scope at the end of the iteration, which would leave
    // the global pointer dangling.
    GLogger = nullptr;
    EXPECT_EQ(items->TagCount(), 6) << c.name;
    EXPECT_FALSE(source.FromCache) << c.name;
    QFile log(dir.filePath("log.txt"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray text = log.readAll();
    log.close();
    // Removed so that the next case counts its own error lines alone.
    log.remove();
    EXPECT_EQ(text.count("[ERROR]"), 1) << c.name << ": " << text.toStdString();
    EXPECT_TRUE(text.contains("Tag database cache")) << c.name << ": " << text.toStdString();
    EXPECT_TRUE(LoadWith("12.57", source)) << c.name;  // built and stored again
    EXPECT_TRUE(source.FromCache) << c.name;
  }
}

TEST_F(TagCache, WithoutExifToolTheDatabaseIsEmptyAndNotCached) {
  TTagDatabaseSource source;
  const TExifToolLanguageItemsPtr items = LoadTagDatabase(dir.filePath("missing"), QString(), cache, never, &source);
  // The load still returns an object, not null, and its lookups fall back to the tag's name.
  EXPECT_TRUE(items->IsEmpty());
  EXPECT_EQ(items->GetDescription("", "Make", "de"), "Make");
  EXPECT_FALSE(QFile::exists(cache.FileName()));
}

}  // namespace
