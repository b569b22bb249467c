#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace quorvel {

class TFileFormatGroups;
class TImageData;

// Renames one file without ever replacing another: false when the target exists (unless it is the
// source itself, as a case-only rename on a case-blind file system finds it) or the rename fails.
bool MoveFileNoReplace(const QString &from, const QString &to);

// Renames an image with its sidecar (".xmp") and camera thumbnail (".thm"), each companion keeping
// its extension's case, and ExifTool's backups of them ("_original"). A companion that a photo staying
// behind reads (a raw and a JPEG share the sidecar of their name; a CRW file reads its ".thm") stays
// for it, and the image gets a copy; photos are the files of the groups' extensions. Every target is
// checked before anything moves; when one step fails, the steps done before it are undone. False when
// nothing was renamed. After a rename the photo organiser's faces follow the image (its folder's INI
// section too).
bool RenameImageWithCompanions(const QString &from, const QString &to, const TFileFormatGroups &photos);

// The outcome of one record's rename.
struct TRenameResult {
  QString From;
  QString To;
  bool Done = false;
};

// Renames the records' files in two passes: first each record with an intermediate name to that
// name, then every record to its new name. A record follows its file (also to an intermediate name
// left behind when the second pass failed). OnRenamed is told every move of an image file.
std::vector<TRenameResult> RenameRecordFiles(const std::vector<std::shared_ptr<TImageData>> &records,
                                             const QStringList &intermediateNames, const QStringList &newNames,
                                             const TFileFormatGroups &photos,
                                             const std::function<void(const QString &from, const QString &to)> &onRenamed = {});

// The path an in-place rename gives: the typed name with the file's own extension, in its folder. A typed
// ending replaced by it names a picture type (a listed one, the file's own, or one the system knows); any
// other stays part of the name.
QString InPlaceRenameTarget(const QString &path, const QString &typedName, const TFileFormatGroups &photos);

}  // namespace quorvel
