#pragma once

#include "imagedata/saving/ExifToolProgram.h"

#include <QByteArray>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>

namespace quorvel {

class TExifToolStayOpen;
class TFileFormatOptions;
class TExifToolParams;
class TImageDataLogItems;
struct TExifToolCommandLine;
struct TSavedStamps;

// The arguments of TImageData::Save.
struct TImageDataSaveArgs {
  bool Simulate = false;                // dry run: no file is touched, ExifTool is not run
  bool IgnoreEncodingProblems = false;  // no dry run first; values the code page cannot hold are left out
  QString ExifToolPath;                 // empty in dry runs
  TExifToolSearch ExifToolSearch;       // where ExifToolPath was found, told when it does not run
  TExifToolStayOpen *ExifTool = nullptr;  // the save thread's ExifTool that stays open; null: one for the save
  // Turns true when the program is closing: a wait for another instance's save of the file ends, and the
  // save fails with nothing written, its change kept by its caller.
  const std::atomic<bool> *Stop = nullptr;
  const TFileFormatOptions *Options = nullptr;
  QByteArray AdditionalCommandsBefore;
  QByteArray AdditionalCommandsAfter;
  TImageDataLogItems *Log = nullptr;
  bool CopyTakenDateToAllExifDates = false;
  bool TimeZoneSaveToExif = false;
  bool WriteAll = false;
  bool SaveLookAtPos = false;
  int LengthUnit = 0;
  bool OnlyForeignKeys = false;
  bool SkipRun = false;
  bool RefreshAfterSave = false;
  // A dry run tells each ExifTool run it would make: the file, its arguments, and the command line
  // that takes the argument file's lines on standard input ("-@ -").
  std::function<void(const QString &target, const TExifToolParams &params, const TExifToolCommandLine &commandLine)>
      OnPlannedRun;
  // A save tells the stamp its files are in before each step that writes them (To empty) and, after the
  // step, the stamps they went from and to, so that they can be kept for a run that resumes its queue
  // after a crash.
  std::function<void(const TSavedStamps &stamps)> OnSaveStamps;
};

// What the save queue and the dry runs need of the settings. The settings store implements it; the
// save threads call it, so an implementation must answer from any thread.
class TImageDataSaveSettings {
 public:
  virtual ~TImageDataSaveSettings() = default;
  virtual QString GetExifToolPath() const = 0;
  virtual TExifToolSearch GetExifToolSearch() const = 0;
  virtual QByteArray GetAdditionalCommandsBefore() const = 0;
  virtual QByteArray GetAdditionalCommandsAfter() const = 0;
  // A copy of the write options of the file's format group; null when no group holds the extension.
  virtual std::unique_ptr<TFileFormatOptions> FindFileFormatOptions(const QString &fileName) const = 0;
  virtual bool GetCopyTakenDateToAllExifDates() const = 0;
  virtual bool GetTimeZoneSaveToExif() const = 0;
  virtual bool GetSaveLookAtPos() const = 0;
  virtual int GetLengthUnit() const = 0;
  // The folder that holds the queue folder, with a trailing "/".
  virtual QString GetDefaultDataFolder() const = 0;
  virtual int GetProcessorCount() const = 0;

  // The arguments of a queued save: not simulating, dry run first, the settings' values.
  TImageDataSaveArgs SaveArgs(const TFileFormatOptions *options, TImageDataLogItems *log) const {
    TImageDataSaveArgs args;
    args.ExifToolPath = GetExifToolPath();
    args.ExifToolSearch = GetExifToolSearch();
    args.Options = options;
    args.AdditionalCommandsBefore = GetAdditionalCommandsBefore();
    args.AdditionalCommandsAfter = GetAdditionalCommandsAfter();
    args.Log = log;
    args.CopyTakenDateToAllExifDates = GetCopyTakenDateToAllExifDates();
    args.TimeZoneSaveToExif = GetTimeZoneSaveToExif();
    args.SaveLookAtPos = GetSaveLookAtPos();
    args.LengthUnit = GetLengthUnit();
    return args;
  }
};

}  // namespace quorvel
