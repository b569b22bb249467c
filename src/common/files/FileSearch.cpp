/*
 * Lists, deletes and steps through folders on disk. A search object carries the masks, options and
 * result list through one recursive walk, in which a false return means cancelled and ends every
 * level above it. Deletion has its own recursion, which clears a subfolder before trying to remove
 * it. Stepping moves from one folder to its neighbour in tree order and runs a flat search in each
 * until one holds a matching file, all against a single clock.
 */
#include "common/files/FileSearch.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>

#include <optional>

namespace quorvel {

namespace {

constexpr QDir::Filters kFiles = QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks;
constexpr QDir::Filters kFolders = QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot | QDir::NoSymLinks;

QDir::Filters Shown(QDir::Filters filters, bool skipHidden) {
  return skipHidden ? filters & ~QDir::Filters(QDir::Hidden) : filters;
}

// One wildcard mask. "*.*" and "*" bypass the pattern, because as a wildcard "*.*" would demand a
// dot and miss names such as "README".
class TMask {
 public:
  explicit TMask(const QString &mask)
      : FAll(mask == QLatin1String("*.*") || mask == QLatin1String("*")),
        FPattern(QRegularExpression::wildcardToRegularExpression(mask),
                 QRegularExpression::CaseInsensitiveOption) {}
  bool Matches(const QString &name) const { return FAll || FPattern.match(name).hasMatch(); }

 private:
  bool FAll;
  QRegularExpression FPattern;
};

QList<TMask> SplitMasks(const QString &masks) {
  QList<TMask> result;
  // Masks are parted by NUL characters, and empty pieces are dropped; if nothing remains, one mask
  // for all files takes their place, so the list is never empty.
  for (const QString &mask : masks.split(QChar(0), Qt::SkipEmptyParts)) result.append(TMask(mask));
  if (result.isEmpty()) result.append(TMask(QStringLiteral("*.*")));
  return result;
}

QStringList EntryNames(const QString &folder, QDir::Filters filters) {
  return QDir(folder).entryList(filters, QDir::Unsorted);
}

class TFileSearch {
 public:
  TFileSearch(QStringList &result, const QString &masks, bool recursive, const TFindFilesOptions &options)
      : FResult(result), FMasks(SplitMasks(masks)), FRecursive(recursive), FOptions(options) {
    // Events are processed only when a Cancel flag was given and the search runs on the
    // application's own thread; a search on another thread just reads the flag.
    FProcessEvents = options.Cancel && QCoreApplication::instance() &&
                     QThread::currentThread() == QCoreApplication::instance()->thread();
  }

  // False once cancelled.
  bool Search(const QString &folder, bool isStart) {
    if (FOptions.Callback) {
      // The callback's signature needs an accept variable, but its value is not looked at here: a
      // folder cannot be refused on entry.
      bool ignored = true;
      FOptions.Callback(folder, QString(), ignored);
    }
    if (Cancelled()) return false;
    bool appended = false;
    if (!(isStart && FOptions.SkipStartFolderFiles)) {
      const QStringList names = EntryNames(folder, Shown(kFiles, FOptions.SkipHidden));
      // The folder is read once and gone through once per mask, so results are grouped by mask,
      // and a file fitting two masks is reported twice.
      for (const TMask &mask : FMasks) {
        for (const QString &name : names) {
          if (!mask.Matches(name)) continue;
          bool accept = true;
          if (FOptions.Callback && !FOptions.NoPerFileCallback) FOptions.Callback(folder, name, accept);
          if (accept) {
            FResult.append(folder + name);
            // Appended directly after the path, so that markers and result grow together.
            if (FOptions.Markers) FOptions.Markers->append(isStart ? 0 : 1);
            appended = true;
          }
          if (Cancelled()) return false;
        }
      }
    }
    // Counts the folder once, however many files were taken from it.
    if (appended && FOptions.FolderCount) ++*FOptions.FolderCount;
    if (FRecursive) {
      for (const QString &name : EntryNames(folder, Shown(kFolders, FOptions.SkipHidden))) {
        // The final "/" is required, since paths are formed by plain joining of folder and name. A
        // false from below is passed straight up, leaving what was found so far in the result.
        if (Cancelled() || !Search(folder + name + QLatin1Char('/'), false)) return false;
      }
    }
    return true;
  }

