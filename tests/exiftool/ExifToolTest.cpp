#include "exiftool/ExifTool.h"

#include "../common/CoreApplication.h"
#include "StandInExifTool.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <signal.h>
#include <functional>

using namespace quorvel;

namespace {

bool WaitFor(const std::function<bool()> &condition, int timeoutMs = 20000) {
  QElapsedTimer timer;
  timer.start();
  while (!condition() && timer.elapsed() < timeoutMs) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
  return condition();
}

// Answers "-ver" and "-lang" at once, "-listx" after LISTX_DELAY seconds (its pid in listx.pid), and
// reads with one item named after the file, slowly for files whose name holds "slow".
const QByteArray kScript = R"SH(here=$(dirname "$0")
for last; do :; done
case "$1" in
  -ver) echo 12.57; exit 0;;
  -lang) printf 'Available languages:\n  de - German (Deutsch)\n  en-ca - Canadian English\n  zh_cn - Simplified Chinese\n'; exit 0;;
  -listx) echo $$ > "$here/listx.pid"; sleep "$(cat "$here/listx.delay" 2>/dev/null || echo 0)"
          echo "<taginfo><table name='IPTC::Main' g0='IPTC' g1='IPTC' g2='Other'><tag id='90' name='City'/></table></taginfo>"; exit 0;;
esac
case "$last" in *slow*) sleep 1.5;; esac
echo "---- File ----"
echo "    - FileName : $(basename "$last")"
)SH";

class FrontEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    test::EnsureCoreApplication();
    ASSERT_TRUE(dir.isValid());
    program = test::WriteStandInExifTool(dir.path(), kScript);
    for (const char *name : {"a.jpg", "b.jpg", "a_slow.jpg"}) QFile(dir.filePath(name)).open(QIODevice::WriteOnly);
  }
  std::unique_ptr<TExifTool> Start() {
    auto exifTool = std::make_unique<TExifTool>(program, 1252, [this](TExifTool &) { ++initialized; },
                                                dir.filePath("cache"));
    exifTool->Options.Grouping = 2;
    exifTool->OnDataRead = [this](TExifTool &sender) {
      QStringList values;
      for (int i = 0; i < sender.ItemCount(); ++i) values << sender.GetItem(i)->Value;
      delivered << values.join(',');
    };
    return exifTool;
  }

  QTemporaryDir dir;
  QString program;
  int initialized = 0;
  QStringList delivered;
};

TEST_F(FrontEnd, InitialisationBringsVersionLanguagesAndDatabase) {
  auto exifTool = Start();
  ASSERT_TRUE(WaitFor([&] { return initialized == 1; }));
  EXPECT_TRUE(exifTool->Initialized());
  EXPECT_EQ(exifTool->LanguageCodes(), QStringList({"de", "en-ca", "zh_cn"}));
  EXPECT_EQ(exifTool->LanguageNames()[1], "Canadian English");
  EXPECT_TRUE(exifTool->GetLanguageItems()->IsIptcTag("", "City"));
  EXPECT_FALSE(exifTool->TagDatabaseSource().FromCache);

  auto second = Start();  // a second start finds the cache
  ASSERT_TRUE(WaitFor([&] { return initialized == 2; }));
  EXPECT_TRUE(second->TagDatabaseSource().FromCache);
}

TEST_F(FrontEnd, RequestsBeforeInitialisationRunOnceWithTheLastOne) {
  QFile delay(dir.filePath("listx.delay"));
  ASSERT_TRUE(delay.open(QIODevice::WriteOnly));
  delay.write("0.5");
  delay.close();
  auto exifTool = Start();
  int beforeRead = 0;
  exifTool->OnBeforeRead = [&](TExifTool &) { ++beforeRead; };
  exifTool->ReadFile(dir.filePath("a.jpg"));
  exifTool->ReadFile(dir.filePath("b.jpg"));
  EXPECT_TRUE(exifTool->IsRequestPending(dir.filePath("b.jpg")));
  ASSERT_TRUE(WaitFor([&] { return !delivered.isEmpty() && !exifTool->IsReading(); }));
  EXPECT_EQ(beforeRead, 2);
  EXPECT_EQ(delivered, QStringList({"b.jpg"}));
}

TEST_F(FrontEnd, OnlyTheNewestReadIsDelivered) {
  auto exifTool = Start();
  ASSERT_TRUE(WaitFor([&] { return initialized == 1; }));
  // The slow read of A ends after B: it must not replace B.
  exifTool->ReadFile(dir.filePath("a_slow.jpg"));
  exifTool->ReadFile(dir.filePath("b.jpg"));
  ASSERT_TRUE(WaitFor([&] { return !exifTool->IsReading(); }));
  EXPECT_EQ(delivered, QStringList({"b.jpg"}));

  // And B's result is not shown when A was asked for after it.
  delivered.clear();
  exifTool->ReadFile(dir.filePath("b.jpg"));
  exifTool->ReadFile(dir.filePath("a_slow.jpg"));
  ASSERT_TRUE(WaitFor([&] { return !exifTool->IsReading(); }));
  EXPECT_EQ(delivered, QStringList({"a_slow.jpg"}));
}

TEST_F(FrontEnd, ARequestDroppedByTheBeforeReadHandlerRunsNothing) {
  auto exifTool = Start();
  ASSERT_TRUE(WaitFor([&] { return initialized == 1; }));
  exifTool->OnBeforeRead = [](TExifTool &) { throw std::runtime_error("not now"); };
  exifTool->ReadFile(dir.filePath("a.jpg"));
  EXPECT_FALSE(exifTool->IsReading());
}

TEST_F(FrontEnd, ClosingDuringTheTagListEndsExifToolAtOnce) {
  QFile delay(dir.filePath("listx.delay"));
  ASSERT_TRUE(delay.open(QIODevice::WriteOnly));
  delay.write("30");
  delay.close();
  auto exifTool = Start();
  ASSERT_TRUE(WaitFor([&] { return QFile::exists(dir.filePath("listx.pid")); }));
  QFile pidFile(dir.filePath("listx.pid"));
  ASSERT_TRUE(WaitFor([&] { return pidFile.size() > 0; }));
  ASSERT_TRUE(pidFile.open(QIODevice::ReadOnly));
  const pid_t pid = pidFile.readAll().trimmed().toInt();
  ASSERT_GT(pid, 0);
  QElapsedTimer clock;
  clock.start();
  exifTool.reset();
  EXPECT_LT(clock.elapsed(), 2000);
  EXPECT_EQ(initialized, 0);
  EXPECT_NE(::kill(pid, 0), 0);  // the child is gone
}

}  // namespace
