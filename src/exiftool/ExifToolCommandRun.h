#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>

namespace quorvel {

// How a run of a user command ended.
struct TExifToolCommandRunResult {
  bool Started = false;
  bool Cancelled = false;
  int ExitCode = -1;
  QByteArray Output;
  QByteArray Errors;
  qint64 ElapsedMs = 0;
  int FileCount = 0;
};

// Runs ExifTool with a command's arguments on files listed in an argument file, without a shell and
// without blocking the event loop; both output channels are drained while it runs. Cancel asks
// ExifTool to end and kills it when it has not ended after a grace period.
class TExifToolCommandRun : public QObject {
 public:
  static constexpr int kCancelGraceMs = 2000;

  TExifToolCommandRun(const QString &exifTool, const QStringList &arguments, const QStringList &files,
                      QObject *parent = nullptr);
  ~TExifToolCommandRun() override;

  // Writes the argument file and starts ExifTool; the end is reported through OnFinished (also when
  // ExifTool cannot be started).
  void Start();
  void Cancel();
  bool Running() const { return FProcess.state() != QProcess::NotRunning; }
  const TExifToolCommandRunResult &Result() const { return FResult; }
  const QString &ArgumentFile() const { return FArgumentFile; }

  std::function<void(const TExifToolCommandRunResult &)> OnFinished;

  // The argument file's text: one absolute path a line, UTF-8, as it is (a backslash, "$", "@" and
  // blanks at the ends included), for every name without a line break.
  static QByteArray ArgumentFileText(const QStringList &files);
  // The absolute names with a line break, which no line of the file can hold: they follow the
  // argument file on ExifTool's command line.
  static QStringList CommandLineFiles(const QStringList &files);

 private:
  void Finish();

  QString FExifTool;
  QStringList FArguments;
  QStringList FFiles;
  QString FArgumentFile;
  QProcess FProcess;
  QTimer FKillTimer;
  QElapsedTimer FClock;
  TExifToolCommandRunResult FResult;
  bool FFinished = false;
};

}  // namespace quorvel