 private:
  bool Cancelled() {
    if (!FOptions.Cancel) return false;
    // Events come first, so that a cancel triggered by one of them is seen by the load that
    // follows.
    if (FProcessEvents) QCoreApplication::processEvents();
    return FOptions.Cancel->load();
  }

  QStringList &FResult;
  QList<TMask> FMasks;
  bool FRecursive;
  const TFindFilesOptions &FOptions;
  bool FProcessEvents = false;
};

QString FolderForm(const QString &folder) {
  return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

}  // namespace

void FindFiles(QStringList &result, const QString &folder, const QString &masks, bool recursive,
               const TFindFilesOptions &options) {
  // Reset before the empty-folder return, so the caller reads 0 and not an old count.
  if (options.FolderCount) *options.FolderCount = 0;
  if (folder.isEmpty()) return;
  TFileSearch(result, masks, recursive, options).Search(FolderForm(folder), true);
}

void GetSubfolders(QStringList &result, const QString &folder, bool skipHidden) {
  const QString base = FolderForm(folder);
  for (const QString &name : EntryNames(base, Shown(kFolders, skipHidden))) result.append(base + name);
}

void ExtractFolders(QStringList &source, QStringList &target, bool remove) {
  for (qsizetype i = 0; i < source.size();) {
    if (QFileInfo(source[i]).isDir()) {
      target.append(source[i]);
      if (remove) {
        // The next entry moves into position i, so the index must not advance after a removal.
        source.removeAt(i);
        continue;
      }
    }
    ++i;
  }
}

namespace {

// Expects the folder with its final "/". The mask applies to file names only; subfolders are
// entered whatever they are called.
void DeleteInFolder(const QString &folder, const TMask &mask, bool recursive) {
  const QDir dir(folder);
  // Unlike kFiles, this filter lets links to files through; QFile::remove then takes away the link
  // and not what it points to.
  for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Unsorted)) {
    if (!mask.Matches(name)) continue;
    // Write protection of a file does not keep it from being removed here, so one try is all.
    QFile::remove(folder + name);
  }
  if (!recursive) return;
  // kFolders leaves links out, which keeps the recursion from deleting in a folder outside this
  // tree.
  for (const QString &name : EntryNames(folder, kFolders)) {
    const QString sub = folder + name + QLatin1Char('/');
    DeleteInFolder(sub, mask, true);
    dir.rmdir(name);  // stays when it still holds something
  }
}

}  // namespace

bool DeleteFilesByMask(const QString &folder, const QString &mask, bool recursive) {
  // A relative path would depend on the current working directory, and an empty one would become
  // "/" in FolderForm.
  if (folder.isEmpty() || QDir::isRelativePath(folder)) return false;
  DeleteInFolder(FolderForm(QDir::cleanPath(folder)), TMask(mask.isEmpty() ? QStringLiteral("*.*") : mask), recursive);
  return true;
}

namespace {

// Walks the folder tree in both directions under one time limit. Its methods tell two outcomes
// apart: nullopt means that time ran out, an empty string that there is no such folder.
class TFolderStepper {
 public:
  explicit TFolderStepper(int timeLimitSeconds) : FLimit(timeLimitSeconds) { FClock.start(); }

  // Whole seconds are compared, so a limit of 2 still holds at 2999 ms (2999 / 1000 = 2) and is
  // passed at 3000 ms.
  bool TimeOut() const { return FClock.elapsed() / 1000 > FLimit; }

