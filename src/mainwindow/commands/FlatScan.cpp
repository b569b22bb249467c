#include "mainwindow/commands/FlatScan.h"

#include "common/base/Errors.h"
#include "common/base/SafeFormat.h"
#include "common/files/FileSearch.h"
#include "common/files/Logger.h"
#include "common/files/TextLineReader.h"
#include "common/text/Translation.h"
#include "imagedata/contacts/PicasaContacts.h"
#include "imagedata/formats/FileFormat.h"
#include "platform/CodePageConversion.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <atomic>

namespace quorvel {

bool TFlatScan::Scan(const QStringList &topFolders) {
  std::atomic_bool cancel = false;
  const QString masks = FFormats.GetFileMasks();
  for (const QString &top : topFolders) {
    if (cancel) break;
    // A list without a folder (a collection) has no tree: "" would be the working folder.
    if (top.isEmpty()) continue;
    const QString topFolder = QDir(top).absolutePath();
    QStringList subfolders;
    // The folder view leaves hidden names out; the flat list shows what the folders show.
    GetSubfolders(subfolders, topFolder, true);
    subfolders.sort();
    for (const QString &folder : subfolders) {
      if (AddItem) AddItem(folder, true);
    }
    QString currentFolder;
    bool folderCounted = false;
    TFindFilesOptions options;
    options.Cancel = &cancel;
    options.SkipHidden = true;
    options.Callback = [&](const QString &folder, const QString &fileName, bool &accept) {
      accept = false;  // the items go to the list, not into a result
      if (IsCancelled && IsCancelled()) cancel = true;
      if (cancel) return;
      if (fileName.isEmpty()) {
        ++FCounts.FoldersScanned;
        currentFolder = folder;
        folderCounted = false;
        // Before the folder's records are made: their reads look for their persons.
        GPicasaContacts().LoadFolder(folder);
        if (OnFolder) OnFolder(folder);
        return;
      }
      const QString suffix = QFileInfo(fileName).suffix();
      if (suffix.size() > 10 || !FFormats.ContainsExtension(suffix, true)) return;
      ++FCounts.ImagesScanned;
      if (NameFilter && !NameFilter(fileName)) return;
      if (!AddItem || !AddItem(folder + fileName, false)) return;
      ++FCounts.ImagesFound;
      if (!folderCounted) {
        folderCounted = true;
        ++FCounts.FoldersFound;
      }
    };
    QStringList unused;
    FindFiles(unused, topFolder, masks, true, options);
  }
  return !cancel;
}

QStringList LoadCollectionFile(const QString &fileName, QStringList *leftOut) {
  TTextLineReader lines(fileName, kMaxCollectionLineBytes);
  // The system's code page is UTF-8; a line of the Windows program, not valid as UTF-8, is Windows-1252.
  lines.Fallback = [](QByteArrayView bytes) { return CodePageToWide(bytes.toByteArray(), 1252); };
  QStringList paths;
  QStringList cut;
  QString line;
  while (lines.ReadLine(line)) {
    if (line.isEmpty()) continue;
    if (paths.size() == kMaxCollectionEntries) {
      cut.append(SafeWideFormat(TranslateText(QStringLiteral("the entries after the first %d")),
                                static_cast<int>(kMaxCollectionEntries)));
      break;
    }
    paths.append(line);
  }
  if (lines.LongLines() > 0)
    cut.prepend(SafeWideFormat(TranslateText(QStringLiteral("lines longer than %d KiB (%d)")),
                               static_cast<int>(kMaxCollectionLineBytes / 1024), static_cast<int>(lines.LongLines())));
  if (!cut.isEmpty())
    GLog(lcError, QStringLiteral("The collection file \"%1\" is not read whole: %2").arg(fileName, cut.join(QStringLiteral(", "))));
  if (leftOut) *leftOut = cut;
  return paths;
}

QString CollectionLeftOutText(const QString &name, QStringList leftOut, int notListed) {
  if (notListed > 0)
    leftOut.append(SafeWideFormat(TranslateText(QStringLiteral("%d listed photos not found")), notListed));
  if (leftOut.isEmpty()) return {};
  return SafeWideFormat(TranslateText(QStringLiteral("The collection \"%s\" is not shown whole: %s.")), name,
                        leftOut.join(QStringLiteral(", ")));
}

QStringList CollectionFiles(const QString &folder) {
  const QDir dir(folder);
  QStringList files;
  for (const QString &name : dir.entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name)) files.append(dir.filePath(name));
  files.sort();
  return files;
}

QString CollectionName(const QString &fileName) { return QFileInfo(fileName).completeBaseName(); }

QString CollectionFileName(const QString &folder, const QString &name) {
  const bool plain = !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
                     std::none_of(name.begin(), name.end(), [](QChar c) {
                       return c == u'/' || c == u'\\' || c.category() == QChar::Other_Control;
                     });
  return plain ? QDir(folder).filePath(name + QStringLiteral(".txt")) : QString();
}

}  // namespace quorvel
