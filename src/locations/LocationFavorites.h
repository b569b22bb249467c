#pragma once

#include "geo/GeoValues.h"
#include "imagedata/record/ImageDataFields.h"
#include "search/ImageSearch.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace quorvel {

class TImageData;

// What a favourite is compared with: an image's position, altitude, place texts and keywords, as a
// record holds them or as the edit dialog shows them before they are stored.
struct TFavoriteMatchValues {
  double Latitude = kUnsetCoordinate;
  double Longitude = kUnsetCoordinate;
  double Altitude = kUnsetAltitude;
  // The value of IptcCountryCode, IptcCountry, IptcState, IptcCity or IptcSublocation.
  std::function<QString(TImageDataItemType)> Text;
  QString Keywords;  // one a line
};

// A named place: position, radius and the place data assigned to images inside it.
class TLocationFavorite {
 public:
  TLocationFavorite();
  TLocationFavorite(const QString &name, int radius, double latitude, double longitude, bool autoAssign, bool snap,
                    double altitude, const QByteArray &timeZoneId, const QString &countryCode, const QString &country,
                    const QString &state, const QString &city, const QString &sublocation,
                    const QStringList *keywords);
  // A copy with a new id.
  static std::unique_ptr<TLocationFavorite> CreateCopy(const TLocationFavorite &source);
  TLocationFavorite(const TLocationFavorite &) = delete;
  TLocationFavorite &operator=(const TLocationFavorite &) = delete;

  // Every field but the id.
  void Assign(const TLocationFavorite &source);
  void AssignKeywords(const QStringList &keywords) { Keywords = keywords; }
  const QString &GetName() const { return Name; }
  bool HasAllLocationInfo() const;
  bool IsEqual(const TLocationFavorite &other, bool compareNames) const;
  bool MatchesImage(TImageData &image) const;
  bool Matches(const TFavoriteMatchValues &values) const;
  // Writes the favourite's data into the image; the target, when given, takes the altitude and texts.
  void ApplyToImage(TImageData &image, bool considerDst, bool allowSnap, bool keepPosition,
                    TLocationFavorite *target) const;

  qint32 Id;
  QString Name;
  double Latitude = 0;
  double Longitude = 0;
  qint32 Radius = 25;
  double Altitude = 0;
  QByteArray TimeZoneId;
  QString CountryCode;
  QString Country;
  QString State;
  QString City;
  QString Sublocation;
  QStringList Keywords;
  bool AutoAssign = true;
  bool Snap = false;
};

// The favourites, sorted by name ignoring case; no two share a name ignoring case.
class TLocationFavorites {
 public:
  TLocationFavorites() = default;
  TLocationFavorites(const TLocationFavorites &) = delete;
  TLocationFavorites &operator=(const TLocationFavorites &) = delete;

  // Throws AssertionError("Name exists already...") for a name that is taken.
  int Add(const QString &name, int radius, double latitude, double longitude, bool autoAssign, bool snap,
          double altitude, const QByteArray &timeZoneId, const QString &countryCode, const QString &country,
          const QString &state, const QString &city, const QString &sublocation, const QStringList *keywords);
  int AddPosition(const QString &name, double latitude, double longitude);
  void Clear() { FItems.clear(); }
  void Delete(int index);
  void Remove(const TLocationFavorite *favorite);
  bool Contains(const TLocationFavorite *favorite) const;
  int GetCount() const { return static_cast<int>(FItems.size()); }
  TLocationFavorite *GetItem(int index) const;
  int IndexOfName(const QString &name) const;
  int IndexOfEqual(const TLocationFavorite &favorite) const;
  TLocationFavorite *FindById(qint32 id) const;
  int GetSelectedIndex() const { return IndexOfName(SelectedName); }
  TLocationFavorite *GetSelected() const { return GetItem(GetSelectedIndex()); }
  // Re-sorts after a rename.
  void Sort();

  // The favourites whose circle holds the point: smallest radius first, then nearest.
  void FindInRadius(std::vector<TLocationFavorite *> &result, bool autoAssignOnly, double latitude,
                    double longitude) const;
  bool IsInAnyRadius(double latitude, double longitude) const;
  void AutoAssignToImage(TImageData *image, bool considerDst, TLocationFavorite *target) const;
  void AutoAssignToImages(const std::vector<TImageData *> &images, bool considerDst, TLocationFavorite *target) const;

  void CopyFrom(const TLocationFavorites &source, bool keepIds);
  // favorites.xml; throws Error for a file that is no XML or cannot be written.
  void LoadFromFile(const QString &fileName, bool merge);
  void MergeFromFile(const QString &fileName) { LoadFromFile(fileName, true); }
  void SaveToFile(const QString &fileName) const;

  QString LastCsvFolder;
  QString SelectedName;

 private:
  std::vector<std::unique_ptr<TLocationFavorite>> FItems;
};

// The favourites as the coordinate search conditions see them.
class TLocationFavoritesSearchReference : public TImageSearchFavorites {
 public:
  explicit TLocationFavoritesSearchReference(const TLocationFavorites &favorites) : FFavorites(favorites) {}
  int IndexOfName(const QString &name) const override { return FFavorites.IndexOfName(name); }
  TGeoCoordinate GetItem(int index) const override;
  int GetCount() const override { return FFavorites.GetCount(); }
  QString GetName(int index) const override;
  int GetRadius(int index) const override;

 private:
  const TLocationFavorites &FFavorites;
};

}  // namespace quorvel
