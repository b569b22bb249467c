/*
 * Tests how TMapObject turns inline text, a KML file or a KMZ archive into the content the map
 * page gets. GetContent reads on first use and caches the result; where files have to come along,
 * it puts them into a temporary work folder owned by the object and rewrites the references to
 * point there. What it does not take along is listed by RefusedEntries and put into words by
 * LeftOutText. Each test builds its files in a fresh directory and checks the content, the report
 * and the files on disk, so that nothing lands outside the work folder.
 */
#include "mapobjects/MapObject.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>

#include "../support/OwnSystemTemp.h"
#include "ZipFixtures.h"
#include "common/base/Errors.h"
#include "common/storage/XmlMarkupLimit.h"
#include "common/files/ArchiveBudget.h"
#include "common/files/Files.h"
#include "common/files/TempFiles.h"
#include "support/WriteFile.h"

namespace quorvel {
namespace {

// Every test gets its own instance and with it an empty directory, which QTemporaryDir deletes
// together with its files when the test ends.
class MapObjectTest : public ::testing::Test {
 protected:
  // Runs before anything is unpacked: one test lists the run-* folders under GetTempFolder() and
  // expects none, so a folder left there by something else would fail it.
  void SetUp() override { test::UseOwnSystemTemp(); }
  QString Path(const QString &name) const { return dir.path() + QLatin1Char('/') + name; }
  QTemporaryDir dir;
};

TEST_F(MapObjectTest, InlineContentNeverReadsTheUrl) {
  ASSERT_TRUE(test::WriteFile(Path("a.kml"), "<kml>file</kml>"));
  // The object has both inline content and an address; the inline text wins.
  TMapObject object(1, true, QStringLiteral("{\"type\":\"Point\"}"), Path("a.kml"), nullptr, {}, "A", -1);
  EXPECT_EQ(object.GetContent(), QStringLiteral("{\"type\":\"Point\"}"));
  // Returning inline text reads nothing, so the address still counts as unread.
  EXPECT_TRUE(object.NeedsReading());
  EXPECT_EQ(object.Color(), QStringLiteral("#3399FF"));
}

TEST_F(MapObjectTest, ContentIsCachedUntilTheUrlChanges) {
  ASSERT_TRUE(test::WriteFile(Path("a.kml"), "<kml>a</kml>"));
  ASSERT_TRUE(test::WriteFile(Path("b.kml"), "<kml>b</kml>"));
  TMapObject object;
  object.SetUrl(Path("a.kml"));
  EXPECT_EQ(object.GetContent(), QStringLiteral("<kml>a</kml>"));
  ASSERT_TRUE(test::WriteFile(Path("a.kml"), "<kml>changed</kml>"));
  // Setting the same address again is no change, so the cached text is returned although the file
  // is now different.
  object.SetUrl(Path("a.kml"));
  EXPECT_EQ(object.GetContent(), QStringLiteral("<kml>a</kml>"));

  int changes = 0;
  object.OnChanged = [&](TMapObject *) { ++changes; };
  // Another address drops the cache and the inline text. Five values are set, but OnChanged fires
  // once.
  object.SetValues("B", "#000000", true, "ignored while a url is given", Path("b.kml"));
  EXPECT_EQ(changes, 1);
  EXPECT_TRUE(object.InlineContent().isEmpty());
  EXPECT_EQ(object.GetContent(), QStringLiteral("<kml>b</kml>"));
  // Drops the cache while keeping the address, which is how a file changed on disk gets read
  // again.
  object.ResetContent();
  ASSERT_TRUE(test::WriteFile(Path("b.kml"), "<kml>b2</kml>"));
  EXPECT_EQ(object.GetContent(), QStringLiteral("<kml>b2</kml>"));
}

TEST_F(MapObjectTest, MissingFileOrWebAddressGivesEmptyContent) {
  // A missing file, a web address and no address at all: each gives empty content without an
  // exception.
  for (const QString &url : {Path("missing.kml"), QStringLiteral("https://example.org/a.kml"), QString()}) {
    TMapObject object;
    object.SetUrl(url);
    EXPECT_TRUE(object.GetContent().isEmpty()) << url.toStdString();
    // An empty result still counts as read, so such an address isn't tried again on each call.
    EXPECT_FALSE(object.NeedsReading());
  }
}

TEST_F(MapObjectTest, TextOtherThanUtf8IsReadAsWindows1252AndTheByteOrderMarkIsDropped) {
  // The byte FC followed by "n" is not valid UTF-8, which sets off the fallback. The byte 80 is
  // the euro sign in Windows-1252 but a control character in Latin-1, so it tells those two apart.
  ASSERT_TRUE(test::WriteFile(Path("latin.txt"), "<name>M\xfcnchen \x80</name>"));
  ASSERT_TRUE(test::WriteFile(Path("bom.txt"), "\xef\xbb\xbf<name>K\xc3\xb6ln</name>"));
  TMapObject latin, bom;
  latin.SetUrl(Path("latin.txt"));
  bom.SetUrl(Path("bom.txt"));
  EXPECT_EQ(latin.GetContent(), QString::fromUtf8("<name>München €</name>"));
  EXPECT_EQ(bom.GetContent(), QString::fromUtf8("<name>Köln</name>"));
}

TEST_F(MapObjectTest, LocalReferencesOfAKmlAreCopiedAndMadeAbsoluteAndThoseLeavingItsFolderDropped) {
  ASSERT_TRUE(test::WriteFile(Path("track/images/a.png"), "png"));
  ASSERT_TRUE(test::WriteFile(Path("outside.png"), "outside"));
  // Five kinds of reference: a file in the folder, a missing file, a web address, a relative path
  // out of the folder, and the absolute path of that same outside file.
  const QByteArray kml = "<kml><href>images/a.png</href><href>images/missing.png</href>"
                         "<href>http://example.org/x.png</href><href>../outside.png</href>"
                         "<href>" + Path("outside.png").toUtf8() + "</href></kml>";
  ASSERT_TRUE(test::WriteFile(Path("track/doc.kml"), kml));
  QString folder;
  {
    // The object lives in an inner block so that its destructor runs before the last check, which
    // expects the work folder to be gone.
    TMapObject object(3, true, {}, Path("track/doc.kml"), nullptr, {}, "T", -1);
    const QString content = object.GetContent();
    // Known only after GetContent, and it ends with a slash, since names are appended to it
    // directly.
    folder = object.TemporaryFolder();
    ASSERT_FALSE(folder.isEmpty());
    EXPECT_EQ(object.LocalReferences(), QStringList{QStringLiteral("images/a.png")});
    EXPECT_EQ(object.LocalFile(), folder + QStringLiteral("doc.kml"));
    EXPECT_TRUE(content.contains(QStringLiteral("<href>") + folder + QStringLiteral("images/a.png</href>")));
    for (const char *kept : {"<href>images/missing.png</href>", "<href>http://example.org/x.png</href>"})
      EXPECT_TRUE(content.contains(QLatin1String(kept))) << kept;
    EXPECT_FALSE(content.contains(QStringLiteral("outside.png"))) << content.toStdString();
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("images/a.png")));
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("outside.png")));
    // The user's own file is left as it was.
    QFile original(Path("track/doc.kml"));
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    EXPECT_EQ(original.readAll(), kml);
  }
  EXPECT_FALSE(QDir(folder).exists());
}

