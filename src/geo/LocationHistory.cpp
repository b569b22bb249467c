/*
 * Keeps the visited map positions in one vector and steps through them by moving FCurrentIndex.
 * Add cuts off the entries ahead of the index before it appends, so going back and then adding
 * starts a new branch. The index may lie outside an empty list (0 at first, -1 after Clear).
 * SaveToIni and LoadFromIni share one binary layout and must change together.
 */
#include "geo/LocationHistory.h"

#include <QBuffer>
#include <QDataStream>

#include <algorithm>

#include "common/storage/IniEncoding.h"
#include "common/storage/IniFile.h"
#include "geo/GeoValues.h"

namespace quorvel {

namespace {

const QString kValueName = QStringLiteral("Data");
constexpr qint32 kHistoryVersion = 1;
constexpr qint64 kItemSize = 20;

}  // namespace

void TLocationHistory::Add(int zoom, double latitude, double longitude) {
  if (!IsValidCoordinate(latitude, longitude)) return;
  // Without a current entry the getters return unset values, which differ from a set position, so
  // the first entry is not taken for a repeat.
  if (SameCoordinate(GetCurrentLatitude(), latitude, GetCurrentLongitude(), longitude, kCoordinateTolerance) &&
      zoom == GetCurrentZoom())
    return;
  if (FCurrentIndex + 1 < Count()) FItems.erase(FItems.begin() + std::max(FCurrentIndex + 1, 0), FItems.end());
  // Trimming comes before the append, so the list can reach 1001 entries: the next Add drops one
  // and appends one.
  if (Count() > kMaxKept) FItems.erase(FItems.begin(), FItems.begin() + (Count() - kMaxKept));
  FItems.push_back({latitude, longitude, zoom});
  FCurrentIndex = Count() - 1;
}

void TLocationHistory::Clear() {
  // The newest entry is the last in the vector, not necessarily the current one.
  if (Count() > 1) FItems.erase(FItems.begin(), FItems.end() - 1);
  FCurrentIndex = Count() - 1;
}

void TLocationHistory::GoBack() {
  if (CanGoBack()) --FCurrentIndex;
}

void TLocationHistory::GoForward() {
  if (CanGoForward()) ++FCurrentIndex;
}

const TLocationHistoryItem &TLocationHistory::GetCurrentItem() const {
  return FItems.at(static_cast<size_t>(FCurrentIndex));
}

double TLocationHistory::GetCurrentLatitude() const { return HasCurrent() ? GetCurrentItem().Latitude : kUnsetCoordinate; }

double TLocationHistory::GetCurrentLongitude() const {
  return HasCurrent() ? GetCurrentItem().Longitude : kUnsetCoordinate;
}

int TLocationHistory::GetCurrentZoom() const { return HasCurrent() ? GetCurrentItem().Zoom : -1; }

QString TLocationHistory::GetDebugText() const {
  QStringList parts;
  for (const TLocationHistoryItem &item : FItems) {
    parts.append(QLatin1Char('(') + QString::number(item.Latitude, 'f', 2) + QStringLiteral(", ") +
                 QString::number(item.Longitude, 'f', 2) + QLatin1Char(')'));
  }
  return parts.join(QStringLiteral(", "));
}

void TLocationHistory::SaveToIni(TIniFile &ini, const QString &section) const {
  QByteArray bytes;
  QDataStream out(&bytes, QIODevice::WriteOnly);
  out.setByteOrder(QDataStream::LittleEndian);
  out.setFloatingPointPrecision(QDataStream::DoublePrecision);
  // Version and count take 4 bytes each, an entry 20, the closing index 4: two entries make 8 + 40
  // + 4 = 52 bytes.
  out << kHistoryVersion << static_cast<qint32>(Count());
  for (const TLocationHistoryItem &item : FItems) out << item.Latitude << item.Longitude << static_cast<qint32>(item.Zoom);
  out << static_cast<qint32>(FCurrentIndex);
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  IniWriteStream(ini, section, kValueName, buffer);
}

void TLocationHistory::LoadFromIni(const TIniFile &ini, const QString &section) {
  QByteArray bytes;
  {
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    IniReadStream(ini, section, kValueName, buffer);
  }
  if (bytes.isEmpty()) return;
  QDataStream in(bytes);
  in.setByteOrder(QDataStream::LittleEndian);
  in.setFloatingPointPrecision(QDataStream::DoublePrecision);
  qint32 version = 0;
  qint32 count = 0;
  in >> version >> count;
  // A damaged count never asks for more entries than the bytes hold.
  const qint64 available = std::max<qint64>(0, (bytes.size() - 8) / kItemSize);
  // For 52 bytes the limit is 44 / 20 = 2, the division dropping the closing index; a negative
  // count becomes 0.
  count = static_cast<qint32>(std::clamp<qint64>(count, 0, available));
  for (qint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
    TLocationHistoryItem item;
    qint32 zoom = 0;
    in >> item.Latitude >> item.Longitude >> zoom;
    if (in.status() != QDataStream::Ok) break;
    item.Zoom = zoom;
    FItems.push_back(item);
  }
  qint32 index = 0;
  in >> index;
  // An empty list leaves only -1 in the range. After a failed read the index stays as it was.
  if (in.status() == QDataStream::Ok) FCurrentIndex = std::clamp(index, Count() > 0 ? 0 : -1, Count() - 1);
}

}  // namespace quorvel
