#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <zip.h>

namespace {

struct TRunResult {
  int Code;
  QByteArray Out;
  QByteArray Err;
};

TRunResult Qvinfo(const QStringList &args) {
  QProcess process;
  process.start(QStringLiteral(QUORVEL_BIN_DIR "/qvinfo"), args);
  process.waitForFinished(30000);
  return {process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
}

TEST(QvinfoBackupTest, BackupListsItsFilesAndARefusedArchiveNamesItsEntry) {
  QTemporaryDir folder;
  QDir(folder.path()).mkpath(QStringLiteral("data/templates"));
  for (const char *name : {"data/config.ini", "data/search.xml", "data/templates/A.xmp"}) {
    QFile file(folder.filePath(QString::fromLatin1(name)));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
  }
  const QString zip = folder.filePath(QStringLiteral("out.zip"));
  const TRunResult backup = Qvinfo({QStringLiteral("settings-backup"), folder.filePath(QStringLiteral("data/config.ini")), zip});
  ASSERT_EQ(backup.Code, 0) << backup.Err.toStdString();
  const TRunResult contents = Qvinfo({QStringLiteral("backup-contents"), zip});
  ASSERT_EQ(contents.Code, 0) << contents.Err.toStdString();
  const QJsonObject listed = QJsonDocument::fromJson(contents.Out).object();
  EXPECT_EQ(listed.value(QStringLiteral("files")).toArray(),
            (QJsonArray{"config.ini", "search.xml", "templates/A.xmp"}));

  int error = 0;
  const QString crafted = folder.filePath(QStringLiteral("crafted.zip"));
  zip_t *archive = zip_open(QFile::encodeName(crafted).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  ASSERT_NE(archive, nullptr);
  static const char bytes[] = "evil";
  zip_file_add(archive, "..\\..\\evil.ini", zip_source_buffer(archive, bytes, 4, 0), ZIP_FL_ENC_RAW);
  ASSERT_EQ(zip_close(archive), 0);
  const TRunResult refused = Qvinfo({QStringLiteral("backup-contents"), crafted});
  EXPECT_NE(refused.Code, 0);
  EXPECT_TRUE(refused.Err.contains("..\\..\\evil.ini")) << refused.Err.toStdString();
  EXPECT_TRUE(refused.Out.isEmpty());
}

}  // namespace
