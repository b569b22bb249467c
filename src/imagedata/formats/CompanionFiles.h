#pragma once

#include <QString>

namespace quorvel {

// The file beside a path whose name is the path's base name with the given extension, whatever the
// case of the extension ("IMG_1.THM" for ".thm"); empty when there is none. The base name compares
// exactly, as paths do on this platform. Meant for short extensions: each case form is looked up.
QString FindFileWithExtension(const QString &path, const QString &extension);

// The path with its extension replaced (or the extension appended when it has none).
QString ChangeFileExtension(const QString &path, const QString &extension);

}  // namespace quorvel
