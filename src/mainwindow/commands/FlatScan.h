#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

#include "mainwindow/filelist/FolderScan.h"

namespace quorvel {

class TFileFormatGroups;

// The counters the scan panel shows.
struct TFlatScanCounts {
  int ImagesScanned = 0;
  int FoldersScanned = 0;
  int ImagesFound = 0;
  int FoldersFound = 0;  // folders that gave at least one image
};

// Walks folders and all their sub-folders for the images the file-format groups know, without
// following symbolic links, and hands each to AddItem: first the top folder's direct sub-folders
// as folder items, then the images of every level. A name that is no UTF-8 is handed on as the
// folder's own list shows it (its folder is not entered). Each folder's photo-album faces are loaded
// as the scan enters it.
class TFlatScan {
 public:
  explicit TFlatScan(const TFileFormatGroups &formats) : FFormats(formats) {}

  // The file-name test of the filter; null passes every name.
  std::function<bool(const QString &fileName)> NameFilter;
  // Adds the item of an entry of the folder (which ends in "/"); false when it was not added.
  std::function<bool(const QString &folder, const TFolderEntry &entry)> AddItem;
  // A folder is entered (for the progress text).
  std::function<void(const QString &folder)> OnFolder;
  // Asked between entries, while the program's events run; true stops the scan.
  std::function<bool()> IsCancelled;

  // Scans each top folder in turn, none that is empty; false when it was cancelled.
  bool Scan(const QStringList &topFolders);
  const TFlatScanCounts &Counts() const { return FCounts; }

 private:
  // The images of the folder and of every folder below it; false when it was cancelled.
  bool ScanImages(const QString &folder, const std::vector<TFolderEntry> &entries);
  bool Cancelled() const;

  const TFileFormatGroups &FFormats;
  TFlatScanCounts FCounts;
};

// What a collection file may cost: a path's line, and the entries (a list of files the window shows,
// each with its record).
constexpr qsizetype kMaxCollectionLineBytes = 16 * 1024;
constexpr qsizetype kMaxCollectionEntries = 100'000;

// The paths of a collection file: UTF-16 (either byte order) or UTF-8 by its byte-order mark, UTF-8
// without one (Windows-1252 for a line that is no UTF-8); one path a line, empty lines skipped. Lines
// and entries past the bounds are left out with a line in the log, and said in leftOut when given
// ("lines longer than 16 KiB (2)" ...). Throws Error when it cannot be read or is no ordinary file.
QStringList LoadCollectionFile(const QString &fileName, QStringList *leftOut = nullptr);

// What the user is told of a collection shown in part: what its file's read left out and how many of
// its photos were not found; empty when it is shown whole.
QString CollectionLeftOutText(const QString &name, QStringList leftOut, int notListed);

// The collection files ("*.txt") of a folder, sorted by path.
QStringList CollectionFiles(const QString &folder);

// A collection's name: its file name without folder and extension.
QString CollectionName(const QString &fileName);

// The file of the named collection in the folder; empty when the name is no plain file name (a
// separator, "." or "..", a control character): a name from the settings never leads out of the folder.
QString CollectionFileName(const QString &folder, const QString &name);

}  // namespace quorvel
