#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>

namespace quorvel {

// Called once with an empty file name when a folder (with its final "/") is entered, and, unless
// NoPerFileCallback is set, for each matching file; a file is taken only while accept stays true.
using TFindFilesCallback = std::function<void(const QString &folder, const QString &fileName, bool &accept)>;

struct TFindFilesOptions {
  bool SkipStartFolderFiles = false;
  bool NoPerFileCallback = false;
  TFindFilesCallback Callback;
  // Set from elsewhere to stop the search; while one is given, a search on the user-interface thread
  // lets it process its events between entries.
  const std::atomic_bool *Cancel = nullptr;
  // Set to the number of folders in which a file was taken.
  int *FolderCount = nullptr;
  // Gets 0 for each file of the start folder and 1 for each file below it, in step with the result.
  QList<int> *Markers = nullptr;
  // Leaves out hidden files and does not enter hidden folders, as a folder view shows them.
  bool SkipHidden = false;
};

// Appends the full paths of the files of the folder matching one of the masks (separated by NUL
// characters; empty means "*.*"; compared ignoring case): the start folder's files mask by mask,
// then, when recursive, each subfolder depth-first. Symbolic links are never followed; unreadable
// folders yield nothing.
void FindFiles(QStringList &result, const QString &folder, const QString &masks, bool recursive,
               const TFindFilesOptions &options = {});

// The direct subfolders of a folder (full paths, no symbolic links), appended.
void GetSubfolders(QStringList &result, const QString &folder, bool skipHidden = false);

// Copies the entries that are existing folders to the target; with remove, takes them from the source.
void ExtractFolders(QStringList &source, QStringList &target, bool remove);

// Deletes the files of the folder matching the mask; recursive: the same in every subfolder, each
// subfolder then removed when it is empty. The folder itself stays. Refuses (false) an empty or
// relative folder; symbolic links are removed as links, never followed.
bool DeleteFilesByMask(const QString &folder, const QString &mask, bool recursive);

// The previous or next folder in tree order (subfolders sorted by name ignoring case) that holds a
// file matching the masks; empty when there is none or the time limit (whole seconds) runs out.
QString GetPreviousFolderWithFiles(const QString &folder, const QString &masks, int timeLimitSeconds);
QString GetNextFolderWithFiles(const QString &folder, const QString &masks, int timeLimitSeconds);

}  // namespace quorvel
