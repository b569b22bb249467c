#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace quorvel {

class TFileFormatGroups;

// The folders the list has shown, with a current position (-1 when empty).
class TFolderHistory {
 public:
  // Adds the folder after the current entry (dropping the entries ahead) unless the current entry
  // already is that folder.
  void Add(const QString &folder);
  QString Current() const;
  int Index() const { return FIndex; }
  int Count() const { return static_cast<int>(FEntries.size()); }
  const QStringList &Entries() const { return FEntries; }
  void SetIndex(int index);
  void Assign(const QStringList &entries, int index);

  // Back: steps back (in collection mode it stays, so Back leaves the collection for the current
  // folder) and browses there. Next: steps forward and browses. When the browse leaves the list in
  // the same folder (the entry is gone), the position returns. currentFolder gives the list's folder.
  void GoBack(bool collectionMode, const std::function<void(const QString &)> &browse,
              const std::function<QString()> &currentFolder);
  void GoNext(const std::function<void(const QString &)> &browse, const std::function<QString()> &currentFolder);

 private:
  void Go(int oldIndex, const std::function<void(const QString &)> &browse,
          const std::function<QString()> &currentFolder);

  QStringList FEntries;
  int FIndex = -1;
};

// The folder a path typed in the directory box names: a leading "~" alone or before "/" is the home
// folder, as in a shell; "~user" and every other path stay as typed.
QString ExpandTypedFolder(const QString &typed, const QString &home);

// Width of the directory box in a toolbar of the given width: 230 pixels less with small icons,
// else 300 less, kept between 100 and 500.
int DirectoryBoxWidth(int toolbarWidth, bool smallIcons);

// Marker of a neighbour folder that does not exist.
inline const QString kNoNeighbourFolder = QStringLiteral("X");

// The file masks of the neighbour search: "*." and every extension of the format groups.
QString NeighbourFolderMasks(const TFileFormatGroups &formats);
// The previous or next folder (depth-first) that holds a file matching the masks, or "X" when none
// was found within the time limit.
QString FindNeighbourFolder(const QString &folder, const QString &masks, bool next, int timeLimitSeconds = 5);

}  // namespace quorvel
