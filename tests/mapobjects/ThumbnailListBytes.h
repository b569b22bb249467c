#pragma once

#include <QByteArray>
#include <QDataStream>

#include <vector>

namespace quorvel::test {

// One record of an export's thumbnail list "quorvel.dat", as a list of its version holds it: the
// source name from version 4 on, width and height from 2 on, the marker size from 3 on.
struct TListedThumbnail {
  quint8 Version = 4;
  QByteArray Source;  // the bytes as stored
  QByteArray Thumbnail;
  qint64 Size = 0;
  double Date = 0;
  qint32 ThumbnailSize = 160, Quality = 80, Width = 0, Height = 0, MarkerSize = 48;
};

inline QByteArray ThumbnailListBytes(const std::vector<TListedThumbnail> &records) {
  QByteArray bytes;
  QDataStream out(&bytes, QIODevice::WriteOnly);
  out.setByteOrder(QDataStream::LittleEndian);
  out.setFloatingPointPrecision(QDataStream::DoublePrecision);
  out << quint8(1) << static_cast<qint32>(records.size());
  const auto text = [&out](const QByteArray &name) {
    out << static_cast<qint32>(name.size());
    out.writeRawData(name.constData(), static_cast<int>(name.size()));
  };
  for (const TListedThumbnail &r : records) {
    out << r.Version;
    if (r.Version > 3) text(r.Source);
    text(r.Thumbnail);
    out << r.Size << r.Date << r.ThumbnailSize << r.Quality;
    if (r.Version >= 2) out << r.Width << r.Height;
    if (r.Version >= 3) out << r.MarkerSize;
  }
  return bytes;
}

}  // namespace quorvel::test