TEST_F(MapObjectTest, KmzArchiveIsUnpackedWithItsReferencesAndHostileEntriesStayOut) {
  const QString archive = Path("places.kmz");
  // An absolute name into this test's own folder: a write there shows below.
  const QString absolute = Path("absolute.txt");
  // The names cover a climb out of the folder, an absolute path and a climb hidden behind a
  // harmless first part. The third value, true, stores the entry as a symbolic link.
  ASSERT_TRUE(test::MakeZip(archive, {{"files/x.png", "png"},
                                      {"../escape.txt", "bad"},
                                      {absolute, "bad"},
                                      {"files/../../up.txt", "bad"},
                                      {"link", "/etc/passwd", true},
                                      {"doc.kml", "<kml><href>files/x.png</href><href>link</href></kml>"}}));
  TMapObject object(2, true, {}, archive, nullptr, {}, "P", -1);
  const QString content = object.GetContent();
  const QString folder = object.TemporaryFolder();
  EXPECT_EQ(object.LocalFile(), folder + QStringLiteral("doc.kml"));
  // The link the archive held is no file of the work folder: its href goes.
  EXPECT_EQ(content, QStringLiteral("<kml><href>") + folder + QStringLiteral("files/x.png</href></kml>"));
  // Both lists are sorted, because the order of the refused entries is not what is being tested.
  QStringList refused = object.RefusedEntries();
  refused.sort();
  QStringList expected{"../escape.txt", absolute, "files/../../up.txt", "link"};
  expected.sort();
  EXPECT_EQ(refused, expected);

  // Lists the whole test directory, hidden and special files included. Anything beside the archive
  // would be an entry that got out of the work folder.
  QStringList written;
  QDirIterator it(dir.path(), QDir::Files | QDir::System | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) written << QDir(dir.path()).relativeFilePath(it.next());
  written.sort();
  EXPECT_EQ(written, (QStringList{"places.kmz"}));
  // The same listing inside the work folder: only the two ordinary entries may be there, and the
  // link must not exist even as a link.
  QStringList unpacked;
  QDirIterator inner(folder, QDir::Files | QDir::System | QDir::Hidden, QDirIterator::Subdirectories);
  while (inner.hasNext()) unpacked << QDir(folder).relativeFilePath(inner.next());
  unpacked.sort();
  EXPECT_EQ(unpacked, (QStringList{"doc.kml", "files/x.png"}));
}

