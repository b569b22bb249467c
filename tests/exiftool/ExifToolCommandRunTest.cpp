/*
 * Runs commands through TExifToolCommandRun, with the installed exiftool or with shell scripts in
 * its place, and checks output, exit codes, file names and cancelling. A command's text is
 * expanded to arguments, RunToEnd starts the run and keeps the event loop going until OnFinished
 * delivers a result, and ReadTag then reads the files back through a separate exiftool process.
 * File names travel either in an argument file or, if they hold a line break, on the command line.
 * The cancelling tests must wait for the script's "ready" file before they call Cancel. The last
 * test takes the same way through the qvinfo program.
 */
#include "../support/ChildRun.h"
#include "common/files/Process.h"
#include "exiftool/ExifToolCommandExpand.h"
#include "exiftool/ExifToolCommandRun.h"
#include "exiftool/ExifToolCommandSettings.h"

#include "../support/ProcessList.h"
#include "../support/SharedFixtures.h"
#include "StandInExifTool.h"
#include "support/ReadFile.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <functional>
#include <optional>

using namespace quorvel;

namespace {

using test::kImages;

// Runs the event loop until the condition holds; false when it still did not after a child's longest
// wait.
[[nodiscard]] bool WaitUntil(const std::function<bool()> &condition) {
  const QDeadlineTimer deadline(test::kChildWaitMs);
  while (!condition()) {
    // The condition is tested before the deadline on each turn, so a condition that is met during
    // the last sleep still counts.
    if (deadline.hasExpired()) return false;
    // The end of the run and the timer that follows a cancel reach the test through the event
    // loop; merely sleeping here would wait in vain until the deadline.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    QThread::msleep(10);
  }
  return true;
}

// Runs to the end with the event loop going, as the window does.
TExifToolCommandRunResult RunToEnd(const QString &exifTool, const QStringList &arguments, const QStringList &files,
                                   const std::function<void(TExifToolCommandRun &)> &whileRunning = {}) {
  // Declared before the run, and so destroyed after it, because the callback writes into it by
  // reference.
  std::optional<TExifToolCommandRunResult> result;
  TExifToolCommandRun run(exifTool, arguments, files);
  // Set before Start, so that an end reported while starting, as with a missing program, is not
  // lost.
  run.OnFinished = [&](const TExifToolCommandRunResult &end) { result = end; };
  run.Start();
  // The callback gets control right after Start and has to turn the event loop itself if it waits.
  // An ASSERT that fails inside it leaves just the callback; the wait for the end still follows.
  if (whileRunning) whileRunning(run);
  EXPECT_TRUE(WaitUntil([&] { return result.has_value(); })) << "the run did not end";
  EXPECT_FALSE(QFile::exists(run.ArgumentFile()) && !result);
  // After a timeout the caller gets a default result, and the failed expectation above has already
  // marked the test.
  return result.value_or(TExifToolCommandRunResult());
}

// The process id a stand-in wrote into "ready" once it is set up; 0 until then.
qint64 ReadyStandIn(const QTemporaryDir &dir) {
  // toLongLong gives 0 for an empty text, which makes 0 the sign for "not ready"; trimmed takes
  // off the line end that echo writes.
  return test::ReadFile(dir.filePath(QStringLiteral("ready"))).trimmed().toLongLong();
}

// A stand-in's last line: its process id into "ready", written whole so that it is never read half.
const QByteArray kWriteReady = "echo $$ > \"$(dirname \"$0\")/ready.tmp\"\nmv \"$(dirname \"$0\")/ready.tmp\" \"$(dirname \"$0\")/ready\"\n";

QString CopyFixture(const QTemporaryDir &dir, const char *fixture, const QString &name) {
  const QString target = dir.filePath(name);
  QFile::copy(kImages + QString::fromLatin1(fixture), target);
  // QFile::copy passes on the permissions of its source, so a copy of a read-only fixture would be
  // read-only too; the tests need to change and remove these files.
  QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
  return target;
}

QString ReadTag(const QString &file, const char *tag) {
  // "-s3" prints the bare value without the tag's name, and "--" ends the options, so that a name
  // with a leading dash is taken as a file.
  QByteArray text = test::RunChild(QStringLiteral("exiftool"),
                                   {QStringLiteral("-s3"), QStringLiteral("-charset"), QStringLiteral("filename=utf8"),
                                    QLatin1Char('-') + QString::fromLatin1(tag), QStringLiteral("--"), file})
                        .OrEndTest()
                        .Output();
  // Just the one line end added by ExifTool goes; trimming would hide blanks that were wrongly
  // added to the value or lost from it.
  if (text.endsWith('\n')) text.chop(1);
  return QString::fromUtf8(text);
}

}  // namespace

