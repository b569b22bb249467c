#pragma once

#include <QString>

#include <vector>

namespace quorvel {

class TIniFile;

struct TLocationHistoryItem {
  double Latitude = 0;
  double Longitude = 0;
  int Zoom = 0;
};

// The map's back/forward history of positions and zoom levels, oldest first, with a current entry.
class TLocationHistory {
 public:
  // At most this many entries before a new one is added.
  static constexpr int kMaxKept = 1000;

  // Appends a set position unless it equals the current entry (position and zoom); drops the entries
  // after the current one and the oldest beyond the limit; the new entry becomes current.
  void Add(int zoom, double latitude, double longitude);
  // Keeps only the newest entry, which becomes current (-1 when there is none).
  void Clear();

  bool CanGoBack() const { return FCurrentIndex > 0; }
  bool CanGoForward() const { return FCurrentIndex < Count() - 1; }
  void GoBack();
  void GoForward();

  int Count() const { return static_cast<int>(FItems.size()); }
  int CurrentIndex() const { return FCurrentIndex; }
  // The current entry; the index must be valid.
  const TLocationHistoryItem &GetCurrentItem() const;
  // 1000 (zoom -1) when the current index lies outside the list.
  double GetCurrentLatitude() const;
  double GetCurrentLongitude() const;
  int GetCurrentZoom() const;
  // "(lat, lng), (lat, lng)" with two decimals.
  QString GetDebugText() const;

  // The binary value "Data" of the section.
  void SaveToIni(TIniFile &ini, const QString &section) const;
  // Appends the stored entries; a damaged value keeps what could be read.
  void LoadFromIni(const TIniFile &ini, const QString &section);

 private:
  bool HasCurrent() const { return FCurrentIndex >= 0 && FCurrentIndex < Count(); }

  std::vector<TLocationHistoryItem> FItems;
  int FCurrentIndex = 0;
};

}  // namespace quorvel
