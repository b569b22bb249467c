#include "exiftool/ExifTool.h"

#include "StandInExifTool.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <signal.h>
#include <functional>

using namespace quorvel;

namespace {

// No time limit: what never comes is the fault, and the test's own time-out reports it.
bool WaitFor(const std::function<bool()> &condition) {
  while (!condition()) {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    QThread::msleep(10);
  }
  return true;
}

// Answers "-ver" and "-lang" at once, "-listx" once no file "listx.hold" is left (its pid in listx.pid),
// and reads with one item named after the file, for files whose name holds "slow" once no "slow.hold"
// is left; a read that has answered leaves "NAME.read".
const QByteArray kScript = R"SH(here=$(dirname "$0")
for last; do :; done
hold() { while [ -e "$here/$1" ]; do sleep 0.05; done; }
case "$1" in
  -ver) echo 12.57; exit 0;;
  -lang) printf 'Available languages:\n  de - German (Deutsch)\n  en-ca - Canadian English\n  zh_cn - Simplified Chinese\n'; exit 0;;
  -listx) echo $$ > "$here/listx.pid"; hold listx.hold
          echo "<taginfo><table name='IPTC::Main' g0='IPTC' g1='IPTC' g2='Other'><tag id='90' name='City'/></table></taginfo>"; exit 0;;
esac
case "$last" in *slow*) hold slow.hold;; esac
echo "---- File ----"
echo "    - FileName : $(basename "$last")"
: > "$here/$(basename "$last").read"
)SH";

class FrontEnd : public ::testing::Test {
 protected:
  void SetUp() override {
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
  // A hold file keeps the stand-in's answers of its kind back until it is released.
  void Hold(const char *name) { ASSERT_TRUE(QFile(dir.filePath(name)).open(QIODevice::WriteOnly)); }
  void Release(const char *name) { ASSERT_TRUE(QFile::remove(dir.filePath(name))); }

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
  Hold("listx.hold");
  auto exifTool = Start();
  int beforeRead = 0;
  exifTool->OnBeforeRead = [&](TExifTool &) { ++beforeRead; };
  exifTool->ReadFile(dir.filePath("a.jpg"));
  exifTool->ReadFile(dir.filePath("b.jpg"));
  EXPECT_TRUE(exifTool->IsRequestPending(dir.filePath("b.jpg")));
  Release("listx.hold");
  ASSERT_TRUE(WaitFor([&] { return !delivered.isEmpty() && !exifTool->IsReading(); }));
  EXPECT_EQ(beforeRead, 2);
  EXPECT_EQ(delivered, QStringList({"b.jpg"}));
}

TEST_F(FrontEnd, OnlyTheNewestReadIsDelivered) {
  auto exifTool = Start();
  ASSERT_TRUE(WaitFor([&] { return initialized == 1; }));
  // The slow read of A ends after B: it must not replace B.
  Hold("slow.hold");
  exifTool->ReadFile(dir.filePath("a_slow.jpg"));
  exifTool->ReadFile(dir.filePath("b.jpg"));
  ASSERT_TRUE(WaitFor([&] { return !delivered.isEmpty(); }));
  Release("slow.hold");
  ASSERT_TRUE(WaitFor([&] { return !exifTool->IsReading(); }));
  EXPECT_EQ(delivered, QStringList({"b.jpg"}));

  // And B's result, which comes while A is read, is not shown when A was asked for after it.
  delivered.clear();
  QFile::remove(dir.filePath("b.jpg.read"));
  Hold("slow.hold");
  exifTool->ReadFile(dir.filePath("b.jpg"));
  exifTool->ReadFile(dir.filePath("a_slow.jpg"));
  ASSERT_TRUE(WaitFor([&] { return QFile::exists(dir.filePath("b.jpg.read")); }));
  Release("slow.hold");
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

// The tag list is held for as long as the test runs: closing ends ExifTool instead of waiting for it.
TEST_F(FrontEnd, ClosingDuringTheTagListEndsExifToolAtOnce) {
  Hold("listx.hold");
  auto exifTool = Start();
  ASSERT_TRUE(WaitFor([&] { return QFile::exists(dir.filePath("listx.pid")); }));
  QFile pidFile(dir.filePath("listx.pid"));
  ASSERT_TRUE(WaitFor([&] { return pidFile.size() > 0; }));
  ASSERT_TRUE(pidFile.open(QIODevice::ReadOnly));
  const pid_t pid = pidFile.readAll().trimmed().toInt();
  ASSERT_GT(pid, 0);
  exifTool.reset();
  EXPECT_EQ(initialized, 0);
  EXPECT_NE(::kill(pid, 0), 0);  // the child is gone
}

}  // namespace
