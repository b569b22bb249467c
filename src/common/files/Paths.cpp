/*
 * Path helpers in two groups: plain text work on separators, prefixes and display width, and
 * questions put to the file system or the desktop. PathKey gives the form that IsPathBelow
 * compares, and cleans text only, so symbolic links are not resolved. Nothing here keeps state or
 * throws; a question that cannot be answered yields false, an empty text, the path as given or the
 * current folder.
 */
#include "common/files/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStorageInfo>

namespace quorvel {

QString AddTrailingBackslash(const QString &text) {
  return text.isEmpty() || text.endsWith(QLatin1Char('\\')) ? text : text + QLatin1Char('\\');
}

QString AddTrailingSlash(const QString &text) {
  return text.isEmpty() || text.endsWith(QLatin1Char('/')) ? text : text + QLatin1Char('/');
}

QString SlashTerminated(const QString &text) {
  return text.endsWith(QLatin1Char('/')) ? text : text + QLatin1Char('/');
}

// Takes off one "/" at most: "/a//" gives "/a/", and "/" gives "".
QString RemoveTrailingSlash(const QString &text) {
  return text.endsWith(QLatin1Char('/')) ? text.chopped(1) : text;
}

QByteArray NativePath(const QString &path) { return QFile::encodeName(path); }

QString PathKey(const QString &path) {
  if (path.isEmpty()) return path;
  return QDir::cleanPath(path);
}

bool IsPathBelow(const QString &path, const QString &folder) {
  const QString child = PathKey(path);
  // The closing "/" makes the prefix test stop at a component: "/a/b" becomes "/a/b/", which
  // "/a/bc" does not start with. The root stays "/", and an empty folder contains nothing.
  const QString parent = AddTrailingSlash(PathKey(folder));
  return !parent.isEmpty() && child.size() > parent.size() && child.startsWith(parent);
}

bool IsDrivePath(const QString &path) {
  // "C:\" passes and "C:" does not; the first character is not checked to be a letter.
  return path.size() > 2 && path[1] == QLatin1Char(':') && path[2] == QLatin1Char('\\');
}

bool IsUncPath(const QString &path) { return path.startsWith(QLatin1String("\\\\")); }

// The search starts behind the leading "\\", so "\\server" passes while "\\server\" and
// "\\server\share" do not.
bool IsUncServerPath(const QString &path) { return IsUncPath(path) && path.indexOf(QLatin1Char('\\'), 2) < 0; }

bool IsFullPath(const QString &path) { return path.startsWith(QLatin1Char('/')); }

bool IsRemovableDrive(const QString &path) {
  const QStorageInfo storage(path);
  if (!storage.isValid()) return false;
  const QString device = QString::fromLocal8Bit(storage.device());
  if (!device.startsWith(QLatin1String("/dev/"))) return false;
  // /sys/class/block/<name> leads to the device; a partition's "removable" flag sits on its disk.
  QString block = QFileInfo(QStringLiteral("/sys/class/block/") + QFileInfo(device).fileName()).canonicalFilePath();
  if (block.isEmpty()) return false;
  // For /dev/sdb1 the link ends in ".../sdb/sdb1", which has a "partition" entry, so the flag is
  // read from ".../sdb".
  if (QFileInfo::exists(block + QStringLiteral("/partition"))) block = QFileInfo(block).path();
  QFile flag(block + QStringLiteral("/removable"));
  return flag.open(QIODevice::ReadOnly) && flag.readAll().trimmed() == "1";
}

QString GetRealFileNameCase(const QString &path) {
  const QFileInfo info(path);
  if (info.exists()) return path;
  const QDir folder = info.dir();
  const QString name = info.fileName();
  QString found;
  for (const QString &entry : folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
    if (entry.compare(name, Qt::CaseInsensitive) != 0) continue;
    if (!found.isEmpty()) return path;  // more than one spelling: none is the file
    found = entry;
  }
  if (found.isEmpty()) return path;
  // Only the name is swapped; the folder part stays as the caller spelled it.
  return path.left(path.size() - name.size()) + found;
}

QString MinimizePathToWidth(const QString &path, const std::function<int(const QString &)> &textWidth,
                            int maxWidth) {
  const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
  const QString fileName = path.mid(slash + 1);
  QString folder = path.left(slash + 1);
  const QString dots = QStringLiteral(".../");
  QString result = path;
  // Ends once the folder is used up, so a file name that is too wide by itself is still returned
  // whole.
  while (textWidth(result) > maxWidth && !folder.isEmpty()) {
    if (folder == QLatin1String("/.../"))
      folder = dots;
    else if (folder == dots || folder == QLatin1String("/"))
      folder.clear();
    else {
      const bool rooted = folder.startsWith(QLatin1Char('/'));
      QString rest = rooted ? folder.mid(1) : folder;
      // The dots of the round before must go first; otherwise the cut below would remove only
      // them, the folder would never get shorter and the loop would not end. "/.../me/Pics/" thus
      // becomes "/.../Pics/".
      if (rest.startsWith(dots)) rest.remove(0, dots.size());
      const qsizetype next = rest.indexOf(QLatin1Char('/'));
      rest = rest.mid(next + 1);
      folder = (rooted ? QStringLiteral("/") : QString()) + dots + rest;
    }
    result = folder + fileName;
  }
  return result;
}

QString GetSpecialFolder(TSpecialFolder folder) {
  switch (folder) {
    case TSpecialFolder::Pictures:
      return QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    case TSpecialFolder::Documents:
      return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    case TSpecialFolder::Desktop:
      return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    case TSpecialFolder::AppData:
      return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  }
  // Reached only with a value outside the enum.
  return QString();
}

QString FirstExistingFolder(std::initializer_list<QString> folders) {
  for (const QString &folder : folders)
    if (!folder.isEmpty() && QFileInfo(folder).isDir()) return folder;
  return QDir::currentPath();
}

}  // namespace quorvel