TEST(ExifToolCommandRun, InputValuesAreWrittenExactlyAndNothingElseRuns) {
  QTemporaryDir dir;
  const QStringList names = {QStringLiteral("-n.jpg"), QStringLiteral("a b.jpg"), QStringLiteral("ü.jpg"),
                             QStringLiteral("line\nbreak.jpg")};
  // Each value would leave a trace if it were not passed on as plain text: a shell would create
  // the file "ran", and splitting at blanks would turn "-delete_original" into an option.
  const QStringList values = {QStringLiteral("a b"), QStringLiteral("say \"hi\" 'there'"),
                              QStringLiteral("$(touch %1)").arg(dir.filePath(QStringLiteral("ran"))),
                              QStringLiteral("x -delete_original"), QStringLiteral("-overwrite_original")};
  TExifToolCommand command({}, QStringLiteral("Title"), {}, QStringLiteral("-m\r\n-XMP:Title={INPUT}"), true, true, {}, {});
  for (const QString &value : values) {
    QStringList files;
    for (const QString &name : names) files << CopyFixture(dir, "Canon.jpg", name);
    command.Params().front().Value = value;
    const QStringList arguments = ExpandExifToolCommand(command, true, QStringLiteral(" "), {});
    // The blanks and quotes of the value stay inside one argument, without any escaping, since the
    // arguments go to the process as a list.
    ASSERT_EQ(arguments, (QStringList{QStringLiteral("-m"), QStringLiteral("-XMP:Title=") + value}));
    const TExifToolCommandRunResult result = RunToEnd(QStringLiteral("exiftool"), arguments, files);
    ASSERT_TRUE(result.Started) << qPrintable(value);
    EXPECT_EQ(result.ExitCode, 0) << result.Errors.toStdString();
    EXPECT_EQ(result.FileCount, names.size());
    for (const QString &file : files) {
      EXPECT_EQ(ReadTag(file, "XMP:Title"), value) << qPrintable(file);
      // ExifTool kept its backup: the value deleted nothing.
      EXPECT_TRUE(QFile::exists(file + QStringLiteral("_original"))) << qPrintable(file);
      // Backup and copy are removed because the next value uses the same names: QFile::copy does
      // not overwrite, and a leftover backup would satisfy the check above without a new one being
      // made.
      QFile::remove(file + QStringLiteral("_original"));
      QFile::remove(file);
    }
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("ran"))));
  }
}

TEST(ExifToolCommandRun, ExportsGiveWhatExifToolGivesDirectly) {
  QTemporaryDir dir;
  const QStringList files = {CopyFixture(dir, "GPS.jpg", QStringLiteral("GPS.jpg")),
                             CopyFixture(dir, "Canon.jpg", QStringLiteral("Canon.jpg"))};
  for (const char *name : {"Export Coordinates to CSV", "All available Values"}) {
    // Kept in a variable because the iterator found points into it and is used until the end of
    // the pass.
    const auto defaults = TExifToolCommandSettings::DefaultCommands();
    const auto found = std::find_if(defaults.begin(), defaults.end(),
                                    [&](const TExifToolCommand &c) { return c.Name == QLatin1String(name); });
    ASSERT_NE(found, defaults.end());
    const QStringList arguments = ExpandExifToolCommand(*found, true, QStringLiteral(" "), {});
    const TExifToolCommandRunResult result = RunToEnd(QStringLiteral("exiftool"), arguments, files);
    // The files are appended in the order the run got them, as ExifTool's output follows the order
    // of its files.
    const TRunResult direct = RunAndCapture(QStringLiteral("exiftool"), arguments + files, quorvel::test::kChildWaitMs);
    ASSERT_TRUE(direct.Exited());
    // Without this, two empty outputs would pass as equal.
    EXPECT_FALSE(result.Output.isEmpty()) << name;
    EXPECT_EQ(result.Output, direct.Output) << name;
  }
}

