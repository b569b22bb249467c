/*
 * Runs ExifTool once as a child process and collects its output, errors, exit code and time in
 * FResult. Start writes the argument file and launches the process; from then on signals drive the
 * object, and every way a run ends leads through Finish, which calls OnFinished. Set OnFinished
 * before Start, as a failure to write the file is reported before Start returns. An object serves
 * one run only, because FFinished is never reset.
 */
#include "exiftool/ExifToolCommandRun.h"

#include "common/files/Logger.h"
#include "common/files/SafeFileWriter.h"
#include "imagedata/saving/ArgumentFiles.h"

#include <QFile>
#include <QFileInfo>

namespace quorvel {

namespace {

// ExifTool reads its argument file by lines and drops line ends at a line's end; the C-string form
// (#[CSTR]) that could hold them keeps "$" and "@" escaped. A name with a line break therefore goes on
// the command line, where it arrives exactly.
bool PathHasLineBreak(const QString &name) { return name.contains(u'\n') || name.contains(u'\r'); }

QString AbsoluteName(const QString &file) { return QFileInfo(file).absoluteFilePath(); }

}  // namespace

TExifToolCommandRun::TExifToolCommandRun(const QString &exifTool, const QStringList &arguments,
                                         const QStringList &files, QObject *parent)
    : QObject(parent), FExifTool(exifTool), FArguments(arguments), FFiles(files) {
  FResult.FileCount = static_cast<int>(files.size());
  FKillTimer.setSingleShot(true);
  connect(&FKillTimer, &QTimer::timeout, this, [this] {
    // The process may have ended between the request and the timeout.
    if (Running()) FProcess.kill();
  });
  connect(&FProcess, &QProcess::readyReadStandardOutput, this, [this] { FResult.Output += FProcess.readAllStandardOutput(); });
  connect(&FProcess, &QProcess::readyReadStandardError, this, [this] { FResult.Errors += FProcess.readAllStandardError(); });
  connect(&FProcess, &QProcess::finished, this, [this](int exitCode, QProcess::ExitStatus status) {
    FResult.ExitCode = status == QProcess::NormalExit ? exitCode : -1;
    Finish();
  });
  connect(&FProcess, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
    // Other errors need no handling here: after a crash QProcess also emits finished, which gives
    // exit code -1.
    if (error == QProcess::FailedToStart) {
      FResult.Started = false;
      FResult.Errors += FProcess.errorString().toUtf8();
      Finish();
    }
  });
}

TExifToolCommandRun::~TExifToolCommandRun() {
  // Waiting for the killed process can still emit finished, and Finish must not call back into an
  // owner that is deleting this object.
  OnFinished = nullptr;
  if (Running()) {
    FProcess.kill();
    FProcess.waitForFinished(kCancelGraceMs);
  }
  if (!FArgumentFile.isEmpty()) QFile::remove(FArgumentFile);
}

// Together with CommandLineFiles this splits the list: both test the same absolute path, so each
// file lands in exactly one of the two.
QByteArray TExifToolCommandRun::ArgumentFileText(const QStringList &files) {
  QByteArray text;
  for (const QString &file : files) {
    const QString path = AbsoluteName(file);
    if (!PathHasLineBreak(path)) text += path.toUtf8() + '\n';
  }
  return text;
}

QStringList TExifToolCommandRun::CommandLineFiles(const QStringList &files) {
  QStringList names;
  for (const QString &file : files) {
    const QString path = AbsoluteName(file);
    if (PathHasLineBreak(path)) names.append(path);
  }
  return names;
}

void TExifToolCommandRun::Start() {
  FClock.start();
  try {
    // Stored before writing, so that the destructor also removes a file whose writing failed.
    FArgumentFile = CreateArgumentFile();
    QString error;
    if (!TryWriteFileSafely(FArgumentFile, ArgumentFileText(FFiles), &error)) {
      FResult.Errors = error.toUtf8();
      Finish();
      return;
    }
  } catch (const std::exception &error) {
    GLog(lcError, QStringLiteral("TExifToolCommandRun.Start"), &error);
    FResult.Errors = QByteArray(error.what());
    Finish();
    return;
  }
  // Set before the launch because the FailedToStart handler takes it back.
  FResult.Started = true;
  const QFileInfo program(FExifTool);
  // The changed working directory does not affect the files, as their names are passed as absolute
  // paths.
  if (program.isAbsolute()) FProcess.setWorkingDirectory(program.absolutePath());
  // A read from standard input ends at once instead of waiting for text nobody can type.
  FProcess.setStandardInputFile(QProcess::nullDevice());
  // The names after the argument file are absolute, so none is taken for an option.
  FProcess.start(FExifTool, FArguments + QStringList{QStringLiteral("-@"), FArgumentFile} + CommandLineFiles(FFiles));
}

void TExifToolCommandRun::Cancel() {
  // A second call must not restart the grace period.
  if (!Running() || FResult.Cancelled) return;
  FResult.Cancelled = true;
  FProcess.terminate();
  // terminate is only a request, which a console program on Windows may not react to; the timer
  // makes sure the run ends.
  FKillTimer.start(kCancelGraceMs);
}

void TExifToolCommandRun::Finish() {
  if (FFinished) return;
  FFinished = true;
  FKillTimer.stop();
  // Picks up output that arrived after the last ready signal.
  if (FProcess.state() == QProcess::NotRunning) {
    FResult.Output += FProcess.readAllStandardOutput();
    FResult.Errors += FProcess.readAllStandardError();
  }
  FResult.ElapsedMs = FClock.elapsed();
  if (OnFinished) OnFinished(FResult);
}

}  // namespace quorvel
