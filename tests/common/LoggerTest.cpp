/*
 * Tests a logger that writes timed lines, tagged with a category, to a file and to Qt's debug
 * output. The fixture gives each of its tests a temporary folder; the tests log to a file there
 * and read it back through Lines(), which checks and strips the times so that the rest compares
 * exactly. A line appears only when the logger is active and its category is switched on for that
 * output, so tests set both before they log. The last test looks instead at the settings of the
 * logger the program creates for itself.
 */
#include "common/base/Errors.h"
#include "common/files/Logger.h"

#include "../support/Printers.h"
#include "support/ReadFile.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <thread>
#include <vector>

using namespace quorvel;

namespace {

class LoggerTest : public ::testing::Test {
 protected:
  // Must stay above fileName: members are initialised in declaration order, and fileName asks dir
  // for its path.
  QTemporaryDir dir;
  QString fileName = dir.filePath("test.log");

  // The lines written so far, with the time checked and cut off.
  QStringList Lines() const {
    const QString content = QString::fromUtf8(test::ReadFile(fileName));
    // A file that does not end with a line break would hold a line written only in part; an empty
    // file is fine.
    EXPECT_TRUE(content.isEmpty() || content.endsWith("\r\n"));
    QStringList lines = content.split("\r\n", Qt::SkipEmptyParts);
    static const QRegularExpression time("^\\d\\d:\\d\\d:\\d\\d\\.\\d\\d\\d ");
    for (QString &line : lines) {
      EXPECT_TRUE(time.match(line).hasMatch()) << line.toStdString();
      // "12:34:56.789 " is 8 + 1 + 3 + 1 = 13 characters, the blank included.
      line.remove(0, 13);
    }
    return lines;
  }
};

TEST_F(LoggerTest, WritesTimeCategoryAndText) {
  TQelLogger logger(fileName);
  logger.SetCategoryEnabled(lcError, true);
  logger.SetActive(true);
  logger.Log(lcError, "x");
  logger.Log(lcConsole, "not switched on");
  EXPECT_EQ(Lines(), QStringList{"[ERROR] x"});
}

TEST_F(LoggerTest, NestedStepsAreIndented) {
  TQelLogger logger(fileName);
  logger.SetAllEnabled(true);
  logger.SetActive(true);
  // A Leave without an Enter must not push the level below 0: this line and the next Enter both
  // come out unindented.
  logger.Leave(lcDataRead, "at level 0");
  logger.Enter(lcDataRead, "a");
  // Enter writes first and indents afterwards, Leave writes first and unindents afterwards, so "b"
  // and "c" stand two blanks in while "a" and "d" do not. The level belongs to one category, so
  // the lcDataSave line stays at the margin.
  logger.Log(lcDataRead, "b");
  logger.Log(lcDataSave, "other category");
  logger.Leave(lcDataRead, "c");
  logger.Log(lcDataRead, "d");
  EXPECT_EQ(Lines(), (QStringList{"[DATAREAD] at level 0", "[DATAREAD] a", "[DATAREAD]   b",
                                  "[DATASAVE] other category", "[DATAREAD]   c", "[DATAREAD] d"}));
}

TEST_F(LoggerTest, AnExceptionAddsASecondLineAtTheSameLevel) {
  TQelLogger logger(fileName);
  logger.SetEnabled(lcTrackRead, loFile, true);
  logger.SetActive(true);
  logger.Enter(lcTrackRead, "reading");
  const Error error("bad track");
  logger.Log(lcTrackRead, "failed", &error);
  EXPECT_EQ(Lines(), (QStringList{"[TRACKREAD] reading", "[TRACKREAD]   failed", "[TRACKREAD]   bad track"}));
}

TEST_F(LoggerTest, NothingIsWrittenWhileInactiveOrSwitchedOff) {
  TQelLogger logger(fileName);
  logger.SetAllEnabled(true);
  logger.Log(lcError, "inactive");
  logger.SetActive(true);
  logger.SetCategoryEnabled(lcError, false);
  logger.Log(lcError, "off");
  // The two outputs have separate switches: the debugger's leaves the file's off.
  logger.SetEnabled(lcError, loDebugger, true);
  logger.Log(lcError, "debugger only");
  logger.SetEnabled(99, loFile, true);
  logger.Log(99, "no such category");
  EXPECT_EQ(Lines(), QStringList{});
}

// The information goes where the errors are read, the file, and never to the terminal's error output.
TEST_F(LoggerTest, InformationGoesToTheFileOfTheErrorsOnly) {
  // Static because a lambda used as a message handler must be a plain function pointer and cannot
  // capture; cleared since it outlives one run of the test.
  static QStringList debugLines;
  debugLines.clear();
  const QtMessageHandler previous =
      qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &text) { debugLines << text; });
  TQelLogger logger(fileName);
  logger.SetActive(true);
  logger.LogInformation("errors off");
  logger.SetAllEnabled(true);
  // LogInformation follows the lcError switch alone, so the other categories being on does not let
  // it through.
  logger.SetCategoryEnabled(lcError, false);
  logger.LogInformation("only other categories on");
  logger.SetCategoryEnabled(lcError, true);
  // Raises the level of lcError to 1, yet the information line that follows is expected without an
  // indent.
  logger.Enter(lcError, "a");
  logger.LogInformation("program on system");
  logger.SetActive(false);
  logger.LogInformation("inactive");
  // Restored before the checks, because a failing ASSERT leaves the test at once and would keep
  // the handler installed.
  qInstallMessageHandler(previous);
  EXPECT_EQ(Lines(), (QStringList{"[ERROR] a", "[INFO] program on system"}));
  ASSERT_EQ(debugLines.size(), 1);
  EXPECT_TRUE(debugLines[0].endsWith("[ERROR] a"));
}

