#include "settings/StartupOptions.h"

#include "common/files/FileSearch.h"
#include "common/files/Paths.h"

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

// The line between the left and the right side of a comparison in a parameter file: "/COMPARE" as
// our launcher writes it, or "COMPARE" as its earlier builds wrote it. It wins over a path: "/COMPARE"
// is one only root can make, and no user means it as a file.
bool IsCompareLine(const QByteArray &line) { return line == "COMPARE" || line.toUpper() == "/COMPARE"; }

}  // namespace

TStartupOptions::TStartupOptions(const QByteArrayList &arguments) { Parse(arguments); }

QByteArray TStartupOptions::HandOverPayload(const QByteArrayList &arguments) {
  QByteArray payload;
  for (const QByteArray &argument : arguments) payload.append(argument).append('\0');
  return payload;
}

QByteArrayList TStartupOptions::HandOverArguments(const QByteArray &payload) {
  QByteArrayList arguments;
  qsizetype start = 0;
  for (qsizetype end = payload.indexOf('\0'); end >= 0; start = end + 1, end = payload.indexOf('\0', start))
    arguments.append(payload.mid(start, end - start));
  return arguments;
}

QByteArrayList TStartupOptions::MakePathsAbsolute(const QByteArrayList &arguments, const QString &workingFolder) {
  QByteArrayList result;
  const QDir folder(workingFolder);
  bool namesOnly = false;
  for (const QByteArray &argument : arguments) {
    // The marker itself stays, also when a file of that name lies in the folder.
    if (!namesOnly && argument == kNamesOnly) {
      namesOnly = true;
      result.append(argument);
      continue;
    }
    const QFileInfo info(folder, QString::fromUtf8(argument));
    // A name that is no UTF-8 would be found as another file: it goes on as it came.
    const bool relativePath =
        !argument.isEmpty() && !argument.startsWith('/') && argument.isValidUtf8() && info.exists();
    result.append(relativePath ? PathKey(info.absoluteFilePath()).toUtf8() : argument);
  }
  return result;
}

void TStartupOptions::Clear() {
  ShowAllMarkers = 0;
  LoadDirTracks = 0;
  ClearFiles();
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

void TStartupOptions::Parse(const QByteArrayList &arguments) {
  Clear();
  bool rightSide = false;
  bool namesOnly = false;
  for (const QByteArray &argument : arguments) {
    if (!namesOnly && argument == kNamesOnly) {
      namesOnly = true;
      continue;
    }
    // A path wins over an option word: "/EDIT" may be a folder of this system.
    if (AddPath(argument, rightSide)) continue;
    // After the marker a name that is no file stays a name, whatever option it reads like.
    if (namesOnly || !ParseOption(argument, rightSide, true)) UnknownArguments.append(argument);
  }
  CompleteFileList();
}

bool TStartupOptions::ParseOption(const QByteArray &argument, bool &rightSide, bool fromCommandLine) {
  const auto onOff = [](const QByteArray &value, uint8_t &target) {
    if (value == "ON") target = 1;
    else if (value == "OFF") target = 2;
  };
  const QByteArray upper = argument.toUpper();
  if (upper == "/EDIT") Edit = true;
  else if (upper == "/RENAME") Rename = true;
  else if (upper == "/COLLECTION") Collection = true;
  else if (upper == "/AUTOPLAY") return true;
  else if (upper == "/SELECTALL") SelectAll = true;
  else if (upper == "/ZOOM") Zoom = true;
  else if (upper == "/SHOWPOSITION") ShowPosition = true;
  else if (upper == "/SHOWMARKERS") ShowMarkers = true;
  else if (upper == "/COMPARE") {
    rightSide = true;
    CompareDone = false;
  } else if (upper.startsWith("/SHOWALLMARKERS=")) onOff(upper.mid(16, 20), ShowAllMarkers);
  else if (upper.startsWith("/LOADDIRTRACKS=")) onOff(upper.mid(15, 20), LoadDirTracks);
  // Which files the settings and favourites are read from and written to, only the command line says.
  else if (!fromCommandLine) return false;
  else if (upper.startsWith("/CONFIG=")) ConfigFile = QString::fromUtf8(argument.mid(8));
  else if (upper.startsWith("/PARAMS=")) ReadParameterFile(UnquoteFileName(argument.mid(8)));
  else if (upper.startsWith("/FAVORITES=")) FavoritesFile = QString::fromUtf8(argument.mid(11));
  else return false;
  return true;
}

bool TStartupOptions::AddPath(const QByteArray &argument, bool rightSide) {
  // Names are reached through their UTF-8 text: other bytes would decode to the name of another file.
  if (argument.isEmpty() || !argument.isValidUtf8()) return false;
  const QFileInfo info(QString::fromUtf8(argument));
  if (!info.exists()) return false;
  (rightSide ? CompareFiles : Files).append(PathKey(info.absoluteFilePath()));
  return true;
}

// One argument a line, bytes as the launcher wrote them: an absolute path, else an option word as on
// the command line, but for the files of the settings and favourites. Names are not looked up in the
// folder the program runs in, and a parameter file names no other (one naming itself would be read
// without end).
void TStartupOptions::ReadParameterFile(const QByteArray &name) {
  QFile file(QString::fromUtf8(name));
  if (!file.open(QIODevice::ReadOnly)) return;
  bool rightSide = false;
  for (QByteArray line : file.readAll().split('\n')) {
    if (line.endsWith('\r')) line.chop(1);
    if (line.isEmpty()) continue;  // a blank line is no argument
    if (IsCompareLine(line)) {
      rightSide = true;
      CompareDone = false;
    } else if (!(line.startsWith('/') && AddPath(line, rightSide)) && !ParseOption(line, rightSide, false)) {
      UnknownArguments.append(line);
    }
  }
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
  FFolderFiles += folderFiles;
}

QStringList TStartupOptions::NamedFiles() const {
  // The folders' files follow the named ones.
  const qsizetype named = Files.size() - FFolderFiles.size();
  if (named < 0 || Files.sliced(named) != FFolderFiles) return Files;
  return Files.first(named);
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
