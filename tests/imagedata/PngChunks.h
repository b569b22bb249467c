// PNG files as image tools other than ExifTool leave them: EXIF values as text properties, or the EXIF
// block as a hex "raw profile" in a text chunk. Shared by the reader's and the save road's tests.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QtEndian>

#include <zlib.h>

#include <utility>
#include <vector>

namespace quorvel::test {

inline QByteArray PngChunk(const QByteArray &type, const QByteArray &data) {
  QByteArray chunk(4, '\0');
  qToBigEndian<quint32>(static_cast<quint32>(data.size()), chunk.data());
  chunk += type + data;
  const QByteArray checked = type + data;
  QByteArray crc(4, '\0');
  qToBigEndian<quint32>(static_cast<quint32>(crc32(0, reinterpret_cast<const Bytef *>(checked.constData()),
                                                   static_cast<uInt>(checked.size()))),
                        crc.data());
  return chunk + crc;
}

// The chunks of a PNG file, type and data, in order.
inline std::vector<std::pair<QByteArray, QByteArray>> PngChunks(const QByteArray &png) {
  std::vector<std::pair<QByteArray, QByteArray>> chunks;
  for (qsizetype p = 8; p + 12 <= png.size();) {
    const quint32 length = qFromBigEndian<quint32>(png.constData() + p);
    chunks.emplace_back(png.mid(p + 4, 4), png.mid(p + 8, length));
    p += 12 + length;
  }
  return chunks;
}

inline QList<QByteArray> PngChunkTypes(const QByteArray &png) {
  QList<QByteArray> types;
  for (const auto &chunk : PngChunks(png)) types << chunk.first;
  return types;
}

// Rewrites the file with each chunk replaced by what the function makes of it (type and data; an empty
// type drops the chunk, extra chunks may be put before it).
template <typename Rewrite>
bool RewritePng(const QString &file, Rewrite rewrite) {
  QFile in(file);
  if (!in.open(QIODevice::ReadOnly)) return false;
  const QByteArray png = in.readAll();
  in.close();
  QByteArray out = png.left(8);
  for (const auto &[type, data] : PngChunks(png)) out += rewrite(type, data);
  QFile write(file);
  return write.open(QIODevice::WriteOnly) && write.write(out) == out.size();
}

// The EXIF values as text properties before the picture data ("exif:DateTime"), no EXIF block.
inline bool AddExifTextProperties(const QString &file, const std::vector<std::pair<QByteArray, QByteArray>> &properties) {
  return RewritePng(file, [&](const QByteArray &type, const QByteArray &data) {
    QByteArray chunks;
    if (type == "IDAT" && !properties.empty()) {
      for (const auto &[keyword, text] : properties) chunks += PngChunk("tEXt", keyword + '\0' + text);
    }
    return chunks + PngChunk(type, data);
  });
}

// The EXIF block moved from its eXIf chunk into a compressed "Raw profile type exif" text chunk.
inline bool MoveExifIntoRawProfile(const QString &file) {
  return RewritePng(file, [](const QByteArray &type, const QByteArray &data) {
    if (type != "eXIf") return PngChunk(type, data);
    const QByteArray profile = QByteArray("Exif\0\0", 6) + data;
    QByteArray hex = profile.toHex();
    for (qsizetype at = 72; at < hex.size(); at += 73) hex.insert(at, '\n');
    const QByteArray text = "\nexif\n" + QByteArray::number(profile.size()).rightJustified(8, ' ') + '\n' + hex + '\n';
    return PngChunk("zTXt", QByteArray("Raw profile type exif\0\0", 23) + qCompress(text).mid(4));
  });
}

}  // namespace quorvel::test
