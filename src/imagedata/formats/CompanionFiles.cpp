#include "imagedata/formats/CompanionFiles.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <map>
#include <mutex>

namespace quorvel {

namespace {

// The names of a folder by their lower-case form, read again when the folder changes. Reading a
// folder of many images looks up a companion for each of them.
struct FolderNames {
  QDateTime modified;
  std::multimap<QString, QString> byLowerName;
};

std::mutex gFolderLock;  // guards gFolders
std::map<QString, FolderNames> gFolders;

QString FindInFolder(const QString &folder, const QString &wanted) {
  QFileInfo info(folder);
  QDateTime modified = info.lastModified();
  std::lock_guard guard(gFolderLock);
  FolderNames &names = gFolders[folder];
  if (names.modified != modified || names.byLowerName.empty()) {
    names.modified = modified;
    names.byLowerName.clear();
    for (const QString &name : QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System))
      names.byLowerName.emplace(name.toLower(), name);
  }
  auto [first, last] = names.byLowerName.equal_range(wanted.toLower());
  for (auto it = first; it != last; ++it) {
    // Only the extension may differ in case.
    if (it->second.startsWith(wanted.left(wanted.lastIndexOf(u'.') + 1).chopped(1))) return it->second;
  }
  return {};
}

}  // namespace

QString ChangeFileExtension(const QString &path, const QString &extension) {
  const qsizetype slash = path.lastIndexOf(u'/');
  const qsizetype dot = path.lastIndexOf(u'.');
  return (dot > slash ? path.left(dot) : path) + extension;
}

QString FindFileWithExtension(const QString &path, const QString &extension) {
  const QString exact = ChangeFileExtension(path, extension);
  if (QFileInfo(exact).isFile()) return exact;
  const QString upper = ChangeFileExtension(path, extension.toUpper());
  if (QFileInfo(upper).isFile()) return upper;
  QFileInfo info(exact);
  const QString found = FindInFolder(info.absolutePath(), info.fileName());
  return found.isEmpty() ? QString() : info.absolutePath() + u'/' + found;
}

}  // namespace quorvel