// Only href elements are references: a link written in a description stays text. A reference into the
// archive points to its unpacked file; one leaving the archive, an absolute path and a scheme other than
// http(s) are dropped; entities a document type declares are never expanded.
TEST_F(MapObjectTest, KmzReferencesAreReadThroughTheXmlParser) {
  // The document mixes many spellings of a reference: blanks around the name, a namespace prefix,
  // a comment splitting the path, an entity, an href nested in another, and text in a description
  // that only looks like one.
  const QString archive = Path("refs.kmz");
  const QByteArray kml =
      "<?xml version=\"1.0\"?>\n<!DOCTYPE kml [<!ENTITY up \"../../../../etc/passwd\">]>\n"
      "<kml xmlns=\"http://www.opengis.net/kml/2.2\" xmlns:k=\"http://www.opengis.net/kml/2.2\"><Document>"
      "<Placemark><description>&lt;a href=\"files/page.html\"&gt;x&lt;/a&gt; &lt;href&gt;files/page.html&lt;/href&gt;"
      "<![CDATA[<href>files/page.html</href>]]></description>"
      "<Style><IconStyle><Icon><href> files/x.png </href></Icon></IconStyle></Style>"
      "<Style><IconStyle><Icon><k:href>sub/../files/x.png</k:href></Icon></IconStyle></Style>"
      "<Style><IconStyle><Icon><href>files/x.png<!-- -->/../../../../etc/passwd</href></Icon></IconStyle></Style>"
      "<Style><IconStyle><Icon><href>&up;</href></Icon></IconStyle></Style>"
      "<Style><IconStyle><Icon><href>../../../../etc/passwd</href></Icon></IconStyle></Style>"
      "<Style><IconStyle><Icon><href>/etc/hostname</href></Icon></IconStyle></Style>"
      "<Style><IconStyle><Icon><href>file:///etc/hostname</href></Icon></IconStyle></Style>"
      "<Style><IconStyle><Icon><href>javascript:alert(1)</href></Icon></IconStyle></Style>"
      "<Style><IconStyle><Icon><href>https://example.org/i.png</href></Icon></IconStyle></Style>"
      "<Style><IconStyle><Icon><href>files/missing.png</href></Icon></IconStyle></Style>"
      "<Link><href><href>/etc/hostname</href>files/x.png</href></Link>"
      "</Placemark></Document></kml>";
  ASSERT_TRUE(test::MakeZip(archive, {{"doc.kml", kml}, {"files/x.png", "png"}, {"files/page.html", "html"}}));
  TMapObject object(5, true, {}, archive, nullptr, {}, "R", -1);
  const QString content = object.GetContent();
  const QString x = object.TemporaryFolder() + QStringLiteral("files/x.png");
  // The list holds each spelling once, as written but without its surrounding blanks, even though
  // files/x.png is named more than once.
  EXPECT_EQ(object.LocalReferences(), (QStringList{"files/x.png", "sub/../files/x.png"}));
  // Three elements end up with the path of the unpacked file: the one with blanks, the one with
  // the prefix, and the outer of the nested pair, whose own text is files/x.png. The href split by
  // a comment is judged by its joined text, which leaves the archive.
  EXPECT_EQ(content.count(QStringLiteral(">") + x + QStringLiteral("</")), 3) << content.toStdString();
  // All three mentions in the description survive: the attribute, the escaped href and the one in
  // the CDATA section.
  EXPECT_EQ(content.count(QStringLiteral("files/page.html")), 3);
  for (const char *gone : {"etc/passwd", "etc/hostname", "javascript", "DOCTYPE", "ENTITY"})
    EXPECT_FALSE(content.contains(QLatin1String(gone))) << gone;
  // The entity stays as the plain text of its name with the ampersand escaped, so it no longer
  // refers to anything.
  for (const char *kept : {"<href>https://example.org/i.png</href>", "<href>files/missing.png</href>", "&amp;up;"})
    EXPECT_TRUE(content.contains(QLatin1String(kept))) << kept;
  // The unpacked document holds what the page gets.
  EXPECT_EQ(DecodeObjectText(LoadFileToString(object.LocalFile())), content);
}