// A cancel asks ExifTool to end: one that does so ends the run by itself, without the kill that would
// follow the grace (the stand-in's own exit code comes back, not a signal's end).
TEST(ExifToolCommandRun, CancelEndsASlowExifToolSoon) {
  QTemporaryDir dir;
  // A shell runs a trap only after the command in the foreground has ended, so sleep goes to the
  // background and the script stays in "wait", which a signal interrupts. The trap ends that sleep
  // through $! and exits with 7. It is set before "ready" is written.
  const QString standIn = test::WriteStandInExifTool(
      dir.path(), "trap 'kill $! 2>/dev/null; exit 7' TERM\nsleep 60 &\n" + kWriteReady + "wait\n");
  qint64 pid = 0;
  const TExifToolCommandRunResult result =
      RunToEnd(standIn, {QStringLiteral("-all")}, {dir.filePath(QStringLiteral("x.jpg"))}, [&](TExifToolCommandRun &run) {
        // Cancelling earlier could hit the script before its trap is set; the signal would then
        // end it and the exit code would not be 7.
        ASSERT_TRUE(WaitUntil([&] { return (pid = ReadyStandIn(dir)) != 0; })) << "the stand-in did not start";
        run.Cancel();
      });
  EXPECT_TRUE(result.Started);
  EXPECT_TRUE(result.Cancelled);
  EXPECT_EQ(result.ExitCode, 7);
  EXPECT_FALSE(ProcessIsAlive(pid));
}

// One that ignores the request is killed once the grace is over, not before; the run still ends, and
// no process of it is left.
TEST(ExifToolCommandRun, AStandInThatIgnoresTheRequestIsKilledAfterTheGrace) {
  QTemporaryDir dir;
  // An ignored signal stays ignored across exec, so sleep ignores TERM as well. exec also keeps
  // the process id, which means that the number in "ready" is that of the sleep.
  const QString standIn = test::WriteStandInExifTool(dir.path(), "trap '' TERM\n" + kWriteReady + "exec sleep 600\n");
  qint64 pid = 0;
  QElapsedTimer sinceCancel;
  const TExifToolCommandRunResult result =
      RunToEnd(standIn, {}, {dir.filePath(QStringLiteral("x.jpg"))}, [&](TExifToolCommandRun &run) {
        ASSERT_TRUE(WaitUntil([&] { return (pid = ReadyStandIn(dir)) != 0; })) << "the stand-in did not start";
        // Started just before Cancel, so that the measured time covers the whole grace and not the
        // wait for the script.
        sinceCancel.start();
        run.Cancel();
      });
  // The kill comes from a timer, which fires at its time or later; coarse timers may fire up to 5 %
  // early.
  EXPECT_GE(sinceCancel.elapsed(), TExifToolCommandRun::kCancelGraceMs * 95 / 100);
  EXPECT_TRUE(result.Cancelled);
  EXPECT_EQ(result.ExitCode, -1);  // ended by the kill's signal
  EXPECT_FALSE(ProcessIsAlive(pid));
  EXPECT_TRUE(test::ChildProcesses().empty());
}

TEST(ExifToolCommandRun, AMissingExifToolEndsWithAnError) {
  QTemporaryDir dir;
  const TExifToolCommandRunResult result = RunToEnd(dir.filePath(QStringLiteral("none/exiftool")), {}, {});
  // A program that can't be started still ends the run through OnFinished, with Started false and
  // the reason in Errors; otherwise RunToEnd would run into its deadline.
  EXPECT_FALSE(result.Started);
  EXPECT_FALSE(result.Errors.isEmpty());
}

TEST(ExifToolCommandRun, ArgumentFileHoldsAbsoluteNamesOneALineAndLineBreaksGoOnTheCommandLine) {
  const QString here = QDir::currentPath();
  const QStringList files = {QStringLiteral("/p/-n.jpg"), QStringLiteral("rel.jpg"), QStringLiteral("/p/a\nb\\c.jpg"),
                             QStringLiteral("/p/back\\slash$1.jpg"), QStringLiteral("/p/end .jpg "),
                             QStringLiteral("/p/cr\r")};
  // Of the six names four are in the text and two in CommandLineFiles: the file has one name a
  // line, so a name with "\n" or "\r" would break into two. The others are written unescaped, even
  // the blank at the end, and "rel.jpg" is made absolute.
  EXPECT_EQ(TExifToolCommandRun::ArgumentFileText(files),
            "/p/-n.jpg\n" + (here + QStringLiteral("/rel.jpg")).toUtf8() + "\n/p/back\\slash$1.jpg\n/p/end .jpg \n");
  EXPECT_EQ(TExifToolCommandRun::CommandLineFiles(files),
            (QStringList{QStringLiteral("/p/a\nb\\c.jpg"), QStringLiteral("/p/cr\r")}));
}

