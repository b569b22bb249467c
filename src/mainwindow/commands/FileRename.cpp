#include "mainwindow/commands/FileRename.h"

#include "imagedata/contacts/PicasaContacts.h"
#include "imagedata/formats/CompanionFiles.h"
#include "imagedata/record/ImageData.h"

#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quorvel {

namespace {

struct TMove {
  QString From;
  QString To;
};

bool SameInode(const QByteArray &a, const QByteArray &b) {
  struct stat sa {};
  struct stat sb {};
  return ::lstat(a.constData(), &sa) == 0 && ::lstat(b.constData(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

bool NativePathExists(const QByteArray &path) {
  struct stat st {};
  return ::lstat(path.constData(), &st) == 0;
}

// renameat2 with RENAME_NOREPLACE; where the file system lacks it, a hard link and an unlink, which
// refuse an existing target just as well.
bool RenameNoReplace(const QByteArray &from, const QByteArray &to) {
  if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  if (::link(from.constData(), to.constData()) != 0) return false;
  if (::unlink(from.constData()) != 0) {
    ::unlink(to.constData());
    return false;
  }
  return true;
}

// ExifTool keeps the file as it was before a write under the name with this ending.
const QString kExifToolBackup = QStringLiteral("_original");

// The moves of an image and its companions, each with ExifTool's backup of it: a backup left under
// the old name would belong to no file.
std::vector<TMove> MovesOf(const QString &from, const QString &to) {
  std::vector<TMove> moves{{from, to}};
  for (const char *extension : {".xmp", ".thm"}) {
    const QString companion = FindFileWithExtension(from, QString::fromLatin1(extension));
    if (companion.isEmpty() || companion == from) continue;
    moves.push_back({companion, ChangeFileExtension(to, u'.' + QFileInfo(companion).suffix())});
  }
  const size_t files = moves.size();
  for (size_t i = 0; i < files; ++i) {
    const QString backup = moves[i].From + kExifToolBackup;
    if (NativePathExists(QFile::encodeName(backup))) moves.push_back({backup, moves[i].To + kExifToolBackup});
  }
  return moves;
}

}  // namespace

bool MoveFileNoReplace(const QString &from, const QString &to) {
  const QByteArray a = QFile::encodeName(from);
  const QByteArray b = QFile::encodeName(to);
  if (from == to) return NativePathExists(a);
  if (NativePathExists(b) && SameInode(a, b)) {
    // A case-only rename where the file system ignores case: through a name of its own.
    const QString temp = QFileInfo(from).path() + QStringLiteral("/.rename-") +
                         QUuid::createUuid().toString(QUuid::Id128) + QStringLiteral(".tmp");
    const QByteArray t = QFile::encodeName(temp);
    if (!RenameNoReplace(a, t)) return false;
    if (RenameNoReplace(t, b)) return true;
    RenameNoReplace(t, a);
    return false;
  }
  return RenameNoReplace(a, b);
}

bool RenameImageWithCompanions(const QString &from, const QString &to) {
  if (from == to) return QFileInfo::exists(from);
  const std::vector<TMove> moves = MovesOf(from, to);
  for (const TMove &move : moves) {
    const QByteArray target = QFile::encodeName(move.To);
    if (NativePathExists(target) && !SameInode(QFile::encodeName(move.From), target)) return false;
  }
  for (size_t i = 0; i < moves.size(); ++i) {
    if (MoveFileNoReplace(moves[i].From, moves[i].To)) continue;
    for (size_t j = i; j-- > 0;) MoveFileNoReplace(moves[j].To, moves[j].From);
    return false;
  }
  // The photo organiser's faces of the image follow it, in memory and in its folder's file.
  GPicasaContacts().RenameFile(from, to);
  return true;
}

std::vector<TRenameResult> RenameRecordFiles(const std::vector<std::shared_ptr<TImageData>> &records,
                                             const QStringList &intermediateNames, const QStringList &newNames,
                                             const std::function<void(const QString &, const QString &)> &onRenamed) {
  std::vector<TRenameResult> results;
  results.reserve(records.size());
  for (size_t i = 0; i < records.size(); ++i)
    results.push_back({records[i]->GetFileName(), newNames.value(static_cast<qsizetype>(i)), false});

  auto move = [&](TImageData &record, const QString &from, const QString &to) {
    if (!RenameImageWithCompanions(from, to)) return false;
    if (from != to) {
      record.SetFileName(to);
      if (onRenamed) onRenamed(from, to);
    }
    return true;
  };
  std::vector<bool> failed(records.size(), false);
  for (size_t i = 0; i < records.size(); ++i) {
    const QString intermediate = intermediateNames.value(static_cast<qsizetype>(i));
    if (!intermediate.isEmpty()) failed[i] = !move(*records[i], results[i].From, intermediate);
  }
  for (size_t i = 0; i < records.size(); ++i) {
    if (failed[i] || results[i].To.isEmpty()) continue;
    results[i].Done = move(*records[i], records[i]->GetFileName(), results[i].To);
  }
  return results;
}

QString InPlaceRenameTarget(const QString &path, const QString &typedName) {
  const QFileInfo old(path);
  const QString suffix = old.suffix();
  QString base = typedName;
  const qsizetype dot = base.lastIndexOf(u'.');
  if (dot > 0) base.truncate(dot);
  return old.path() + u'/' + base + (suffix.isEmpty() ? QString() : u'.' + suffix);
}

QString PrepareInPlaceRename(const QString &path, const QString &typedName) {
  const QString target = InPlaceRenameTarget(path, typedName);
  if (target == path) return target;
  if (QFileInfo::exists(target) && !SameInode(QFile::encodeName(path), QFile::encodeName(target))) return {};
  std::vector<TMove> moves = MovesOf(path, target);
  moves.erase(moves.begin());  // the image itself is the caller's
  for (size_t i = 0; i < moves.size(); ++i) {
    if (MoveFileNoReplace(moves[i].From, moves[i].To)) continue;
    for (size_t j = i; j-- > 0;) MoveFileNoReplace(moves[j].To, moves[j].From);
    return {};
  }
  return target;
}

}  // namespace quorvel
