/*
 * Tests the copying of the map folder into a temporary place and the rewriting of its page.
 * CopyMapFolder names each copy by time and process id, and the tests use that name to predict
 * paths and to plant copies of other processes. A copy must respect a size limit and clear older
 * ones without touching those of running programs. At the end two map views load through
 * TGoogleMap, which keeps one copy for both.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QFile>
#include <QTemporaryDir>

#include "map/page/FakeMapBridge.h"
#include "map/page/GoogleMap.h"
#include "map/page/MapPageCopy.h"
#include "support/ReadFile.h"
#include "support/WriteFile.h"

namespace quorvel {
namespace {

// The ASSERT ends this helper and not the calling test, which goes on with the failure recorded.
void WriteWithFolders(const QString &path, const QByteArray &bytes) { ASSERT_TRUE(test::WriteFile(path, bytes)); }

using test::ReadFile;

TEST(MapPageCopy, CopiesUpToTheSizeLimitAndRemovesOlderCopies) {
  QTemporaryDir dir;
  const QString map = dir.filePath(QStringLiteral("map"));
  const QString temp = dir.filePath(QStringLiteral("tmp"));
  QDir().mkpath(temp);
  WriteWithFolders(map + QStringLiteral("/map.html"), "<html>\n  <body>\n</body></html>");
  // The page above is exactly 30 bytes long, so both files together fill the limit to the byte and
  // must still be copied.
  WriteWithFolders(map + QStringLiteral("/js/map.js"), QByteArray(kMaxMapFolderBytes - 30, 'x'));

  const QDateTime first(QDate(2024, 5, 1), QTime(10, 0, 0));
  // The time is fixed and the process id is the test's own, so the whole folder name is known
  // beforehand.
  const QString own = QStringLiteral("/map-2024-05-01-100000-") + QString::number(QCoreApplication::applicationPid());
  const QString copy = CopyMapFolder(map + QStringLiteral("/map.html"), temp, first);
  EXPECT_EQ(copy, temp + own + QStringLiteral("/map.html"));
  EXPECT_EQ(QFileInfo(temp + own + QStringLiteral("/js/map.js")).size(), kMaxMapFolderBytes - 30);

  WriteWithFolders(map + QStringLiteral("/extra.txt"), "1");  // one byte over the limit
  // One second later would give another folder name, so the old copy is not simply written over.
  // The copy is refused with an empty path, and the older copy is removed all the same.
  EXPECT_EQ(CopyMapFolder(map + QStringLiteral("/map.html"), temp, first.addSecs(1)), QString());
  EXPECT_FALSE(QFileInfo::exists(temp + own)) << "older copies go";

  QFile::remove(map + QStringLiteral("/extra.txt"));
  EXPECT_EQ(CopyMapFolder(map + QStringLiteral("/missing.html"), temp, first), QString());
}

// Two programs show their maps at once: a new copy leaves the other's page alone.
TEST(MapPageCopy, CopiesOfOtherRunningProgramsStay) {
  QTemporaryDir dir;
  const QString map = dir.filePath(QStringLiteral("map"));
  const QString temp = dir.filePath(QStringLiteral("tmp"));
  WriteWithFolders(map + QStringLiteral("/map.html"), "<body>\n");
  // A process that has ended supplies an id that is no longer in use. QProcess may report 0 once
  // it has finished, and then a number above the largest Linux process id takes its place.
  QProcess ended;
  ended.start(QStringLiteral("true"), {});
  ASSERT_TRUE(ended.waitForFinished());
  const qint64 endedPid = ended.processId() > 0 ? ended.processId() : 999999999;
  QProcess running;
  // The process has to live until the copy has been made; it is killed at the end without waiting
  // for the 30 seconds.
  running.start(QStringLiteral("sleep"), {QStringLiteral("30")});
  ASSERT_TRUE(running.waitForStarted());
  const QString alive = temp + QStringLiteral("/map-2024-05-01-090000-") + QString::number(running.processId());
  const QString gone = temp + QStringLiteral("/map-2024-05-01-090000-") + QString::number(endedPid);
  WriteWithFolders(alive + QStringLiteral("/map.html"), "x");
  WriteWithFolders(gone + QStringLiteral("/map.html"), "x");
  EXPECT_FALSE(CopyMapFolder(map + QStringLiteral("/map.html"), temp, QDateTime::currentDateTime()).isEmpty());
  EXPECT_TRUE(QFileInfo::exists(alive + QStringLiteral("/map.html")));
  EXPECT_FALSE(QFileInfo::exists(gone));
  running.kill();
  running.waitForFinished();
}

TEST(MapPageCopy, BodyLineGetsTheBackgroundColour) {
  QTemporaryDir dir;
  const QString page = dir.filePath(QStringLiteral("map.html"));
  WriteWithFolders(page, "<html>\n  <body class=\"x\">\n<p>body</p>\n</html>");
  // The colour has red in its lowest byte: 0x00332211 is red 11, green 22, blue 33 and becomes
  // #112233. The whole line with the body tag is replaced, indent and class included, while the
  // later line that merely contains the word body stays.
  RewriteMapBodyLine(page, 0x00332211);
  EXPECT_EQ(ReadFile(page),
            QByteArray("<html>\n<body onload=\"Load()\" scroll=\"no\" style=\"background-color:#112233;\">\n<p>body</p>\n"
                       "</html>"));
  // A missing page is passed over, and no file is created in its place.
  RewriteMapBodyLine(dir.filePath(QStringLiteral("none.html")), 0);
  EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("none.html"))));
}

// Every map view shares one copy per map file; forcing or another file makes a new one.
TEST(MapPageCopy, MapViewsShareTheCopy) {
  QTemporaryDir dir;
  const QString temp = dir.filePath(QStringLiteral("tmp"));
  QDir().mkpath(temp);
  const QString first = dir.filePath(QStringLiteral("a/map.html"));
  const QString second = dir.filePath(QStringLiteral("b/map.html"));
  WriteWithFolders(first, "<body>\n");
  WriteWithFolders(second, "<body>\n");
  TFakeMapBridge page;
  TGoogleMap one(page, {}, 0, 0, 15, first);
  TGoogleMap two(page, {}, 0, 0, 15, first);
  const QString copy = one.LoadMapFile(first, false, temp);
  ASSERT_FALSE(copy.isEmpty());
  EXPECT_TRUE(ReadFile(copy).contains("background-color:white;"));
  // A marker file inside the copy: it survives when the copy is reused and vanishes when the
  // folder is removed or made anew.
  WriteWithFolders(copy + QStringLiteral(".mark"), "x");
  EXPECT_EQ(two.LoadMapFile(first, false, temp), copy);
  EXPECT_TRUE(QFileInfo::exists(copy + QStringLiteral(".mark"))) << "the copy was reused";
  // The view reports the file it was asked to load, not the path of the copy.
  EXPECT_EQ(two.MapFileName(), first);

  // Another map file cannot use the shared copy, so a new one is made and the former, marker
  // included, goes.
  const QString other = one.LoadMapFile(second, false, temp);
  EXPECT_FALSE(QFileInfo::exists(copy + QStringLiteral(".mark"))) << "older copies are removed";
  EXPECT_TRUE(QFileInfo::exists(other));
}

}  // namespace
}  // namespace quorvel