// Names that a line of the argument file would change (a backslash, "$" and "@" in C-string lines, line
// breaks) reach ExifTool as they are: each file takes the value.
TEST(ExifToolCommandRun, EveryFileNameReachesExifToolExactly) {
  QTemporaryDir dir;
  // The copies have absolute paths, so "#hash.jpg" does not begin a comment line in the argument
  // file and "-all=.jpg" is not read as an option.
  const QStringList names = {QStringLiteral("back\\slash$1.jpg"), QStringLiteral("nl\n$x.jpg"),
                             QStringLiteral("at@home\\n.jpg"),  QStringLiteral("cr\r@.jpg"),
                             QStringLiteral("say \"q\" .jpg "), QStringLiteral("#hash.jpg"),
                             QStringLiteral("-all=.jpg")};
  QStringList files;
  for (const QString &name : names) files << CopyFixture(dir, "Canon.jpg", name);
  const TExifToolCommandRunResult result =
      RunToEnd(QStringLiteral("exiftool"), {QStringLiteral("-overwrite_original"), QStringLiteral("-XMP:Title=kept")}, files);
  ASSERT_TRUE(result.Started);
  EXPECT_EQ(result.ExitCode, 0) << result.Errors.toStdString();
  EXPECT_FALSE(result.Errors.contains("not found")) << result.Errors.toStdString();
  // One message naming all seven files shows that a single ExifTool call took both routes: five
  // names from the argument file and two, with line breaks, from the command line.
  EXPECT_TRUE(result.Output.contains(QByteArray::number(names.size()) + " image files updated")) << result.Output.toStdString();
  for (const QString &file : files) EXPECT_EQ(ReadTag(file, "XMP:Title"), QStringLiteral("kept")) << qPrintable(file);
}

TEST(ExifToolCommandRun, QvinfoRunsANamedCommandWithItsInputs) {
  QTemporaryDir dir;
  const QString image = CopyFixture(dir, "Canon.jpg", QStringLiteral("a b.jpg"));
  const QString commands = dir.filePath(QStringLiteral("commands.xml"));
  QFile xml(commands);
  ASSERT_TRUE(xml.open(QIODevice::WriteOnly));
  xml.write("<exifToolCommands>"
            "<item name=\"Title\" isWriteCommand=\"true\"><args><item>-overwrite_original</item>"
            "<item>-XMP:Title={INPUT}</item></args></item>"
            "<item name=\"Odd\"><args><item>-x={FOO}</item></args></item></exifToolCommands>");
  // Closing writes out the buffered text; the child process would otherwise find an incomplete
  // file.
  xml.close();
  struct Case {
    QStringList Arguments;
    int Exit;
  };
  // The caption "Title" comes from the tag before "=" and matches "title" in lower case. The value
  // itself contains "=", so just the first one separates name and value. The other cases fail on a
  // parameter of unknown kind, an unknown command and a missing file.
  const Case cases[] = {
      {{"Title", image, "--commands", commands, "--input", "title=x -all= $(id)"}, 0},
      {{"Odd", image, "--commands", commands}, 1},
      {{"None", image, "--commands", commands}, 1},
      {{"Title", image, "--commands", dir.filePath(QStringLiteral("missing.xml"))}, 1},
  };
  for (const Case &c : cases) {
    const test::TChildRun qvinfo =
        test::RunChild(QStringLiteral(QUORVEL_BIN_DIR "/qvinfo"), QStringList{QStringLiteral("exiftool-command")} + c.Arguments);
    ASSERT_TRUE(qvinfo.Result.Exited()) << qvinfo.Failure();
    EXPECT_EQ(static_cast<int>(qvinfo.Result.ExitCode), c.Exit) << qvinfo.Failure();
  }
  // The three failing cases ran after the writing one and have left its value as it was.
  EXPECT_EQ(ReadTag(image, "XMP:Title"), QStringLiteral("x -all= $(id)"));
}