// A file whose references need nothing reaches the page byte for byte.
TEST_F(MapObjectTest, AnHonestKmlReachesThePageAsWritten) {
  // The declaration, the Windows line ends, the escaped ampersand and the CDATA section are all
  // things that writing the XML out anew could alter, so comparing the whole text shows that it
  // was not rewritten.
  const QByteArray kml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<kml>\r\n  <Placemark><name>A &amp; B</name>"
                         "<description><![CDATA[<b>x</b>]]></description><Icon><href>http://example.org/i.png</href>"
                         "</Icon></Placemark>\r\n</kml>\r\n";
  ASSERT_TRUE(test::WriteFile(Path("honest.kml"), kml));
  TMapObject object;
  object.SetUrl(Path("honest.kml"));
  EXPECT_EQ(object.GetContent(), QString::fromUtf8(kml));
  // The only reference is a web address. With nothing to copy, no work folder is made.
  EXPECT_TRUE(object.TemporaryFolder().isEmpty());
}

TEST_F(MapObjectTest, AFileLargerThanThePageTakesIsRefused) {
  QFile big(Path("big.kml"));
  ASSERT_TRUE(big.open(QIODevice::WriteOnly));
  // One byte more than 64 MiB, reached by setting the length without writing any data.
  ASSERT_TRUE(big.resize(64ll * 1024 * 1024 + 1));
  big.close();
  TMapObject object;
  object.SetUrl(Path("big.kml"));
  EXPECT_THROW(object.GetContent(), Error);
}

TEST_F(MapObjectTest, AKmlOfTooManyElementsIsRefusedBeforeItIsParsed) {
  QFile many(Path("many.kml"));
  ASSERT_TRUE(many.open(QIODevice::WriteOnly));
  many.write("<kml>");
  // One element more than kMaxXmlMarkup, even before the surrounding kml element is counted.
  const QByteArray elements = QByteArray("<a/>").repeated(static_cast<qsizetype>(kMaxXmlMarkup) + 1);
  many.write(elements);
  many.write("</kml>");
  many.close();
  TMapObject object;
  object.SetUrl(Path("many.kml"));
  EXPECT_THROW(object.GetContent(), Error);
}

TEST_F(MapObjectTest, MainDocumentOfAKmzIsTheFirstKmlAtTheRootElseTheFirstInArchiveOrder) {
  // main is the expected document, relative to the work folder. In the first case Root.KML wins
  // over the earlier sub/first.kml because it lies at the root, over later.kml because it comes
  // first there, and its upper-case ending counts as KML. Without a KML at the root the archive
  // order decides, and an archive with no KML at all gives no local file.
  struct Case {
    std::vector<test::ZipEntry> entries;
    QString main;
  } cases[] = {
      {{{"sub/first.kml", "<kml>sub</kml>"}, {"Root.KML", "<kml>root</kml>"}, {"later.kml", "x"}}, "Root.KML"},
      {{{"a/one.kml", "<kml>one</kml>"}, {"b/two.kml", "<kml>two</kml>"}}, "a/one.kml"},
      {{{"readme.txt", "no kml"}}, ""},
  };
  int n = 0;
  for (const Case &c : cases) {
    const QString archive = Path(QStringLiteral("case%1.kmz").arg(n++));
    ASSERT_TRUE(test::MakeZip(archive, c.entries));
    TMapObject object;
    object.SetUrl(archive);
    object.GetContent();
    EXPECT_EQ(object.LocalFile(), c.main.isEmpty() ? QString() : object.TemporaryFolder() + c.main) << n;
  }
}

