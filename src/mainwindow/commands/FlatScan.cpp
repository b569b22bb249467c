/*
 * Gathers the files of a flat list in two ways: by walking folder trees for images, and by reading
 * collection files that list paths. The walk goes depth first, offers each image to the name
 * filter and then to AddItem, and lets pending events run between entries so that a cancel can
 * arrive; the cancel then returns as false through every level. Callbacks left unset are skipped,
 * and the counters add up over repeated scans because nothing resets them. The collection
 * functions read paths within fixed bounds, word what was left out, and turn names into files and
 * back.
 */
#include "mainwindow/commands/FlatScan.h"

#include "common/base/Errors.h"
#include "common/base/SafeFormat.h"
#include "common/files/Paths.h"
#include "common/files/Logger.h"
#include "common/files/TextLineReader.h"
#include "common/text/Translation.h"
#include "imagedata/contacts/PicasaContacts.h"
#include "imagedata/formats/FileFormat.h"
#include "platform/CodePageConversion.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QThread>

#include <algorithm>

namespace quorvel {

bool TFlatScan::Scan(const QStringList &topFolders) {
  for (const QString &top : topFolders) {
    // A list without a folder (a collection) has no tree: "" would be the working folder.
    if (top.isEmpty()) continue;
    const QString topFolder = SlashTerminated(QDir(top).absolutePath());
    const std::vector<TFolderEntry> entries = ScanFolder(topFolder, false);
    // The folders the top's own list shows, in name order; a link leads out of the tree.
    std::vector<const TFolderEntry *> subfolders;
    // The pointers refer into entries, which must stay unchanged until the folders are handed on.
    // Sorting pointers also leaves the order of entries as it is for ScanImages.
    for (const TFolderEntry &entry : entries)
      if (entry.IsFolder && !entry.IsLink) subfolders.push_back(&entry);
    std::sort(subfolders.begin(), subfolders.end(),
              [](const TFolderEntry *a, const TFolderEntry *b) { return a->Name < b->Name; });
    for (const TFolderEntry *folder : subfolders)
      if (AddItem) AddItem(topFolder, *folder);
    // Deeper folders are walked for their images but are not added as items themselves.
    if (!ScanImages(topFolder, entries)) return false;
  }
  return true;
}

bool TFlatScan::ScanImages(const QString &folder, const std::vector<TFolderEntry> &entries) {
  ++FCounts.FoldersScanned;
  // Before the folder's records are made: their reads look for their persons.
  GPicasaContacts().LoadFolder(folder);
  if (OnFolder) OnFolder(folder);
  if (Cancelled()) return false;
  bool folderCounted = false;
  for (const TFolderEntry &entry : entries) {
    if (entry.IsFolder || entry.IsLink) continue;
    const QString suffix = QFileInfo(entry.Name).suffix();
    // The suffix is what follows the last dot, so "a.b.jpg" is looked up as "jpg". One of more
    // than 10 characters is passed over without a lookup.
    if (suffix.size() > 10 || !FFormats.ContainsExtension(suffix, true)) continue;
    // Counted before the name filter: of 10 images with 4 passing the filter and 3 accepted by
    // AddItem, 10 are scanned and 3 found.
    ++FCounts.ImagesScanned;
    if (NameFilter && !NameFilter(entry.Name)) continue;
    if (AddItem && AddItem(folder, entry)) {
      ++FCounts.ImagesFound;
      // A folder counts once, at its first accepted image, and only for images of its own, not for
      // those in folders below it.
      if (!folderCounted) {
        folderCounted = true;
        ++FCounts.FoldersFound;
      }
    }
    if (Cancelled()) return false;
  }
  // A second pass over the same entries puts all images of a folder ahead of those from its
  // sub-folders.
  for (const TFolderEntry &entry : entries) {
    if (!entry.IsFolder || entry.IsLink || !entry.NameIsText) continue;
    const QString below = folder + entry.Name + QLatin1Char('/');
    if (!ScanImages(below, ScanFolder(below, false))) return false;
  }
  return true;
}

// Event handlers run from here in the middle of a scan, so the state that the callbacks use can
// change between two entries.
bool TFlatScan::Cancelled() const {
  // The scan runs on the window's thread: the Esc that cancels it comes with the events.
  if (QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread())
    QCoreApplication::processEvents();
  return IsCancelled && IsCancelled();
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
    // The bound is checked only when another non-empty line has been read, so a file with exactly
    // the allowed number of entries, even with empty lines after them, is not reported as cut.
    if (paths.size() == kMaxCollectionEntries) {
      cut.append(SafeWideFormat(TranslateText(QStringLiteral("the entries after the first %d")),
                                static_cast<int>(kMaxCollectionEntries)));
      break;
    }
    paths.append(line);
  }
  // The count is asked after the loop, when it covers every line read. After a stop at the entry
  // bound, it says nothing of the lines beyond.
  if (lines.LongLines() > 0)
    cut.prepend(SafeWideFormat(TranslateText(QStringLiteral("lines longer than %d KiB (%d)")),
                               static_cast<int>(kMaxCollectionLineBytes / 1024), static_cast<int>(lines.LongLines())));
  if (!cut.isEmpty())
    GLog(lcError, QStringLiteral("The collection file \"%1\" is not read whole: %2").arg(fileName, cut.join(QStringLiteral(", "))));
  // The caller's list is replaced, not added to, and is empty when the file was read whole.
  if (leftOut) *leftOut = cut;
  return paths;
}

// The list is taken by value, so the added part about photos not found does not reach the caller's
// list.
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
  // This sort compares the paths by character code, so "Zoo.txt" comes before "apple.txt".
  files.sort();
  return files;
}

// Only the last extension is dropped: "trip.v2.txt" gives "trip.v2", from which CollectionFileName
// builds the same file name again.
QString CollectionName(const QString &fileName) { return QFileInfo(fileName).completeBaseName(); }

QString CollectionFileName(const QString &folder, const QString &name) {
  // The backslash is refused on every system, even where a file name may hold one. Callers have to
  // check for the empty result before they use it as a path.
  const bool plain = !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
                     std::none_of(name.begin(), name.end(), [](QChar c) {
                       return c == u'/' || c == u'\\' || c.category() == QChar::Other_Control;
                     });
  return plain ? QDir(folder).filePath(name + QStringLiteral(".txt")) : QString();
}

}  // namespace quorvel
