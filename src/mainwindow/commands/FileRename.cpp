#include "mainwindow/commands/FileRename.h"

#include "imagedata/contacts/PicasaContacts.h"
#include "imagedata/formats/CompanionFiles.h"
#include "imagedata/formats/FileFormat.h"
#include "imagedata/record/ImageData.h"

#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QUuid>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quorvel {

namespace {

// One step of a rename: a file moved; copied, where it stays for another photo; or dropped, where
// the same bytes stand under the new name already (a copy an earlier rename of the batch made).
struct TMove {
  enum TKind { Move, Copy, Drop };
  QString From;
  QString To;
  TKind Kind = Move;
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

// A new hidden name beside the path for a file on its way.
QString PassingName(const QString &path, const QString &kind) {
  return QFileInfo(path).path() + QStringLiteral("/.") + kind + u'-' + QUuid::createUuid().toString(QUuid::Id128) +
         QStringLiteral(".tmp");
}

// Copies a file without ever replacing another: through a new file beside the target, which takes
// the target's name only while no file has it.
bool CopyFileNoReplace(const QString &from, const QString &to) {
  const QString temp = PassingName(to, QStringLiteral("copy"));
  if (!QFile::copy(from, temp)) return false;
  if (RenameNoReplace(QFile::encodeName(temp), QFile::encodeName(to))) return true;
  QFile::remove(temp);
  return false;
}

// Whether two files hold the same bytes.
bool SameContent(const QString &a, const QString &b) {
  QFile first(a), second(b);
  if (!first.open(QIODevice::ReadOnly) || !second.open(QIODevice::ReadOnly) || first.size() != second.size()) return false;
  while (!first.atEnd()) {
    const QByteArray block = first.read(1 << 16);
    if (block.isEmpty() || block != second.read(block.size())) return false;
  }
  return true;
}

// A dropped file is parked under a passing name until every step has succeeded.
bool DoStep(const TMove &step, QString &parked) {
  switch (step.Kind) {
    case TMove::Copy: return CopyFileNoReplace(step.From, step.To);
    case TMove::Drop:
      parked = PassingName(step.From, QStringLiteral("drop"));
      return RenameNoReplace(QFile::encodeName(step.From), QFile::encodeName(parked));
    case TMove::Move: break;
  }
  return MoveFileNoReplace(step.From, step.To);
}

void UndoStep(const TMove &step, const QString &parked) {
  switch (step.Kind) {
    case TMove::Copy: QFile::remove(step.To); return;
    case TMove::Drop: RenameNoReplace(QFile::encodeName(parked), QFile::encodeName(step.From)); return;
    case TMove::Move: MoveFileNoReplace(step.To, step.From); return;
  }
}

// Runs the steps in order; when one fails, those done before it are undone. Dropped files go once
// all steps have succeeded.
bool DoSteps(const std::vector<TMove> &steps) {
  std::vector<QString> parked(steps.size());
  for (size_t i = 0; i < steps.size(); ++i) {
    if (DoStep(steps[i], parked[i])) continue;
    for (size_t j = i; j-- > 0;) UndoStep(steps[j], parked[j]);
    return false;
  }
  for (const QString &file : parked)
    if (!file.isEmpty()) QFile::remove(file);
  return true;
}

// ExifTool keeps the file as it was before a write under the name with this ending.
const QString kExifToolBackup = QStringLiteral("_original");

// Whether a photo that stays where it is reads the companion: every photo of its name reads the
// sidecar, a CRW file the ".thm". Neither the photo renamed nor the files that go with it stay.
bool ReadByAPhotoThatStays(const QString &companion, const QStringList &leaving, const TFileFormatGroups &photos) {
  const auto stays = [&leaving](const QString &file) { return !file.isEmpty() && !leaving.contains(file); };
  if (QFileInfo(companion).suffix().compare(QLatin1String("thm"), Qt::CaseInsensitive) == 0)
    return stays(FindFileWithExtension(companion, QStringLiteral(".crw")));
  for (int i = 0; i < photos.GetExtensionCount(); ++i)
    if (stays(FindFileWithExtension(companion, u'.' + photos.GetExtension(i)))) return true;
  return false;
}

// The steps of renaming an image: the image and its companions move, each with ExifTool's backup of
// it (a backup left under the old name would belong to no file). A companion that another photo of
// the same name reads stays for that photo, and the image gets a copy of it; none when the copy would
// be the companion itself, as a case-only rename finds it where case is ignored. A companion whose
// bytes stand under its new name already (a raw and its JPEG renamed to one name) goes.
std::vector<TMove> MovesOf(const QString &from, const QString &to, const TFileFormatGroups &photos) {
  QString companions[2];
  QStringList leaving{from};
  for (int i = 0; i < 2; ++i) {
    const QString found = FindFileWithExtension(from, QString::fromLatin1(i == 0 ? ".xmp" : ".thm"));
    if (found.isEmpty() || found == from) continue;
    companions[i] = found;
    leaving.append(found);
  }
  // The ".thm" is decided first: a listed ".thm" that stays reads the sidecar.
  bool shared[2] = {false, false};
  shared[1] = !companions[1].isEmpty() && ReadByAPhotoThatStays(companions[1], leaving, photos);
  if (shared[1]) leaving.removeOne(companions[1]);
  shared[0] = !companions[0].isEmpty() && ReadByAPhotoThatStays(companions[0], leaving, photos);

  std::vector<TMove> moves{{from, to}};
  for (int i = 0; i < 2; ++i) {
    if (companions[i].isEmpty()) continue;
    const QString target = ChangeFileExtension(to, u'.' + QFileInfo(companions[i]).suffix());
    const QByteArray a = QFile::encodeName(companions[i]), b = QFile::encodeName(target);
    const bool same = SameInode(a, b);
    if (shared[i] && same) continue;
    TMove::TKind kind = shared[i] ? TMove::Copy : TMove::Move;
    if (!shared[i] && !same && NativePathExists(b) && SameContent(companions[i], target)) kind = TMove::Drop;
    moves.push_back({companions[i], target, kind});
  }
  const size_t files = moves.size();
  for (size_t i = 0; i < files; ++i) {
    const QString backup = moves[i].From + kExifToolBackup;
    if (moves[i].Kind != TMove::Copy && NativePathExists(QFile::encodeName(backup)))
      moves.push_back({backup, moves[i].To + kExifToolBackup});
  }
  return moves;
}

// A photo type the program lists, the file's own ending, or a picture type the system knows (".png").
bool IsPictureFileType(const QString &ending, const QString &ownSuffix, const TFileFormatGroups &photos) {
  if (ending.isEmpty()) return false;
  if (photos.ContainsExtension(ending, true) || ending.compare(ownSuffix, Qt::CaseInsensitive) == 0) return true;
  const QList<QMimeType> types = QMimeDatabase().mimeTypesForFileName(QStringLiteral("x.") + ending);
  return std::any_of(types.begin(), types.end(),
                     [](const QMimeType &type) { return type.name().startsWith(QLatin1String("image/")); });
}

}  // namespace

bool MoveFileNoReplace(const QString &from, const QString &to) {
  const QByteArray a = QFile::encodeName(from);
  const QByteArray b = QFile::encodeName(to);
  if (from == to) return NativePathExists(a);
  if (NativePathExists(b) && SameInode(a, b)) {
    // A case-only rename where the file system ignores case: through a name of its own.
    const QString temp = PassingName(from, QStringLiteral("rename"));
    const QByteArray t = QFile::encodeName(temp);
    if (!RenameNoReplace(a, t)) return false;
    if (RenameNoReplace(t, b)) return true;
    RenameNoReplace(t, a);
    return false;
  }
  return RenameNoReplace(a, b);
}

bool RenameImageWithCompanions(const QString &from, const QString &to, const TFileFormatGroups &photos) {
  if (from == to) return QFileInfo::exists(from);
  const std::vector<TMove> moves = MovesOf(from, to, photos);
  for (const TMove &move : moves) {
    const QByteArray target = QFile::encodeName(move.To);
    if (move.Kind != TMove::Drop && NativePathExists(target) && !SameInode(QFile::encodeName(move.From), target))
      return false;
  }
  if (!DoSteps(moves)) return false;
  // The photo organiser's faces of the image follow it, in memory and in its folder's file.
  GPicasaContacts().RenameFile(from, to);
  return true;
}

std::vector<TRenameResult> RenameRecordFiles(const std::vector<std::shared_ptr<TImageData>> &records,
                                             const QStringList &intermediateNames, const QStringList &newNames,
                                             const TFileFormatGroups &photos,
                                             const std::function<void(const QString &, const QString &)> &onRenamed) {
  std::vector<TRenameResult> results;
  results.reserve(records.size());
  for (size_t i = 0; i < records.size(); ++i)
    results.push_back({records[i]->GetFileName(), newNames.value(static_cast<qsizetype>(i)), false});

  auto move = [&](TImageData &record, const QString &from, const QString &to) {
    if (!RenameImageWithCompanions(from, to, photos)) return false;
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

QString InPlaceRenameTarget(const QString &path, const QString &typedName, const TFileFormatGroups &photos) {
  const QFileInfo old(path);
  const QString suffix = old.suffix();
  QString base = typedName;
  // Only an ending that names a file type is an extension: "Trip 2024.05.01" keeps its dots.
  const qsizetype dot = base.lastIndexOf(u'.');
  if (dot > 0 && IsPictureFileType(base.mid(dot + 1), suffix, photos)) base.truncate(dot);
  return old.path() + u'/' + base + (suffix.isEmpty() ? QString() : u'.' + suffix);
}

}  // namespace quorvel
