#include "settings/StartupOptions.h"

#include "common/files/FileSearch.h"
#include "common/files/Paths.h"
#include "common/text/TextTools.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace quorvel {

namespace {

QString ParentFolder(const QString &folder) { return PathKey(QFileInfo(folder).path()); }

// A folder given stands for its files, sorted.
QStringList FolderFiles(const QString &folder) {
  QStringList found;
  FindFiles(found, AddTrailingSlash(folder), QString(), false);
  found.sort();
  return found;
}

// The file name of a "/PARAMS=" argument: surrounding double quotes removed, a doubled quote inside
// standing for one.
QByteArray UnquoteFileName(const QByteArray &name) {
  if (name.size() < 2 || !name.startsWith('"') || !name.endsWith('"')) return name;
  QByteArray inner = name.mid(1, name.size() - 2);
  return inner.replace("\"\"", "\"");
}

}  // namespace

TStartupOptions::TStartupOptions(const QByteArrayList &arguments) { Parse(JoinArguments(arguments)); }

QByteArray TStartupOptions::JoinArguments(const QByteArrayList &arguments) {
  return arguments.join(kArgumentSeparator);
}

QByteArrayList TStartupOptions::MakePathsAbsolute(const QByteArrayList &arguments, const QString &workingFolder) {
  QByteArrayList result;
  const QDir folder(workingFolder);
  for (const QByteArray &argument : arguments) {
    const QFileInfo info(folder, QString::fromUtf8(argument));
    const bool relativePath = !argument.isEmpty() && !argument.startsWith('/') && info.exists();
    result.append(relativePath ? PathKey(info.absoluteFilePath()).toUtf8() : argument);
  }
  return result;
}

void TStartupOptions::Parse(const QByteArray &text) { ParseText(text, false); }

void TStartupOptions::Clear() {
  ShowAllMarkers = 0;
  LoadDirTracks = 0;
  Files.clear();
  StartFolder.clear();
  FavoritesFile.clear();
  Edit = false;
  Rename = false;
  SelectAll = false;
  ShowPosition = false;
  Zoom = false;
  FilesFromFolders = false;
}

bool TStartupOptions::IsEmpty() const {
  return !SelectAll && !Edit && !Rename && !ShowPosition && !ShowMarkers && !Zoom && StartFolder.isEmpty() &&
         Files.isEmpty();
}

QByteArray TStartupOptions::GetUnknownArgument(int index) const {
  return index >= 0 && index < UnknownArguments.size() ? UnknownArguments[index] : QByteArray();
}

QString TStartupOptions::GetUsageText() {
  return QStringLiteral(
      "DIRECTORY or FILE1 FILE2 FILE3...\r\n/SHOWPOSITION\r\n/EDIT\r\n/RENAME\r\n/SELECTALL\r\n/ZOOM\r\n"
      "/SHOWALLMARKERS=[ON,OFF]\r\n/LOADDIRTRACKS=[ON,OFF]\r\n/CONFIG=[FILE]\r\n/FAVORITES=[FILE]");
}

void TStartupOptions::ParseText(QByteArray text, bool nested) {
  if (!nested) Clear();
  bool rightSide = false;
  const auto onOff = [](const QByteArray &value, uint8_t &target) {
    if (value == "ON") target = 1;
    else if (value == "OFF") target = 2;
  };
  while (!text.isEmpty()) {
    QByteArray argument;
    SplitFirst(text, kArgumentSeparator, true, argument);
    const QString path = QString::fromUtf8(argument);
    // A path wins over an option word: "/EDIT" may be a folder of this system.
    if (!argument.isEmpty() && QFileInfo::exists(path)) {
      (rightSide ? CompareFiles : Files).append(PathKey(QFileInfo(path).absoluteFilePath()));
      continue;
    }
    const QByteArray upper = argument.toUpper();
    if (upper == "/EDIT") Edit = true;
    else if (upper == "/RENAME") Rename = true;
    else if (upper == "/COLLECTION") Collection = true;
    else if (upper == "/AUTOPLAY") continue;
    else if (upper == "/SELECTALL") SelectAll = true;
    else if (upper == "/ZOOM") Zoom = true;
    else if (upper == "/SHOWPOSITION") ShowPosition = true;
    else if (upper == "/SHOWMARKERS") ShowMarkers = true;
    else if (upper == "/COMPARE") {
      rightSide = true;
      CompareDone = false;
    } else if (upper.startsWith("/SHOWALLMARKERS=")) onOff(upper.mid(16, 20), ShowAllMarkers);
    else if (upper.startsWith("/LOADDIRTRACKS=")) onOff(upper.mid(15, 20), LoadDirTracks);
    else if (upper.startsWith("/CONFIG=")) ConfigFile = QString::fromUtf8(argument.mid(8));
    else if (upper.startsWith("/PARAMS=")) {
      // One level only: a parameter file could name itself.
      if (!nested) ReadParameterFile(UnquoteFileName(argument.mid(8)));
    } else if (upper.startsWith("/FAVORITES=")) FavoritesFile = QString::fromUtf8(argument.mid(11));
    else UnknownArguments.append(argument);
  }
  if (!nested) CompleteFileList();
}

void TStartupOptions::ReadParameterFile(const QByteArray &name) {
  QFile file(QString::fromUtf8(name));
  if (!file.open(QIODevice::ReadOnly)) return;
  QByteArrayList lines;
  for (QByteArray line : file.readAll().split('\n')) {
    if (line.endsWith('\r')) line.chop(1);
    if (!line.isEmpty()) lines.append(line);  // a blank line is no argument
  }
  ParseText(JoinArguments(lines), true);
}

void TStartupOptions::CompleteFileList() {
  QStringList folderFiles;
  bool noCommonFolder = false;
  for (qsizetype i = 0; i < Files.size();) {
    QString entryFolder;
    if (QFileInfo(Files[i]).isDir()) {
      entryFolder = Files[i];
      folderFiles += FolderFiles(entryFolder);
      Files.removeAt(i);
      FilesFromFolders = true;
    } else {
      entryFolder = ParentFolder(Files[i]);
      ++i;
    }
    if (noCommonFolder) continue;
    if (StartFolder.isEmpty()) {
      StartFolder = entryFolder;
      continue;
    }
    if (StartFolder == entryFolder) continue;
    // Files of more than one folder make a collection, whichever folder came first.
    Collection = true;
    if (IsPathBelow(StartFolder, entryFolder)) {
      StartFolder = entryFolder;
      continue;
    }
    QString other = entryFolder;
    while (StartFolder != other) {
      if (StartFolder.size() >= other.size()) StartFolder = ParentFolder(StartFolder);
      else other = ParentFolder(other);
    }
    // "/" is no common folder, as a drive root was not.
    if (StartFolder == QLatin1String("/")) {
      StartFolder.clear();
      noCommonFolder = true;
    }
  }
  Files += folderFiles;
}

QStringList TStartupOptions::ComparisonFiles() const {
  QStringList files = Files;
  for (const QString &path : CompareFiles) {
    const QStringList right = QFileInfo(path).isDir() ? FolderFiles(path) : QStringList{path};
    for (const QString &file : right)
      if (!files.contains(file)) files.append(file);
  }
  return files;
}

}  // namespace quorvel
