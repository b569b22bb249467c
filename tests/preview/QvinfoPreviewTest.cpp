/*
 * Runs the qvinfo program as a child process and checks its preview and thumbnail commands from
 * outside. Qvinfo() starts it and packs the exit code, the parsed JSON output and the error text
 * into a Result, which the tests compare with the picture or the error they expect.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include "../support/ChildRun.h"
#include "../support/SharedFixtures.h"

namespace {

using test::kImages;

struct Result {
  int exitCode = -1;
  QJsonObject json;
  QByteArray errors;
};

Result Qvinfo(const QStringList &arguments) {
  const quorvel::test::TChildRun run = quorvel::test::RunChild(QStringLiteral(QUORVEL_BIN_DIR "/qvinfo"), arguments);
  run.ExitedOrEndTest();
  // Output that is no JSON object parses to an empty one, so such a run reads as width 0 and fails
  // the checks on the reported values.
  return {static_cast<int>(run.Result.ExitCode), QJsonDocument::fromJson(run.Output()).object(), run.Result.Errors};
}

TEST(QvinfoPreviewAndThumbnail, EveryFixturePassesWithAPictureOrAnError) {
  for (const QString &name : QDir(kImages).entryList(QDir::Files)) {
    for (const QStringList &command : {QStringList{"preview", kImages + name, "--mode", "4"},
                                       QStringList{"thumbnail", kImages + name, "--box", "64"}}) {
      const Result result = Qvinfo(command);
      ASSERT_TRUE(result.exitCode == 0 || result.exitCode == 1) << command.join(' ').toStdString();
      if (result.exitCode == 0) {
        EXPECT_GT(result.json.value("width").toInt(), 0) << name.toStdString();
        EXPECT_FALSE(result.json.value("decoder").toString().isEmpty()) << name.toStdString();
        EXPECT_TRUE(result.json.contains("orientation")) << name.toStdString();
      } else {
        EXPECT_FALSE(result.errors.isEmpty()) << name.toStdString();
      }
    }
  }
}

TEST(QvinfoPreviewAndThumbnail, WritesThePictureItReports) {
  QTemporaryDir dir;
  const QString out = dir.filePath("thumb.png");
  const Result result = Qvinfo({"thumbnail", kImages + "FujiFilm.raf", "--box", "50", "--out", out});
  ASSERT_EQ(result.exitCode, 0) << result.errors.toStdString();
  const QImage written(out);
  EXPECT_EQ(written.width(), result.json.value("width").toInt());
  // An unreadable file gives a QImage of width 0 and a missing JSON key reads as 0 too; the fixed
  // 50 keeps the comparison above from passing on two zeros.
  EXPECT_EQ(written.width(), 50);
  EXPECT_EQ(Qvinfo({"preview", kImages + "missing.jpg"}).exitCode, 1);
  EXPECT_EQ(Qvinfo({"preview", kImages + "XMP.xmp"}).exitCode, 1);
  // Exit code 2 stands for arguments qvinfo rejects, here a mode and then a missing file name; 1
  // stands for a file that gives no picture.
  EXPECT_EQ(Qvinfo({"preview", kImages + "Canon.jpg", "--mode", "5"}).exitCode, 2);
  EXPECT_EQ(Qvinfo({"thumbnail"}).exitCode, 2);
}

}  // namespace
