/*
 * Stores streams and integer arrays in a TIniFile and renames its sections. A stream is cut into
 * numbered hexadecimal chunks; an integer array first becomes a byte stream in a QBuffer and then
 * takes the same path, in reverse when read. The changes stay in the store until its UpdateFile
 * runs.
 */
#include "common/storage/IniEncoding.h"

#include <QBuffer>

#include "common/storage/StreamEncoding.h"

namespace quorvel {

namespace {

QString ChunkKey(const QString &name, int chunk) {
  return chunk == 1 ? name : name + QLatin1Char('_') + QString::number(chunk);
}

}  // namespace

void IniWriteStream(TIniFile &ini, const QString &section, const QString &name, QIODevice &stream) {
  // 2500 bytes give name with 1000, name_2 with 1000 and name_3 with 500.
  int chunk = 1;
  while (StreamBytesLeft(stream) > 0) {
    const QByteArray bytes = StreamReadBytes(stream, qMin(kIniStreamChunkSize, StreamBytesLeft(stream)));
    ini.WriteBinary(section, ChunkKey(name, chunk), bytes);
    ++chunk;
  }
  // Reading stops at the first missing key, so a chunk left behind a shorter value would be read
  // as part of it.
  for (; ini.ValueExists(section, ChunkKey(name, chunk)); ++chunk) ini.DeleteKey(section, ChunkKey(name, chunk));
}

void IniReadStream(const TIniFile &ini, const QString &section, const QString &name, QIODevice &stream) {
  for (int chunk = 1;; ++chunk) {
    const std::optional<QByteArray> bytes = ini.ReadBinary(section, ChunkKey(name, chunk));
    if (!bytes) return;
    StreamWriteBytes(stream, *bytes);
  }
}

void IniWriteIntArray(TIniFile &ini, const QString &section, const QString &name, const IntArray &values) {
  QBuffer buffer;
  buffer.open(QIODevice::ReadWrite);
  StreamWriteIntArray(buffer, values);
  // Writing left the position at the end, and IniWriteStream stores from the position on.
  buffer.seek(0);
  IniWriteStream(ini, section, name, buffer);
}

void IniReadIntArray(const TIniFile &ini, const QString &section, const QString &name, IntArray &values) {
  QBuffer buffer;
  buffer.open(QIODevice::ReadWrite);
  IniReadStream(ini, section, name, buffer);
  buffer.seek(0);
  StreamReadIntArray(values, buffer);
}

void RenameIniSection(TIniFile &ini, const QString &oldSection, const QString &newSection) {
  if (!ini.SectionExists(oldSection)) return;
  // Names compare ignoring case: erasing the "new" section would erase the old one.
  if (oldSection.compare(newSection, Qt::CaseInsensitive) == 0) return;
  // Without this the target's own keys would mix with the moved ones.
  ini.EraseSection(newSection);
  for (const QString &key : ini.ReadSection(oldSection))
    ini.WriteString(newSection, key, ini.ReadString(oldSection, key));
  ini.EraseSection(oldSection);
}

}  // namespace quorvel
