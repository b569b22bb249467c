// Runs a program a test needs (ExifTool, gpsbabel, msgfmt, xmllint, the program's own tools) and waits a
// bounded time for it. A run that failed is to end the test at once with what went wrong, not leave it
// waiting or comparing empty output: ASSERT_CHILD_OK in a GoogleTest test (OrEndTest in a helper of one
// that returns a value), QVERIFY_CHILD_OK in a QTest function.
#pragma once

#include "common/files/Process.h"

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <stdexcept>
#include <string>

namespace quorvel::test {

// Ten times the slowest such run (a program's own tool over a folder of photos) on two busy cores.
constexpr int kChildWaitMs = 120000;

struct TChildSetup {
  int TimeoutMs = kChildWaitMs;
  QString WorkingFolder;  // empty: the test's own
  QProcessEnvironment Environment = QProcessEnvironment::systemEnvironment();
  QByteArray Input;  // written to its standard input, which is then closed (else it reads nothing)
};

struct TChildRun {
  QString Command;
  int TimeoutMs = 0;
  TRunResult Result;

  bool Ok() const { return Result.Exited() && Result.ExitCode == 0; }
  const QByteArray &Output() const { return Result.Output; }
  // The output as text without the closing line break: one value that `exiftool -s3` printed.
  QString Text() const { return QString::fromUtf8(Result.Output).trimmed(); }

  // In a GoogleTest helper that returns what the child printed: the run when it succeeded, else the end
  // of the test at once (GoogleTest reports the exception with this message and goes on with the next).
  const TChildRun &OrEndTest() const {
    if (!Ok()) throw std::runtime_error(Failure());
    return *this;
  }
  // The same for a child whose exit code is the test's to check: it must have ended by itself in time.
  const TChildRun &ExitedOrEndTest() const {
    if (!Result.Exited()) throw std::runtime_error(Failure());
    return *this;
  }

  // What went wrong: the command, how it ended and its error output.
  std::string Failure() const {
    QString how;
    switch (Result.End) {
      case TRunResult::TEnd::NotStarted: how = QStringLiteral("did not start"); break;
      case TRunResult::TEnd::TimedOut: how = QStringLiteral("was still running after %1 s").arg(TimeoutMs / 1000); break;
      case TRunResult::TEnd::Crashed: how = QStringLiteral("crashed"); break;
      case TRunResult::TEnd::Cancelled: how = QStringLiteral("was cancelled"); break;
      case TRunResult::TEnd::Exited: how = QStringLiteral("exited with %1").arg(Result.ExitCode); break;
    }
    return (QStringLiteral("`%1` %2; error output: %3").arg(Command, how, QString::fromUtf8(Result.Errors).trimmed()))
        .toStdString();
  }
};

// The system's environment with the folders a desktop program keeps its state in (runtime, home,
// settings, data, cache, temporary files) moved to the like-named folders under root, shown offscreen:
// a started program meets nothing of the user's or of another test's.
inline QProcessEnvironment PrivateDesktopEnvironment(const QString &root) {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  const auto folder = [&root](const char *name) { return root + QLatin1Char('/') + QLatin1String(name); };
  environment.insert("XDG_RUNTIME_DIR", folder("run"));
  environment.insert("HOME", folder("home"));
  environment.insert("XDG_CONFIG_HOME", folder("config"));
  environment.insert("XDG_DATA_HOME", folder("data"));
  environment.insert("XDG_CACHE_HOME", folder("cache"));
  environment.insert("TMPDIR", folder("tmp"));
  environment.insert("QT_QPA_PLATFORM", "offscreen");
  return environment;
}

inline QString ShownArgument(const QString &argument) {
  return argument.isEmpty() || argument.contains(u' ') ? u'\'' + argument + u'\'' : argument;
}

inline TChildRun RunChild(const QString &program, const QStringList &arguments, const TChildSetup &setup = {}) {
  TChildRun run;
  QStringList shown{ShownArgument(program)};
  for (const QString &argument : arguments) shown << ShownArgument(argument);
  run.Command = shown.join(u' ');
  run.TimeoutMs = setup.TimeoutMs;
  QProcess process;
  process.setProcessEnvironment(setup.Environment);
  if (!setup.WorkingFolder.isEmpty()) process.setWorkingDirectory(setup.WorkingFolder);
  // A child that reads its standard input ends at once instead of waiting for the test to write.
  if (setup.Input.isEmpty()) process.setStandardInputFile(QProcess::nullDevice());
  process.start(program, arguments);
  if (!process.waitForStarted(setup.TimeoutMs)) {
    run.Result.Errors = process.errorString().toUtf8();
    return run;
  }
  if (!setup.Input.isEmpty()) {
    process.write(setup.Input);
    process.closeWriteChannel();
  }
  // The wait reads both channels meanwhile: a child writing more than a pipe holds goes on.
  if (!process.waitForFinished(setup.TimeoutMs)) {
    process.kill();
    process.waitForFinished(setup.TimeoutMs);
    run.Result.End = TRunResult::TEnd::TimedOut;
  } else if (process.exitStatus() == QProcess::CrashExit) {
    run.Result.End = TRunResult::TEnd::Crashed;
  } else {
    run.Result.End = TRunResult::TEnd::Exited;
    run.Result.ExitCode = static_cast<quint32>(process.exitCode());
  }
  run.Result.Output = process.readAllStandardOutput();
  run.Result.Errors = process.readAllStandardError();
  return run;
}

inline TChildRun RunExifTool(const QStringList &arguments) { return RunChild(QStringLiteral("exiftool"), arguments); }

// One tag's value as `exiftool -s3` prints it ("" when the file has none).
inline TChildRun ExifToolTag(const QString &file, const QString &tag) {
  return RunChild(QStringLiteral("exiftool"), {QStringLiteral("-s3"), u'-' + tag, file});
}

}  // namespace quorvel::test

// Ends the GoogleTest test at once when the child failed.
#define ASSERT_CHILD_OK(run)               \
  do {                                     \
    const auto &child_run_ = (run);        \
    ASSERT_TRUE(child_run_.Ok()) << child_run_.Failure(); \
  } while (false)

// Ends the QTest function at once when the child failed.
#define QVERIFY_CHILD_OK(run)                                        \
  do {                                                               \
    const auto &child_run_ = (run);                                  \
    QVERIFY2(child_run_.Ok(), child_run_.Failure().c_str());         \
  } while (false)

// Compares a tag's value as ExifTool reads it in a QTest function; ends it at once when ExifTool failed.
#define QCOMPARE_TAG(file, tag, expected)                               \
  do {                                                                  \
    const quorvel::test::TChildRun tag_run_ = quorvel::test::ExifToolTag((file), (tag)); \
    QVERIFY_CHILD_OK(tag_run_);                                         \
    QCOMPARE(tag_run_.Text(), (expected));                              \
  } while (false)
