#include "mainwindow/filelist/FolderScan.h"

#include "mainwindow/filelist/ShownNames.h"

#include <QFile>

#include <dirent.h>
#include <sys/stat.h>

namespace quorvel {

namespace {

// Whether the entry is a folder (a link counts as what it points at) and whether it is a link.
void Classify(const QByteArray &folder, const dirent &entry, bool &isFolder, bool &isLink) {
  isFolder = entry.d_type == DT_DIR;
  isLink = entry.d_type == DT_LNK;
  if (entry.d_type != DT_LNK && entry.d_type != DT_UNKNOWN) return;
  const QByteArray path = folder + '/' + entry.d_name;
  struct stat info {};
  if (entry.d_type == DT_UNKNOWN) isLink = lstat(path.constData(), &info) == 0 && S_ISLNK(info.st_mode);
  isFolder = stat(path.constData(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

std::vector<TFolderEntry> ScanFolder(const QString &folder, bool foldersOnly) {
  std::vector<TFolderEntry> entries;
  const QByteArray path = QFile::encodeName(folder);
  DIR *dir = opendir(path.constData());
  if (!dir) return entries;
  while (const dirent *entry = readdir(dir)) {
    // Hidden names, "." and ".." among them.
    if (entry->d_name[0] == '.') continue;
    bool isFolder = false;
    bool isLink = false;
    Classify(path, *entry, isFolder, isLink);
    if (foldersOnly && !isFolder) continue;
    // A name that is not UTF-8 loses its bytes in the decoding and could not be opened again by its
    // text: it is shown in a form that keeps every byte, and marked.
    const QString name = QFile::decodeName(entry->d_name);
    if (QFile::encodeName(name) == entry->d_name)
      entries.push_back({name, isFolder, isLink, true, {}});
    else
      entries.push_back({ShownFileName(QByteArray(entry->d_name)), isFolder, isLink, false, QByteArray(entry->d_name)});
  }
  closedir(dir);
  return entries;
}

qint64 EntrySize(const QString &folder, const TFolderEntry &entry) {
  struct stat info {};
  if (entry.IsFolder || stat((QFile::encodeName(folder) + '/' + entry.RawName).constData(), &info) != 0) return 0;
  return static_cast<qint64>(info.st_size);
}

}  // namespace quorvel
