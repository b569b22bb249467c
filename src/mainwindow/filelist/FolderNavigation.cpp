/*
 * Keeps a back and forward history of folders, expands typed paths, sizes the directory box and
 * looks for a neighbouring folder. The history holds PathKey forms; a step moves the index first,
 * calls browse, then compares the list's folder before and after to decide whether the step
 * stands.
 */
#include "mainwindow/filelist/FolderNavigation.h"

#include "common/files/FileSearch.h"
#include "common/files/Paths.h"
#include "imagedata/formats/FileFormat.h"

#include <QDir>

#include <algorithm>

namespace quorvel {

QString ExpandTypedFolder(const QString &typed, const QString &home) {
  if (typed == QLatin1String("~")) return home;
  // A home of "/" would give "//".
  if (typed.startsWith(QLatin1String("~/"))) return QDir::cleanPath(home + typed.mid(1));
  return typed;
}

int DirectoryBoxWidth(int toolbarWidth, bool smallIcons) {
  // With small icons a toolbar of 600 gives 370, one of 300 gives 100 (not 70) and one of 1000
  // gives 500.
  return std::clamp(toolbarWidth - (smallIcons ? 230 : 300), 100, 500);
}

void TFolderHistory::Add(const QString &folder) {
  const QString key = PathKey(folder);
  // Returning here also keeps the entries ahead, which the loop below would drop.
  if (key.isEmpty() || Current() == key) return;
  while (FEntries.size() > FIndex + 1) FEntries.removeLast();
  FEntries.append(key);
  FIndex = Count() - 1;
}

QString TFolderHistory::Current() const { return FIndex >= 0 && FIndex < Count() ? FEntries[FIndex] : QString(); }

// With no entries both bounds are -1, so the index becomes -1; with three, 7 becomes 2 and -1
// becomes 0.
void TFolderHistory::SetIndex(int index) { FIndex = std::clamp(index, Count() > 0 ? 0 : -1, Count() - 1); }

void TFolderHistory::Assign(const QStringList &entries, int index) {
  FEntries.clear();
  for (const QString &entry : entries)
    if (!entry.isEmpty()) FEntries.append(PathKey(entry));
  // The index is clamped to the entries kept: of "/a", "" and "/b" two stay, so 2 becomes 1.
  SetIndex(index);
}

void TFolderHistory::GoBack(bool collectionMode, const std::function<void(const QString &)> &browse,
                            const std::function<QString()> &currentFolder) {
  const int old = FIndex;
  if (!collectionMode && FIndex > 0) --FIndex;
  Go(old, browse, currentFolder);
}

void TFolderHistory::GoNext(const std::function<void(const QString &)> &browse,
                            const std::function<QString()> &currentFolder) {
  const int old = FIndex;
  if (FIndex + 1 < Count()) ++FIndex;
  Go(old, browse, currentFolder);
}

void TFolderHistory::Go(int oldIndex, const std::function<void(const QString &)> &browse,
                        const std::function<QString()> &currentFolder) {
  const QString target = Current();
  if (target.isEmpty()) return;
  const QString before = currentFolder();
  browse(target);
  // A list that already showed the target has not failed, so the index stays. At "/b" after "/a",
  // Back moves from 1 to 0; if the list still shows "/b" after the browse, the index returns to 1.
  if (currentFolder() == before && before != target && oldIndex != -1) FIndex = oldIndex;
}

QString NeighbourFolderMasks(const TFileFormatGroups &formats) {
  QStringList masks{QStringLiteral("*.")};
  for (int i = 0; i < formats.GetExtensionCount(); ++i) masks.append(QStringLiteral("*.") + formats.GetExtension(i));
  return masks.join(QChar(0));
}

QString FindNeighbourFolder(const QString &folder, const QString &masks, bool next, int timeLimitSeconds) {
  if (!IsFullPath(folder)) return kNoNeighbourFolder;
  const QString found = next ? GetNextFolderWithFiles(folder, masks, timeLimitSeconds)
                             : GetPreviousFolderWithFiles(folder, masks, timeLimitSeconds);
  return found.isEmpty() ? kNoNeighbourFolder : PathKey(found);
}

}  // namespace quorvel
