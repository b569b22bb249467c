/*
 * Runs the qvinfo program as a child process to check two of its backup commands. One run packs a
 * small settings folder into a zip, and a second run must list that zip's files as JSON. A further
 * archive, written directly with libzip, holds an entry whose name climbs out of its folder;
 * listing it must fail, name the entry among the errors and leave the output empty.
 */
#include "../../support/ChildRun.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <zip.h>

namespace {

using quorvel::test::TChildRun;

TChildRun Qvinfo(const QStringList &args) { return quorvel::test::RunChild(QStringLiteral(QUORVEL_BIN_DIR "/qvinfo"), args); }

TEST(QvinfoBackupTest, BackupListsItsFilesAndARefusedArchiveNamesItsEntry) {
  QTemporaryDir folder;
  QDir(folder.path()).mkpath(QStringLiteral("data/templates"));
  // Only config.ini is passed to the command, so the other two show that it gathers the files
  // around it, subfolders included.
  for (const char *name : {"data/config.ini", "data/search.xml", "data/templates/A.xmp"}) {
    QFile file(folder.filePath(QString::fromLatin1(name)));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
  }
  const QString zip = folder.filePath(QStringLiteral("out.zip"));
  ASSERT_CHILD_OK(Qvinfo({QStringLiteral("settings-backup"), folder.filePath(QStringLiteral("data/config.ini")), zip}));
  const TChildRun contents = Qvinfo({QStringLiteral("backup-contents"), zip});
  ASSERT_CHILD_OK(contents);
  const QJsonObject listed = QJsonDocument::fromJson(contents.Output()).object();
  EXPECT_EQ(listed.value(QStringLiteral("files")).toArray(),
            (QJsonArray{"config.ini", "search.xml", "templates/A.xmp"}));

  int error = 0;
  const QString crafted = folder.filePath(QStringLiteral("crafted.zip"));
  zip_t *archive = zip_open(QFile::encodeName(crafted).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  ASSERT_NE(archive, nullptr);
  // libzip reads the buffer no earlier than zip_close, so the bytes must live until then; the
  // final 0 below keeps libzip from freeing them.
  static const char bytes[] = "evil";
  zip_file_add(archive, "..\\..\\evil.ini", zip_source_buffer(archive, bytes, 4, 0), ZIP_FL_ENC_RAW);
  ASSERT_EQ(zip_close(archive), 0);
  const TChildRun refused = Qvinfo({QStringLiteral("backup-contents"), crafted});
  ASSERT_TRUE(refused.Result.Exited()) << refused.Failure();
  EXPECT_NE(refused.Result.ExitCode, 0u);
  EXPECT_TRUE(refused.Result.Errors.contains("..\\..\\evil.ini")) << refused.Failure();
  EXPECT_TRUE(refused.Output().isEmpty());
}

}  // namespace
