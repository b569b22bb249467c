#pragma once

#include "exiftool/ExifToolCommand.h"
#include "exiftool/ExifToolCommandExpand.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <optional>
#include <vector>

namespace quorvel {

// Whether a found file is to be processed (the window's file filter); null takes every file.
using TExifToolFileAccept = std::function<bool(const QString &fileName)>;

// What the execute dialog of a user command shows and decides: the selected files and folders, the
// files found in the folders, the input values, the total and whether the run may start.
class TExifToolCommandExecuteState {
 public:
  // Moves the folders out of the files; the command's input values start as the dialog shows them.
  TExifToolCommandExecuteState(TExifToolCommand &command, QStringList &files);

  const QStringList &Folders() const { return FFolders; }
  const QStringList &Files() const { return FFiles; }
  const std::optional<QStringList> &FolderFiles() const { return FFolderFiles; }
  const std::optional<QStringList> &SubfolderFiles() const { return FSubfolderFiles; }
  bool SubfolderScanDone() const { return FSubfolderScanDone; }
  bool IncludeSubfolders = false;

  // The text above the subfolder option ("?" for the folders' files before the first scan).
  QString InfoText() const;
  int Total() const;
  QString TotalText() const;
  bool CanShowFiles() const { return Total() > 0; }
  // A total above 0 and every input filled.
  bool CanRun() const;
  // Every file the run would process.
  QStringList FilesToProcess() const;

  // The input boxes: one per caption, and one per input without a caption.
  const std::vector<int> &Inputs() const { return FInputs; }
  QString InputLabel(int box) const;
  QString InputText(int box) const;
  QStringList InputHistory(int box) const;
  // A box's text changed: its parameter and those of its caption take the value, trimmed.
  void SetInputText(int box, const QString &text);
  // The arguments as ExifTool gets them, those with blanks or quotes in double quotes.
  QString Preview(const TExifToolCommandFields &fields) const;

  // Collects the image files of the folders (with all subfolders when recursive) that match the
  // masks and pass accept. progress gets the folder searched and the count so far. false when
  // stopped: nothing is kept then. A recursive scan that finds nothing counts as done.
  using TScanProgress = std::function<void(const QString &folder, int found)>;
  bool Scan(bool recursive, const QString &masks, const TExifToolFileAccept &accept, const std::atomic_bool *stop,
            const TScanProgress &progress);

  // OK: the input values go into the command's history and the found files join the caller's list.
  void Accept();

 private:
  TExifToolCommand &FCommand;
  QStringList &FCallerFiles;
  QStringList FFiles;
  QStringList FFolders;
  std::optional<QStringList> FFolderFiles;
  std::optional<QStringList> FSubfolderFiles;
  bool FSubfolderScanDone = false;
  std::vector<int> FInputs;
};

}  // namespace quorvel
