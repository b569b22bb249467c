/*
 * Packs settings into a ZIP with BackupToZip, unpacks it with ExtractBackup and compares the
 * outcome with what went in. Each test works in a temporary folder of its fixture, while
 * extraction makes its own folder elsewhere, which the test has to remove. Archives that
 * BackupToZip would not produce come from MakeZip, or from a helper that fills entries with zeros.
 * Archives that break a rule must end in TBackupError and leave no file behind; harmless extra
 * entries are skipped without an error.
 */
#include "mainwindow/commands/SettingsBackup.h"

#include "../../support/OwnSystemTemp.h"
#include "../../mapobjects/ZipFixtures.h"
#include "common/files/ArchiveBudget.h"
#include "common/files/TempFiles.h"
#include "support/ReadFile.h"
#include "support/WriteFile.h"

#include <QCoreApplication>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <zip.h>

namespace quorvel {
namespace {

// What the extraction leaves in the temporary folder is seen in a folder of this process alone.
const QTemporaryDir &gSystemTemp = test::UseOwnSystemTemp();

using test::ReadFile;

// One entry of a crafted archive.
struct Entry {
  QByteArray Name;
  QByteArray Bytes;
  bool Link = false;
};

// Writes the entries in list order, replacing an existing file. The ASSERT macros need a void
// function and leave only this one when they fail, so the calling test would still go on.
void MakeZip(const QString &fileName, const QList<Entry> &entries) {
  int error = 0;
  zip_t *archive = zip_open(QFile::encodeName(fileName).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  ASSERT_NE(archive, nullptr);
  for (const Entry &entry : entries) {
    // libzip reads the buffer no earlier than zip_close and then frees it itself, because the last
    // argument of zip_source_buffer is 1. The bytes therefore need a malloc copy of their own. An
    // empty entry still asks for 1 byte, since malloc(0) may return null.
    auto *copy = static_cast<char *>(malloc(static_cast<size_t>(std::max<qsizetype>(entry.Bytes.size(), 1))));
    memcpy(copy, entry.Bytes.constData(), static_cast<size_t>(entry.Bytes.size()));
    zip_source_t *source = zip_source_buffer(archive, copy, static_cast<zip_uint64_t>(entry.Bytes.size()), 1);
    const zip_int64_t index = zip_file_add(archive, entry.Name.constData(), source, ZIP_FL_ENC_RAW);
    ASSERT_GE(index, 0) << entry.Name.constData();
    // A ZIP entry made on Unix keeps its file mode in the upper 16 bits of the external
    // attributes. The S_IFLNK mode turns the entry into a symbolic link, with its bytes as the
    // target.
    if (entry.Link)
      zip_file_set_external_attributes(archive, static_cast<zip_uint64_t>(index), 0, ZIP_OPSYS_UNIX,
                                       static_cast<zip_uint32_t>(S_IFLNK | 0777) << 16);
  }
  ASSERT_EQ(zip_close(archive), 0);
}

class SettingsBackupTest : public ::testing::Test {
 protected:
  // Made anew for each test and deleted with it, so no test finds another's archives here.
  QTemporaryDir folder;
  QString Path(const QString &name) const { return folder.filePath(name); }
};

TEST_F(SettingsBackupTest, BackupHoldsTheSettingsFilesAndExtractsToAPrivateFolder) {
  ASSERT_TRUE(test::WriteFile(Path("data/my.ini"), "[Misc]\nTheme=Dark\n"));
  ASSERT_TRUE(test::WriteFile(Path("data/favorites.xml"), "<favorites/>"));
  // The size is given because the literal holds zero bytes; without it the array would end after
  // the first byte.
  ASSERT_TRUE(test::WriteFile(Path("data/layouts.dat"), QByteArray("\x02\x00\x00\x00", 4)));
  ASSERT_TRUE(test::WriteFile(Path("data/search.xml"), "<searches/>"));
  ASSERT_TRUE(test::WriteFile(Path("data/templates/Beach & Sun.xmp"), "<x:xmpmeta/>"));
  ASSERT_TRUE(test::WriteFile(Path("data/templates/notes.txt"), "not a template"));
  ASSERT_TRUE(test::WriteFile(Path("data/other.txt"), "not in a backup"));
  const QString zip = Path("out/backup.zip");
  QDir().mkpath(Path("out"));
  // The neighbours of the INI file are picked up from its folder. The INI file itself enters the
  // archive as config.ini whatever its own name, here my.ini.
  BackupToZip(Path("data/my.ini"), zip);

  const QString extracted = ExtractBackup(zip);
  // Callers append entry names directly to the result, as in extracted + "config.ini", so the
  // slash has to be there.
  EXPECT_TRUE(extracted.endsWith(u'/'));
  EXPECT_EQ(QFileInfo(extracted).permissions() & (QFile::ReadOther | QFile::ReadGroup), QFile::Permissions());
  // The list is compared in order. notes.txt is missing because only .xmp files count as
  // templates, and other.txt because it is not one of the known settings files.
  EXPECT_EQ(ListExtractedFiles(extracted), (QStringList{"config.ini", "favorites.xml", "layouts.dat", "search.xml",
                                                        "templates/Beach & Sun.xmp"}));
  EXPECT_EQ(ReadFile(extracted + "config.ini"), "[Misc]\nTheme=Dark\n");
  // A second extraction gets a folder of its own.
  const QString second = ExtractBackup(zip);
  EXPECT_NE(second, extracted);
  EXPECT_TRUE(QDir(extracted).removeRecursively());
  EXPECT_TRUE(QDir(second).removeRecursively());

  // The restored file replaces ours in one step.
  ASSERT_TRUE(test::WriteFile(Path("restore.ini"), "new"));
  ASSERT_TRUE(ReplaceFileAtomically(Path("restore.ini"), Path("data/my.ini")));
  EXPECT_EQ(ReadFile(Path("data/my.ini")), "new");
}

// A backup gets shared: the settings file goes into it without the commercial token and without the flag
// that a keyring holds one, its other lines as they stand.
TEST_F(SettingsBackupTest, TheSettingsGoWithoutTheToken) {
  // The "none" case tells the two results apart: a flag of 0 and an empty token are both cut from
  // the copy, yet they do not count as a named token.
  const struct {
    const char *name;
    QByteArray config;
    QByteArray backedUp;
    bool named;  // the settings named a token
  } cases[] = {
      {"in the file",
       "[Internet]\r\nCredentialKey=key\r\n[GeoNames]\r\nCommercialUser=me\r\nCommercialToken=A1B2C3\r\nUseCommercial=1\r\n",
       "[Internet]\r\nCredentialKey=key\r\n[GeoNames]\r\nCommercialUser=me\r\nUseCommercial=1\r\n", true},
      {"in the keyring", "[GeoNames]\nCommercialTokenInKeyring=1\n; a note\nCommercialUser=me\n",
       "[GeoNames]\n; a note\nCommercialUser=me\n", true},
      {"repeated, in two blocks of the section, in another case",
       "[GeoNames]\nCommercialToken=A1\n[Misc]\nTheme=Dark\n[geonames]\ncommercialtoken=B2\nCOMMERCIALTOKEN=C3\n",
       "[GeoNames]\n[Misc]\nTheme=Dark\n[geonames]\n", true},
      {"none", "[GeoNames]\nCommercialTokenInKeyring=0\nCommercialToken=\n[Misc]\nTheme=Dark\n",
       "[GeoNames]\n[Misc]\nTheme=Dark\n", false},
      {"no INI file", "x", "x", false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(test::WriteFile(Path("data/config.ini"), c.config));
    // The same archive is written again for each case, so BackupToZip must replace the old
    // content; otherwise the next case would read the previous settings.
    const QString zip = Path("token.zip");
    EXPECT_EQ(BackupToZip(Path("data/config.ini"), zip), c.named);
    const QString extracted = ExtractBackup(zip);
    // Compared byte for byte, which also covers the line ends: the first case keeps its \r\n, the
    // others their \n.
    EXPECT_EQ(ReadFile(extracted + "config.ini"), c.backedUp);
    EXPECT_TRUE(QDir(extracted).removeRecursively());
    // Only the copy in the archive loses the lines; the user's own file must stay as it was.
    EXPECT_EQ(ReadFile(Path("data/config.ini")), c.config);
  }
}

// The entry to be refused has to be the last of its case, because the check of the message looks
// for the name of Entries.last(). Several cases put a good config.ini first, so that a later bad
// entry must still fail the whole extraction.
TEST_F(SettingsBackupTest, CraftedArchivesAreRefusedAndWriteNothing) {
  // 65 MiB is too much for one entry, while the budget test below uses entries of 60 MiB that pass
  // this limit. A changed cap has to stay between the two or both tests need new sizes.
  const QByteArray huge(65 * 1024 * 1024, '\0');
  const struct {
    const char *Case;
    QList<Entry> Entries;
  } cases[] = {
      {"parent", {{"config.ini", "ok"}, {"../escaped.ini", "bad"}}},
      {"parent in templates", {{"templates/../../escaped.xmp", "bad"}}},
      {"backslash parent", {{"..\\escaped.ini", "bad"}}},
      // Into this test's own folder, where a write would show.
      {"absolute", {{QFile::encodeName(Path("escaped.ini")), "bad"}}},
      {"drive", {{"C:\\escaped.ini", "bad"}}},
      {"link", {{"config.ini", "/etc/passwd", true}}},
      {"huge", {{"config.ini", "ok"}, {"layouts.dat", huge}}},
  };
  for (const auto &c : cases) {
    const QString zip = Path(QStringLiteral("%1.zip").arg(QString::fromLatin1(c.Case).replace(u' ', u'_')));
    MakeZip(zip, c.Entries);
    try {
      const QString extracted = ExtractBackup(zip);
      QDir(extracted).removeRecursively();
      ADD_FAILURE() << c.Case << " was extracted";
    } catch (const TBackupError &error) {
      // The message names the entry that was refused.
      EXPECT_TRUE(QString::fromUtf8(error.what()).contains(QString::fromUtf8(c.Entries.last().Name))) << error.what();
    }
    // Looks beside the fixture folder and inside it, the second being the target of the "absolute"
    // case.
    EXPECT_FALSE(QFileInfo::exists(folder.path() + "/../escaped.ini")) << c.Case;
    EXPECT_FALSE(QFileInfo::exists(Path("escaped.ini"))) << c.Case;
  }
}

// A backup of a megabyte that unpacks to gigabytes: any number of templates once wrote 1.2 GB to the
// temporary folder. The archive's budget refuses it before a file is written.
TEST_F(SettingsBackupTest, ABackupPastTheArchiveBudgetIsRefusedAndWritesNothing) {
  QStringList manyTemplates;
  // These reach the allowed number exactly; config.ini, added in the case below, is the one entry
  // too many. At 1 byte each, their size plays no part.
  for (int i = 0; i < TArchiveBudget::kMaxEntries; ++i) manyTemplates << QStringLiteral("templates/t%1.xmp").arg(i);
  QStringList largeTemplates;
  // Five entries of 60 MiB make 300 MiB, so here the sum breaks the budget and not a single entry.
  for (int i = 0; i < 5; ++i) largeTemplates << QStringLiteral("templates/t%1.xmp").arg(i);
  const struct {
    const char *Case;
    QStringList Names;
    qint64 Bytes;  // of each entry
  } cases[] = {
      {"more entries than the budget", manyTemplates + QStringList{"config.ini"}, 1},
      {"more bytes than the budget, each entry under its cap", largeTemplates, 60ll * 1024 * 1024},
  };
  const QDir temp(GetTempFolder());
  // Extraction folders carry the process id in their names. A folder left by an earlier test of
  // this process would match as well, which is one more reason for tests to remove what they
  // extract.
  const QString ours = QStringLiteral("run-%1-backup-*").arg(QCoreApplication::applicationPid());
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Case);
    const QString zip = Path(QStringLiteral("crafted.zip"));
    ASSERT_TRUE(test::MakeZipOfZeros(zip, c.Names, c.Bytes));
    // The zeros compress so well that the size of the archive gives no hint of what it unpacks to.
    EXPECT_LT(QFileInfo(zip).size(), 2 * 1024 * 1024);
    try {
      const QString extracted = ExtractBackup(zip);
      QDir(extracted).removeRecursively();
      ADD_FAILURE() << "extracted";
    } catch (const TBackupError &error) {
      EXPECT_TRUE(QString::fromUtf8(error.what()).contains(QLatin1String("refused"))) << error.what();
    }
    EXPECT_EQ(temp.entryList({ours}, QDir::Dirs), QStringList());
  }
}

// Unlike a path that leads outside, an unknown entry does not stop the extraction. Templates count
// only directly in templates/, so sub/Deep.xmp is dropped, while templates\Windows.xmp is taken as
// templates/Windows.xmp.
TEST_F(SettingsBackupTest, EntriesOutsideTheBackupAreIgnoredAndBackslashesAreSeparators) {
  MakeZip(Path("mixed.zip"), {{"config.ini", "c"},
                              {"templates\\Windows.xmp", "w"},
                              {"templates/sub/Deep.xmp", "d"},
                              {"program.exe", "x"},
                              {"templates/readme.txt", "t"}});
  const QString extracted = ExtractBackup(Path("mixed.zip"));
  EXPECT_EQ(ListExtractedFiles(extracted), (QStringList{"config.ini", "templates/Windows.xmp"}));
  QDir(extracted).removeRecursively();
}

TEST_F(SettingsBackupTest, MissingOrBrokenArchiveIsAnError) {
  EXPECT_THROW(ExtractBackup(Path("missing.zip")), TBackupError);
  // Begins with the letters of a ZIP signature but holds no archive, so opening it has to fail.
  ASSERT_TRUE(test::WriteFile(Path("broken.zip"), "PK not really"));
  EXPECT_THROW(ExtractBackup(Path("broken.zip")), TBackupError);
  EXPECT_THROW(BackupToZip(Path("none.ini"), Path("no/such/folder/out.zip")), TBackupError);
}

}  // namespace
}  // namespace quorvel
