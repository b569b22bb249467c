#include "exiftool/ExifToolCommandRun.h"

#include "common/Logger.h"
#include "imagedata/saving/ArgumentFiles.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace quorvel {

namespace {

bool NeedsCString(const QString &name) {
  return name.contains(u'\n') || name.contains(u'\r') || name.contains(u'\\') ||
         (!name.isEmpty() && (name.front().isSpace() || name.back().isSpace()));
}

QByteArray CString(const QByteArray &bytes) {
  QByteArray text;
  for (const char c : bytes) {
    switch (c) {
      case '\\': text += "\\\\"; break;
      case '\n': text += "\\n"; break;
      case '\r': text += "\\r"; break;
      case '\t': text += "\\t"; break;
      default: text += c;
    }
  }
  return text;
}

}  // namespace

TExifToolCommandRun::TExifToolCommandRun(const QString &exifTool, const QStringList &arguments,
                                         const QStringList &files, QObject *parent)
    : QObject(parent), FExifTool(exifTool), FArguments(arguments), FFiles(files) {
  FResult.FileCount = static_cast<int>(files.size());
  FKillTimer.setSingleShot(true);
  connect(&FKillTimer, &QTimer::timeout, this, [this] {
    if (Running()) FProcess.kill();
  });
  connect(&FProcess, &QProcess::readyReadStandardOutput, this, [this] { FResult.Output += FProcess.readAllStandardOutput(); });
  connect(&FProcess, &QProcess::readyReadStandardError, this, [this] { FResult.Errors += FProcess.readAllStandardError(); });
  connect(&FProcess, &QProcess::finished, this, [this](int exitCode, QProcess::ExitStatus status) {
    FResult.ExitCode = status == QProcess::NormalExit ? exitCode : -1;
    Finish();
  });
  connect(&FProcess, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
    if (error == QProcess::FailedToStart) {
      FResult.Started = false;
      FResult.Errors += FProcess.errorString().toUtf8();
      Finish();
    }
  });
}

TExifToolCommandRun::~TExifToolCommandRun() {
  OnFinished = nullptr;
  if (Running()) {
    FProcess.kill();
    FProcess.waitForFinished(kCancelGraceMs);
  }
  if (!FArgumentFile.isEmpty()) QFile::remove(FArgumentFile);
}

QByteArray TExifToolCommandRun::ArgumentFileText(const QStringList &files) {
  QByteArray text;
  for (const QString &file : files) {
    const QString path = QFileInfo(file).absoluteFilePath();
    text += NeedsCString(path) ? "#[CSTR]" + CString(path.toUtf8()) : path.toUtf8();
    text += '\n';
  }
  return text;
}

void TExifToolCommandRun::Start() {
  FClock.start();
  try {
    FArgumentFile = CreateArgumentFile();
    QSaveFile file(FArgumentFile);
    if (!file.open(QIODevice::WriteOnly) || file.write(ArgumentFileText(FFiles)) < 0 || !file.commit()) {
      FResult.Errors = QStringLiteral("Cannot write \"%1\": %2").arg(FArgumentFile, file.errorString()).toUtf8();
      Finish();
      return;
    }
  } catch (const std::exception &error) {
    GLog(lcError, QStringLiteral("TExifToolCommandRun.Start"), &error);
    FResult.Errors = QByteArray(error.what());
    Finish();
    return;
  }
  FResult.Started = true;
  const QFileInfo program(FExifTool);
  if (program.isAbsolute()) FProcess.setWorkingDirectory(program.absolutePath());
  FProcess.setStandardInputFile(QProcess::nullDevice());
  FProcess.start(FExifTool, FArguments + QStringList{QStringLiteral("-@"), FArgumentFile});
}

void TExifToolCommandRun::Cancel() {
  if (!Running() || FResult.Cancelled) return;
  FResult.Cancelled = true;
  FProcess.terminate();
  FKillTimer.start(kCancelGraceMs);
}

void TExifToolCommandRun::Finish() {
  if (FFinished) return;
  FFinished = true;
  FKillTimer.stop();
  if (FProcess.state() == QProcess::NotRunning) {
    FResult.Output += FProcess.readAllStandardOutput();
    FResult.Errors += FProcess.readAllStandardError();
  }
  FResult.ElapsedMs = FClock.elapsed();
  if (OnFinished) OnFinished(FResult);
}

}  // namespace quorvel
