#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QString>
#include <QStringList>
#include <cstdint>

namespace quorvel {

// The folders, files and flags of a command line, of a hand-over from a second start and of the
// launcher's parameter file. Every argument stays one byte string as it came, whatever bytes it
// holds; paths in them are UTF-8.
class TStartupOptions {
 public:
  // Every argument after this one is a file's name, none an option.
  static constexpr char kNamesOnly[] = "--";

  TStartupOptions() = default;
  // Parses the program's own arguments (without the program name).
  explicit TStartupOptions(const QByteArrayList &arguments);

  // The arguments as a second start hands them over: each one followed by a zero byte, the one byte
  // no argument of a command line can hold.
  static QByteArray HandOverPayload(const QByteArrayList &arguments);
  // The arguments of a hand-over; a rest without its closing zero byte is no argument.
  static QByteArrayList HandOverArguments(const QByteArray &payload);
  // The arguments with those that name an existing file or folder relative to workingFolder made
  // absolute, as a second start sends them to a first one running elsewhere.
  static QByteArrayList MakePathsAbsolute(const QByteArrayList &arguments, const QString &workingFolder);

  // Clears what new arguments replace, then parses them.
  void Parse(const QByteArrayList &arguments);
  void Clear();
  void ClearFolder() { StartFolder.clear(); }
  void ClearFiles() {
    Files.clear();
    FFolderFiles.clear();
  }
  void ClearLoadDirTracks() { LoadDirTracks = 0; }
  void ClearShowAllMarkers() { ShowAllMarkers = 0; }

  bool HasFiles() const { return !StartFolder.isEmpty() || !Files.isEmpty(); }
  // A comparison waits that the window has not shown yet.
  bool ComparisonPending() const { return !CompareFiles.isEmpty() && !CompareDone; }
  // The files of a comparison as one list: the left side's, then the right side's (a folder standing
  // for its files), each once.
  QStringList ComparisonFiles() const;
  // The files named one by one: a folder argument asks to show the folder, not to select its files.
  QStringList NamedFiles() const;
  bool IsEmpty() const;
  int UnknownArgumentCount() const { return static_cast<int>(UnknownArguments.size()); }
  QByteArray GetUnknownArgument(int index) const;
  static QString GetUsageText();

  QString StartFolder;
  QString ConfigFile;
  QString FavoritesFile;
  QStringList Files;
  QStringList CompareFiles;
  QByteArrayList UnknownArguments;
  bool SelectAll = false;
  bool Edit = false;
  bool Rename = false;
  bool ShowPosition = false;
  bool ShowMarkers = false;
  bool Zoom = false;
  bool Collection = false;
  bool FilesFromFolders = false;
  bool CompareDone = false;
  // 0 not given, 1 ON, 2 OFF.
  uint8_t ShowAllMarkers = 0;
  uint8_t LoadDirTracks = 0;

 private:
  // The entries of Files that a folder argument stood for.
  QStringList FFolderFiles;
  // Adds the argument to its side's list when it names an existing file or folder.
  bool AddPath(const QByteArray &argument, bool rightSide);
  // Sets the option an argument names; false for an argument that names none. A parameter file's own
  // lines name no further parameter file, nor the files of the settings and favourites.
  bool ParseOption(const QByteArray &argument, bool &rightSide, bool fromCommandLine);
  void ReadParameterFile(const QByteArray &name);
  void CompleteFileList();
};

}  // namespace quorvel
