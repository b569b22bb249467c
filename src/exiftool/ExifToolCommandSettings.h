#pragma once

#include "exiftool/ExifToolCommandTemplates.h"

#include <QString>

namespace quorvel {

class TIniFile;

// How long commands took per file, for the estimate of the next run.
struct TRunningTime {
  int Kind = 0;  // 0 read, 1 write
  qint64 TotalFiles = 0;
  qint64 TotalSeconds = 0;

  void Add(qint64 seconds, qint64 files);
  // Seconds for that many files, rounded; 0 while nothing was counted.
  qint64 Estimate(qint64 files) const;
  // "seconds,files"; a part that is no integer leaves its total.
  QString ToText() const;
  void FromText(const QString &text);
};

// The user's ExifTool commands in exifToolCommands.xml beside the settings file, and in the settings
// file their statistics, parameter histories and save folders.
class TExifToolCommandSettings {
 public:
  // The folder holds exifToolCommands.xml; the section names the INI keys.
  explicit TExifToolCommandSettings(const QString &folder, const QString &section = QStringLiteral("ExifToolCommands"));

  TExifToolCommandTemplates &Commands() { return FCommands; }
  const TExifToolCommandTemplates &Commands() const { return FCommands; }
  TExifToolCommand *FindCommand(const QString &name) const { return FCommands.FindCommand(name); }
  QString CommandsFile() const;
  const QString &Section() const { return FSection; }
  // The settings file, where the windows of a run keep their placement; empty: none is kept.
  void SetFileName(const QString &fileName) { FFileName = fileName; }
  const QString &FileName() const { return FFileName; }

  void AddRunningTime(qint64 seconds, qint64 files, bool write);
  qint64 EstimateSeconds(bool write, qint64 files) const;
  const TRunningTime &RunningTime(bool write) const { return write ? FWrite : FRead; }

  // Reads the commands (the defaults are merged on the first start and whenever the file has gone),
  // the statistics and the per-command values.
  void LoadFromIni(TIniFile &ini);
  // Writes the commands file (never over one that could not be read) and the INI keys. Throws Error
  // when the commands file cannot be written.
  void SaveToIni(TIniFile &ini) const;

  // The six commands a new user finds, in their order.
  static std::vector<TExifToolCommand> DefaultCommands();
  void MergeDefaultCommands();

 private:
  QString FFolder;
  QString FSection;
  QString FFileName;
  TExifToolCommandTemplates FCommands;
  TRunningTime FRead{0, 0, 0};
  TRunningTime FWrite{1, 0, 0};
  bool FFileUnreadable = false;
};

}  // namespace quorvel