  // Subfolders sorted by name ignoring case; nullopt when the time is up.
  std::optional<QStringList> Subfolders(const QString &folder) const {
    if (TimeOut()) return std::nullopt;
    QStringList names = EntryNames(folder, kFolders);
    std::sort(names.begin(), names.end(),
              [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return names;
  }

  // The neighbour of a folder among its parent's subfolders (offset -1 or 1); empty when none.
  std::optional<QString> Sibling(const QString &folder, int offset) const {
    const QFileInfo info(folder);
    const QString parent = info.path();
    // The root is its own parent and so has no siblings.
    if (parent == folder) return QString();
    const auto names = Subfolders(parent);
    if (!names) return std::nullopt;
    const qsizetype i = names->indexOf(info.fileName()) + offset;
    // The separate test for an unknown name is needed because -1 + 1 gives 0, which would pass for
    // the first subfolder.
    if (i < 0 || i >= names->size() || names->indexOf(info.fileName()) < 0) return QString();
    return QDir(parent).filePath(names->at(i));
  }

  // A folder comes before its subfolders. With /p holding a and b, and a holding x: /p/a leads to
  // /p/a/x, and from there, with no subfolder or later sibling, the climb to a finds /p/b.
  std::optional<QString> Forward(const QString &folder) const {
    const auto subs = Subfolders(folder);
    if (!subs) return std::nullopt;
    if (!subs->isEmpty()) return QDir(folder).filePath(subs->first());
    for (QString current = folder;;) {
      const auto next = Sibling(current, 1);
      if (!next) return std::nullopt;
      if (!next->isEmpty()) return next;
      const QString parent = QFileInfo(current).path();
      if (parent == current) return QString();
      current = parent;
    }
  }

  // The reverse of Forward: /p/b goes to the previous sibling a and down its last subfolders to
  // /p/a/x, while /p/a, the first child, goes to /p.
  std::optional<QString> Backward(const QString &folder) const {
    const auto previous = Sibling(folder, -1);
    if (!previous) return std::nullopt;
    if (previous->isEmpty()) {
      const QString parent = QFileInfo(folder).path();
      return parent == folder ? QString() : parent;
    }
    QString deepest = *previous;
    for (;;) {
      const auto subs = Subfolders(deepest);
      if (!subs) return std::nullopt;
      if (subs->isEmpty()) return deepest;
      deepest = QDir(deepest).filePath(subs->last());
    }
  }

 private:
  int FLimit;
  QElapsedTimer FClock;
};

QString StepToFolderWithFiles(const QString &folder, const QString &masks, int timeLimitSeconds, bool forward) {
  const TFolderStepper stepper(timeLimitSeconds);
  // Cleaning drops a final "/", without which QFileInfo::fileName would be empty and Sibling could
  // not find the folder. The walk is not confined to this folder; it can climb up to the root.
  QString current = QDir::cleanPath(folder);
  if (current.isEmpty()) return QString();
  for (;;) {
    if (stepper.TimeOut()) return QString();
    const auto next = forward ? stepper.Forward(current) : stepper.Backward(current);
    if (!next || next->isEmpty()) return QString();
    // Empty masks accept the first folder reached, even one without files, whereas FindFiles would
    // take them as "*.*" and ask for a file.
    if (masks.isEmpty()) return *next;
    QStringList found;
    FindFiles(found, *next, masks, false);
    if (!found.isEmpty()) return *next;
    current = *next;
  }
}

}  // namespace

QString GetPreviousFolderWithFiles(const QString &folder, const QString &masks, int timeLimitSeconds) {
  return StepToFolderWithFiles(folder, masks, timeLimitSeconds, false);
}

QString GetNextFolderWithFiles(const QString &folder, const QString &masks, int timeLimitSeconds) {
  return StepToFolderWithFiles(folder, masks, timeLimitSeconds, true);
}

}  // namespace quorvel
