#include "imagedata/formats/CompanionIndex.h"

#include <QFile>
#include <QHash>

#include <deque>
#include <mutex>
#include <sys/stat.h>
#include <time.h>

namespace quorvel {

namespace {

constexpr qint64 kNsPerSecond = 1'000'000'000;
constexpr const char *kIndexedExtensions[] = {".xmp", ".thm"};
// Folders whose listings are kept: the one shown and a few it came from.
constexpr size_t kKeptFolders = 4;

qint64 RealTimeNs() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return static_cast<qint64>(now.tv_sec) * kNsPerSecond + now.tv_nsec;
}

// The directory's time moves on in ticks of the kernel's clock (a few ms), or in whole seconds (2 s on
// FAT) where it shows no fraction; a change within the tick of an earlier one may leave it as it was.
qint64 TickMarginNs(qint64 changedNs) { return changedNs % kNsPerSecond != 0 ? kNsPerSecond / 20 : 3 * kNsPerSecond; }

bool IsIndexedExtension(const QString &lowerExtension) {
  for (const char *extension : kIndexedExtensions)
    if (lowerExtension == QLatin1String(extension)) return true;
  return false;
}

// The name without its extension and the extension with its dot; no extension when the name has none.
std::pair<QString, QString> SplitExtension(const QString &name) {
  const qsizetype dot = name.lastIndexOf(u'.');
  if (dot <= 0) return {name, QString()};
  return {name.left(dot), name.mid(dot)};
}

struct TKeptListing {
  QString Folder;
  TFolderStamp Stamp;
  // base name + lower-case extension -> the extension's forms on disk
  QHash<QString, std::vector<QString>> Forms;
};

std::mutex gLock;
std::deque<TKeptListing> gKept;

}  // namespace

TFolderStamp StampFolder(const QString &folder) {
  TFolderStamp stamp;
  stamp.TakenNs = RealTimeNs();
  struct stat info {};
  if (::stat(QFile::encodeName(folder).constData(), &info) != 0 || !S_ISDIR(info.st_mode)) return stamp;
  stamp.Device = static_cast<qint64>(info.st_dev);
  stamp.Inode = static_cast<qint64>(info.st_ino);
  stamp.ChangedNs = static_cast<qint64>(info.st_ctim.tv_sec) * kNsPerSecond + info.st_ctim.tv_nsec;
  return stamp;
}

void TCompanionIndex::Remember(const QString &folder, const TFolderStamp &before, const std::vector<QString> &names) {
  const TFolderStamp after = StampFolder(folder);
  const bool lasting = after.SameState(before) && before.TakenNs - before.ChangedNs > TickMarginNs(before.ChangedNs);
  TKeptListing listing{folder, before, {}};
  if (lasting) {
    for (const QString &name : names) {
      const auto [base, extension] = SplitExtension(name);
      const QString lower = extension.toLower();
      if (IsIndexedExtension(lower)) listing.Forms[base + lower].push_back(extension);
    }
  }
  std::lock_guard guard(gLock);
  std::erase_if(gKept, [&](const TKeptListing &kept) { return kept.Folder == folder; });
  if (!lasting) return;
  gKept.push_front(std::move(listing));
  if (gKept.size() > kKeptFolders) gKept.pop_back();
}

std::optional<std::vector<QString>> TCompanionIndex::PresentForms(const QString &path, const QString &extension) {
  const QString lower = extension.toLower();
  const qsizetype slash = path.lastIndexOf(u'/');
  if (slash < 0 || !IsIndexedExtension(lower)) return std::nullopt;
  const QString folder = slash == 0 ? QStringLiteral("/") : path.left(slash);
  const QString base = SplitExtension(path.mid(slash + 1)).first;
  // Listings leave hidden names out.
  if (base.isEmpty() || base.startsWith(u'.')) return std::nullopt;
  {
    std::lock_guard guard(gLock);
    if (std::none_of(gKept.begin(), gKept.end(), [&](const TKeptListing &kept) { return kept.Folder == folder; }))
      return std::nullopt;
  }
  const TFolderStamp now = StampFolder(folder);
  std::lock_guard guard(gLock);
  for (const TKeptListing &kept : gKept) {
    if (kept.Folder != folder) continue;
    if (!kept.Stamp.SameState(now)) return std::nullopt;
    return kept.Forms.value(base + lower);
  }
  return std::nullopt;
}

void TCompanionIndex::Clear() {
  std::lock_guard guard(gLock);
  gKept.clear();
}

}  // namespace quorvel