TEST_F(MapObjectTest, KmzWithTooManyEntriesIsRefused) {
  std::vector<test::ZipEntry> entries;
  // The loop runs up to and including kMaxEntries, which makes one entry too many.
  for (int i = 0; i <= TArchiveBudget::kMaxEntries; ++i) entries.push_back({QStringLiteral("e%1").arg(i), {}});
  const QString archive = Path("many.kmz");
  ASSERT_TRUE(test::MakeZip(archive, entries));
  TMapObject object;
  object.SetUrl(archive);
  EXPECT_THROW(object.GetContent(), Error);
  // A failed read is not cached as an empty result, so the next call tries again.
  EXPECT_TRUE(object.NeedsReading());
}

// An unpacking given up, by its progress or by a fault, leaves no work folder and is tried again next
// time; the object asked again while it reads (the progress lets events run) gives that asking up.
TEST_F(MapObjectTest, AnUnpackingGivenUpLeavesNoWorkFolder) {
  ASSERT_TRUE(test::MakeZip(Path("three.kmz"), {{"doc.kml", "<kml/>"}, {"a.png", "a"}, {"b.png", "b"}}));
  TMapObject object;
  object.SetUrl(Path("three.kmz"));
  bool askedAgain = false;
  // The callback gets the number of entries done and returns whether to go on. At 1 it asks the
  // same object again, and only that inner call is given up; the outer one continues until the
  // callback returns false at 2.
  EXPECT_THROW(object.GetContent([&](qint64 done, qint64) {
    if (done == 1) {
      EXPECT_THROW(object.GetContent(), TUnpackCancelled);
      askedAgain = true;
    }
    return done < 2;
  }),
               TUnpackCancelled);
  EXPECT_TRUE(askedAgain);
  EXPECT_TRUE(object.NeedsReading());
  EXPECT_TRUE(object.TemporaryFolder().isEmpty());
  // Work folders are the run-* folders here, so an empty list means the partly filled one was
  // removed.
  EXPECT_EQ(QDir(GetTempFolder()).entryList({"run-*"}, QDir::Dirs), QStringList());
  // The same object, asked again without a progress callback, now unpacks the archive completely.
  EXPECT_EQ(object.GetContent(), QStringLiteral("<kml/>"));
  EXPECT_FALSE(object.TemporaryFolder().isEmpty());

  std::vector<test::ZipEntry> deep{{"doc.kml", "<kml/>"}};
  // One folder level more than kMaxDepth allows.
  deep.push_back({QStringLiteral("d/").repeated(TArchiveBudget::kMaxDepth + 1) + "x.png", "x"});
  ASSERT_TRUE(test::MakeZip(Path("deep.kmz"), deep));
  object.SetUrl(Path("deep.kmz"));
  EXPECT_THROW(object.GetContent(), Error);
  // Also shows that changing the address removed the work folder of three.kmz, which still existed
  // before SetUrl.
  EXPECT_EQ(QDir(GetTempFolder()).entryList({"run-*"}, QDir::Dirs), QStringList());
}

