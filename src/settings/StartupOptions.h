#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QString>
#include <QStringList>
#include <cstdint>

namespace quorvel {

// The folders, files and flags of a command line or of a hand-over from a second start. The
// argument text is a byte string whose arguments are separated by the byte 0xFF; paths in it are
// UTF-8.
class TStartupOptions {
 public:
  static constexpr char kArgumentSeparator = '\xFF';

  TStartupOptions() = default;
  // Parses the program's own arguments (without the program name).
  explicit TStartupOptions(const QByteArrayList &arguments);

  // The arguments joined by the separator byte.
  static QByteArray JoinArguments(const QByteArrayList &arguments);
  // The arguments with those that name an existing file or folder relative to workingFolder made
  // absolute, as a second start sends them to a first one running elsewhere.
  static QByteArrayList MakePathsAbsolute(const QByteArrayList &arguments, const QString &workingFolder);

  // Clears what a new argument text replaces, then parses it.
  void Parse(const QByteArray &text);
  void Clear();
  void ClearFolder() { StartFolder.clear(); }
  void ClearFiles() { Files.clear(); }
  void ClearLoadDirTracks() { LoadDirTracks = 0; }
  void ClearShowAllMarkers() { ShowAllMarkers = 0; }

  bool HasFiles() const { return !StartFolder.isEmpty() || !Files.isEmpty(); }
  // A comparison waits that the window has not shown yet.
  bool ComparisonPending() const { return !CompareFiles.isEmpty() && !CompareDone; }
  // The files of a comparison as one list: the left side's, then the right side's (a folder standing
  // for its files), each once.
  QStringList ComparisonFiles() const;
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
  void ParseText(QByteArray text, bool nested);
  void ReadParameterFile(const QByteArray &name);
  void CompleteFileList();
};

}  // namespace quorvel