TEST_F(LoggerTest, AppendsToAnExistingFile) {
  {
    // The inner block closes the file, so its content is on disk before the logger opens it.
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("00:00:00.000 [ERROR] old\r\n");
  }
  TQelLogger logger(fileName);
  logger.SetAllEnabled(true);
  logger.SetActive(true);
  logger.Log(lcCommunity, "new");
  EXPECT_EQ(Lines(), (QStringList{"[ERROR] old", "[COMMUNITY] new"}));
}

TEST_F(LoggerTest, AFileThatCannotBeOpenedLeavesTheFileOutputSilent) {
  TQelLogger logger(dir.filePath("missing/test.log"));
  EXPECT_FALSE(logger.FileOpen());
  logger.SetAllEnabled(true);
  logger.SetActive(true);
  EXPECT_NO_THROW(logger.Log(lcError, "x"));
  TQelLogger unnamed{QString()};
  EXPECT_FALSE(unnamed.FileOpen());
}

TEST_F(LoggerTest, AFileGrownPastTheLimitIsEmptiedFirst) {
  {
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // If the logger kept the old content, its zero bytes would turn up in Lines() and fail the
    // time check.
    ASSERT_TRUE(file.resize(TQelLogger::kMaxFileSize + 128));  // sparse: takes no space
  }
  TQelLogger logger(fileName);
  logger.SetAllEnabled(true);
  logger.SetActive(true);
  logger.Log(lcError, "fresh");
  EXPECT_EQ(Lines(), QStringList{"[ERROR] fresh"});
}

TEST_F(LoggerTest, LinesOfConcurrentWritersStayWhole) {
  TQelLogger logger(fileName);
  logger.SetAllEnabled(true);
  logger.SetActive(true);
  constexpr int kThreads = 8, kLines = 500;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&logger, t] {
      // With 8 threads t % 8 is t itself, so each thread writes under its own category to the one
      // shared file.
      for (int i = 0; i < kLines; ++i) logger.Log(t % 8, QStringLiteral("thread %1 line %2").arg(t).arg(i));
    });
  for (auto &thread : threads) thread.join();
  const QStringList lines = Lines();
  ASSERT_EQ(lines.size(), kThreads * kLines);
  // Mixed lines would break this pattern or the count of 8 * 500 = 4000.
  static const QRegularExpression shape("^\\[[A-Z]+\\] thread \\d line \\d+$");
  for (const QString &line : lines) EXPECT_TRUE(shape.match(line).hasMatch()) << line.toStdString();
}

TEST(ProgramLogger, WritesErrorsOnlyToQuorvelLogInThePrivateFolder) {
  auto logger = CreateProgramLogger();
  EXPECT_TRUE(logger->FileName().endsWith("/Quorvel.log"));
  EXPECT_TRUE(logger->Active());
  for (int c = 0; c < TQelLogger::kCategoryCount; ++c) {
    EXPECT_EQ(logger->IsEnabled(c, loFile), c == lcError);
    EXPECT_EQ(logger->IsEnabled(c, loDebugger), c == lcError);
  }
}

}  // namespace