// Files others leave beside a KML: a reference is copied only when it names an ordinary file of the
// KML's folder, reached without a link and within the size a copy may take; the others are left out,
// said in the object's report, and never reach the work folder or the page.
TEST_F(MapObjectTest, OnlyOrdinaryFilesOfTheFolderAreCopiedAlong) {
  ASSERT_TRUE(test::WriteFile(Path("shared/real.png"), "png"));
  ASSERT_TRUE(test::WriteFile(Path("shared/sub/ok.png"), "ok"));
  ASSERT_TRUE(QFile::link(QStringLiteral("/etc/passwd"), Path("shared/pic.png")));
  ASSERT_TRUE(QFile::link(QStringLiteral("/etc"), Path("shared/etclink")));
  // This link stays within the KML's own folder and is still left out: being reached through a
  // link is enough, wherever it leads.
  ASSERT_TRUE(QFile::link(Path("shared/sub"), Path("shared/sublink")));
  // Opening a named pipe for reading waits until someone writes to it, so the file type has to be
  // checked before opening or this test would hang.
  ASSERT_EQ(mkfifo(QFile::encodeName(Path("shared/fifo.png")).constData(), 0600), 0);
  QFile big(Path("shared/big.png"));
  ASSERT_TRUE(big.open(QIODevice::WriteOnly));
  ASSERT_TRUE(big.resize(64ll * 1024 * 1024 + 1));  // sparse: no disk taken
  big.close();
  // In the second case nothing can be copied, so there may be no work folder at all; the checks on
  // its files below therefore run only if there is one.
  struct Case {
    const char *name;
    QByteArray hrefs;
    QStringList copied, leftOut;
  } cases[] = {
      {"links beside ordinary files",
       "<href>real.png</href><href>pic.png</href><href>etclink/hostname</href><href>sub/ok.png</href>"
       "<href>sublink/ok.png</href><href>fifo.png</href><href>big.png</href>",
       {"real.png", "sub/ok.png"},
       {"pic.png", "etclink/hostname", "sublink/ok.png", "fifo.png", "big.png"}},
      {"links alone", "<href>pic.png</href><href>etclink/hostname</href>", {}, {"pic.png", "etclink/hostname"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(test::WriteFile(Path("shared/evil.kml"), "<kml>" + c.hrefs + "</kml>"));
    TMapObject object;
    object.SetUrl(Path("shared/evil.kml"));
    const QString content = object.GetContent();
    EXPECT_EQ(object.LocalReferences(), c.copied);
    QStringList leftOut = object.RefusedEntries(), expected = c.leftOut;
    leftOut.sort();
    expected.sort();
    EXPECT_EQ(leftOut, expected);
    QStringList files;
    const QString folder = object.TemporaryFolder();
    if (!folder.isEmpty()) {
      QDirIterator it(folder, QDir::Files | QDir::System | QDir::Hidden, QDirIterator::Subdirectories);
      while (it.hasNext()) files << QDir(folder).relativeFilePath(it.next());
      files.sort();
      // Besides the copied files the work folder holds the KML itself, in its rewritten form.
      QStringList wanted = c.copied;
      wanted << "evil.kml";
      wanted.sort();
      EXPECT_EQ(files, wanted);
    }
    // The page is given no way to what was left out: no href names it, neither where it lies nor in
    // the work folder, where a name would now stand for a file that is not there. The work copy says
    // what the page gets; each copied file is named by its copy.
    for (const QString &gone : c.leftOut) {
      EXPECT_FALSE(content.contains(Path("shared/") + gone)) << gone.toStdString();
      EXPECT_FALSE(content.contains(">" + gone + "<")) << gone.toStdString();
    }
    // Catches the target of the links as well as a full path through etclink, which also contains
    // this text.
    EXPECT_FALSE(content.contains(QLatin1String("/etc"))) << content.toStdString();
    for (const QString &kept : c.copied) EXPECT_TRUE(content.contains(">" + folder + kept + "<")) << kept.toStdString();
    if (!folder.isEmpty()) {
      EXPECT_EQ(DecodeObjectText(LoadFileToString(object.LocalFile())), content);
    }
  }
}

// What was not taken along is told once after each read, each name with its reason: a link, a name
// leaving the folder, a file too large, a name of no file. A missing file's href stays as written.
TEST_F(MapObjectTest, TheFilesLeftOutAreToldOnceAReadWithTheirReasons) {
  ASSERT_TRUE(test::WriteFile(Path("outside.png"), "outside"));
  ASSERT_TRUE(test::WriteFile(Path("trip/real.png"), "png"));
  ASSERT_TRUE(QFile::link(QStringLiteral("/etc/passwd"), Path("trip/pic.png")));
  QFile big(Path("trip/big.png"));
  ASSERT_TRUE(big.open(QIODevice::WriteOnly));
  ASSERT_TRUE(big.resize(64ll * 1024 * 1024 + 1));  // sparse: no disk taken
  big.close();
  // The last two names are percent-encoded: %2e%2e means "..", and re%61l.png means real.png. They
  // are judged by their decoded form, so the first leaves the folder and the second is a file that
  // gets copied.
  ASSERT_TRUE(test::WriteFile(Path("trip/trip.kml"),
                              "<kml><href>real.png</href><href>pic.png</href><href>../outside.png</href>"
                              "<href>big.png</href><href>gone.png</href><href>https://example.org/i.png</href>"
                              "<href>line\nbreak.png</href><href>%2e%2e/outside.png</href>"
                              "<href>re%61l.png</href></kml>"));
  TMapObject object(7, true, {}, Path("trip/trip.kml"), nullptr, {}, "Trip", -1);
  EXPECT_TRUE(object.TakeLeftOutText().isEmpty()) << "nothing read yet";
  const QString content = object.GetContent();
  const QString told = object.TakeLeftOutText();
  // The names come in document order and as written in the KML, with a line break shown as \\n.
  // Copied files and the web address are not mentioned.
  EXPECT_EQ(told, QStringLiteral("Not taken along with the map object \"Trip\": \"pic.png\" (a link, or reached "
                                 "through one), \"../outside.png\" (outside the object's folder), \"big.png\" "
                                 "(larger than 64 MiB), \"gone.png\" (not there), \"line\\nbreak.png\" (not there), "
                                 "\"%2e%2e/outside.png\" (outside the object's folder)."));
  // LeftOutText can be asked repeatedly, whereas TakeLeftOutText hands the text out once per read.
  EXPECT_EQ(object.LeftOutText(), told);
  EXPECT_TRUE(object.TakeLeftOutText().isEmpty()) << "told once";
  EXPECT_TRUE(content.contains(QLatin1String("<href>gone.png</href>"))) << content.toStdString();
  EXPECT_FALSE(content.contains(QLatin1String("outside.png"))) << content.toStdString();
  EXPECT_FALSE(content.contains(QLatin1String("re%61l.png"))) << "an encoded name of a copied file names its copy";
  // This call is served from the cache, so it gives no new report.
  object.GetContent();
  EXPECT_TRUE(object.TakeLeftOutText().isEmpty()) << "no new read";
  // Forgetting the content makes the next call read the file anew, and the report becomes due
  // again.
  object.ResetContent();
  object.GetContent();
  EXPECT_EQ(object.TakeLeftOutText(), told);
}

TEST_F(MapObjectTest, ManyFilesLeftOutAreToldByTheFirstFew) {
  QByteArray hrefs;
  for (int i = 0; i < 25; ++i) hrefs += "<href>missing" + QByteArray::number(i) + ".png</href>";
  ASSERT_TRUE(test::WriteFile(Path("many.kml"), "<kml>" + hrefs + "</kml>"));
  TMapObject object;
  object.SetUrl(Path("many.kml"));
  object.GetContent();
  // The list keeps all 25 names; only the sentence made from it is shortened.
  EXPECT_EQ(object.RefusedEntries().size(), 25);
  const QString told = object.LeftOutText();
  // The object has no name, so the file name from its address is used in the message.
  EXPECT_TRUE(told.startsWith(QLatin1String("Not taken along with the map object \"many.kml\": \"missing0.png\""))) << told.toStdString();
  // Ten names, missing0 to missing9, are spelled out and the other 25 - 10 = 15 are only counted.
  EXPECT_TRUE(told.endsWith(QLatin1String("\"missing9.png\" (not there), 15 more."))) << told.toStdString();
}

TEST_F(MapObjectTest, ClearForgetsEverythingAndRemovesTheWorkFolder) {
  ASSERT_TRUE(test::MakeZip(Path("a.kmz"), {{"doc.kml", "<kml/>"}}));
  const TGeoCoordinate position(1, 2);
  // Each field gets a value other than its default, so the checks after Clear can tell a reset
  // field from an untouched one.
  TMapObject object(4, true, {}, Path("a.kmz"), &position, "#ff0000", "A", 77);
  object.GetContent();
  const QString folder = object.TemporaryFolder();
  // Makes sure the folder was there, since otherwise its absence after Clear would prove nothing.
  ASSERT_TRUE(QDir(folder).exists());
  bool fired = false;
  object.OnChanged = [&](TMapObject *) { fired = true; };
  object.Clear();
  // The handler is called for the clearing too, so a listener learns that the object is now empty.
  EXPECT_TRUE(fired);
  EXPECT_FALSE(QDir(folder).exists());
  EXPECT_TRUE(object.Name().isEmpty());
  // Clearing returns to the defaults and not to blanks: the default colour, -1 for no OSM id, an
  // invalid position, and hidden.
  EXPECT_EQ(object.Color(), QStringLiteral("#3399FF"));
  EXPECT_EQ(object.OsmId(), -1);
  EXPECT_FALSE(object.Position().IsValid());
  EXPECT_FALSE(object.Visible());
}

}  // namespace
}  // namespace quorvel
