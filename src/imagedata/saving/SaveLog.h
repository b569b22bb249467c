#pragma once

#include "imagedata/saving/ExifToolParams.h"

#include <QByteArray>
#include <QString>
#include <memory>
#include <vector>

namespace quorvel {

class TImageData;

// The outcome of one ExifTool run, or one value problem of a save.
class TImageDataLogItem {
 public:
  // Classifies the run: a non-zero exit code is an error; with 0, a message line beginning with
  // "Error" is an error and any other line a warning.
  TImageDataLogItem(const QString &fileName, const QString &exifToolPath, const QByteArray &commandLine,
                    std::unique_ptr<TExifToolParams> params, int exitCode, const QString &message,
                    double duration);
  static std::unique_ptr<TImageDataLogItem> CreateEncodingProblem(const QString &fileName,
                                                                 const QString &message,
                                                                 std::weak_ptr<TImageData> record);

  // "Error: (0.25s): file" ("Saved", "Saved but warning", "Undone"), the message, the command line and the argument file, as UTF-8.
  QByteArray GetReportText() const;

  const TExifToolParams *Params() const { return FParams.get(); }
  const QByteArray &CommandLine() const { return FCommandLine; }
  const QString &FileName() const { return FFileName; }
  const QString &ExifToolPath() const { return FExifToolPath; }
  int ExitCode() const { return FExitCode; }
  const QString &Message() const { return FMessage; }
  void SetMessage(const QString &message) { FMessage = message.trimmed(); }
  bool IsError() const { return FError; }
  void SetError(bool error) { FError = error; }
  bool IsWarning() const { return FWarning; }
  void SetWarning(bool warning) { FWarning = warning; }
  // An error or a warning: what the report's filter keeps.
  bool IsProblem() const { return FError || FWarning; }
  bool IsEncodingProblem() const { return FEncodingProblem; }
  // A step of a save that went through but that the save put back when a later step failed.
  bool IsUndone() const { return FUndone; }
  void SetUndone() { FUndone = true; }
  // The save wrote the user's values over values that another program wrote after the file was read.
  bool OverwroteOthers() const { return FOverwroteOthers && !FUndone; }
  void SetOverwroteOthers() { FOverwroteOthers = true; }
  // The save left a file beside the photo alone that is no file of its folder (CompanionObstacle).
  bool LeftFileAlone() const { return FLeftFileAlone && !FUndone; }
  void SetLeftFileAlone() { FLeftFileAlone = true; }
  double Duration() const { return FDuration; }
  // The record whose values the code page cannot hold (encoding problems only); none once it is gone,
  // since a log can outlive the save queue's copies.
  std::shared_ptr<TImageData> Record() const { return FRecord.lock(); }
  bool IsOfRecord(const std::weak_ptr<TImageData> &record) const;

 private:
  std::unique_ptr<TExifToolParams> FParams;
  QByteArray FCommandLine;
  QString FFileName;
  QString FExifToolPath;
  int FExitCode = 0;
  QString FMessage;
  bool FError = false;
  bool FWarning = false;
  bool FEncodingProblem = false;
  bool FUndone = false;
  bool FOverwroteOthers = false;
  bool FLeftFileAlone = false;
  double FDuration = 0;
  std::weak_ptr<TImageData> FRecord;
};

// The items of one save, or of a session. Used by one thread at a time.
class TImageDataLogItems {
 public:
  TImageDataLogItem *AddResult(const QString &fileName, const QString &exifToolPath,
                               const QByteArray &commandLine, std::unique_ptr<TExifToolParams> params,
                               int exitCode, const QString &message, double duration);
  TImageDataLogItem *AddEncodingProblem(const QString &fileName, const QString &problemText,
                                        std::weak_ptr<TImageData> record);
  TImageDataLogItem *AddEncodingWarning(const QString &fileName, const QString &problemText);
  void MoveFrom(TImageDataLogItems &other);
  void Clear();

  int GetCount() const { return static_cast<int>(FItems.size()); }
  TImageDataLogItem *GetItem(int index) const;
  // Paths are case-sensitive: the first item of exactly this file.
  TImageDataLogItem *FindByFileName(const QString &fileName) const;
  int GetErrorCount() const;
  int GetWarningCount() const;
  int GetProblemCount() const;
  // Items of saves that wrote over another program's values (OverwroteOthers).
  int GetOverwriteCount() const;
  // Items of saves that left a file beside a photo alone (LeftFileAlone).
  int GetLeftAloneCount() const;
  // The sum of the items' durations; problemsOnly: of those with an error or a warning only.
  double GetTotalTime(bool problemsOnly = false) const;

 private:
  std::vector<std::unique_ptr<TImageDataLogItem>> FItems;
};

}  // namespace quorvel
