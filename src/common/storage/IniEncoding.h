#pragma once

#include <QIODevice>
#include <QString>

#include "common/storage/IniFile.h"
#include "common/values/IntArray.h"

namespace quorvel {

// Binary values in INI files, cut into chunks of at most 1000 bytes: chunk 1 under the name,
// chunk i under name_i, each as hexadecimal text.
inline constexpr qint64 kIniStreamChunkSize = 1000;

// Stores the bytes from the stream's position to its end; deletes chunk keys left over from a
// longer value.
void IniWriteStream(TIniFile &ini, const QString &section, const QString &name, QIODevice &stream);
// Appends the chunks to the stream, up to the first chunk key that is missing.
void IniReadStream(const TIniFile &ini, const QString &section, const QString &name, QIODevice &stream);

// An integer array in its stream encoding, stored as a binary value. Reading a missing value
// gives an empty array; a cut one the whole items it still holds.
void IniWriteIntArray(TIniFile &ini, const QString &section, const QString &name, const IntArray &values);
void IniReadIntArray(const TIniFile &ini, const QString &section, const QString &name, IntArray &values);

// Moves every key of the old section to the new one (replacing it); nothing when the old one is missing.
void RenameIniSection(TIniFile &ini, const QString &oldSection, const QString &newSection);

}  // namespace quorvel
