#pragma once

#include <QString>
#include <QStringList>

namespace quorvel {

// The file beside a path whose name is the path's base name with the given extension, whatever the
// case of the extension ("IMG_1.THM" for ".thm"); empty when there is none. The base name compares
// exactly, as paths do on this platform. Meant for short extensions: each case form is looked up.
// Only a file of the folder counts (CompanionObstacle): a name that something else holds is passed over
// and, with passedOver given, said there.
QString FindFileWithExtension(const QString &path, const QString &extension, QStringList *passedOver = nullptr);

// Why what stands at the path cannot be a file beside a photo of its folder, as a sentence that names
// it ("\"a.xmp\" is a FIFO, not a regular file"); empty when nothing is there or it is a regular file of
// the folder, itself or through a link to one in the same folder. A FIFO would stop whoever opens it, a
// link to a file elsewhere would bring that file in (and a write through it would go there), a link to
// nothing would have a write make a file elsewhere. Nothing is opened.
QString CompanionObstacle(const QString &path);

// The path with its extension replaced (or the extension appended when it has none).
QString ChangeFileExtension(const QString &path, const QString &extension);

}  // namespace quorvel
