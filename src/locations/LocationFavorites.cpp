/*
 * Owns the list of named places, finds those around a point, assigns them to images, and reads and
 * writes them as XML. The list is kept sorted by name ignoring case, so code that renames an item
 * through its pointer must call Sort afterwards. Items are held by unique_ptr: pointers handed out
 * survive sorting and insertion, but not deletion, Clear or CopyFrom. Auto-assignment relies on
 * the order FindInRadius gives, which decides whose values remain. An adapter at the end gives the
 * coordinate search read access to the same list.
 */
#include "locations/LocationFavorites.h"

#include "common/base/Errors.h"
#include "common/storage/IniXml.h"
#include "common/text/UniqueNames.h"
#include "geo/GeoDistance.h"
#include "geo/GeoValues.h"
#include "imagedata/record/ImageData.h"

#include <QHash>

#include <algorithm>
#include <cmath>

namespace quorvel {

namespace {

const QString kArea = QStringLiteral("QuorvelPositions");

bool NameLess(const std::unique_ptr<TLocationFavorite> &a, const std::unique_ptr<TLocationFavorite> &b) {
  return a->Name.compare(b->Name, Qt::CaseInsensitive) < 0;
}

}  // namespace

// The index returned is the place after sorting, found by address, and holds only until the list
// changes again. Adding "Bern" to "Aarau" and "Chur" gives 1.
int TLocationFavorites::Add(const QString &name, int radius, double latitude, double longitude, bool autoAssign,
                            bool snap, double altitude, const QByteArray &timeZoneId, const QString &countryCode,
                            const QString &country, const QString &state, const QString &city,
                            const QString &sublocation, const QStringList *keywords) {
  if (IndexOfName(name) >= 0) throw AssertionError(QStringLiteral("Name exists already..."));
  auto favorite = std::make_unique<TLocationFavorite>(name, radius, latitude, longitude, autoAssign, snap, altitude,
                                                      timeZoneId, countryCode, country, state, city, sublocation,
                                                      keywords);
  const TLocationFavorite *added = favorite.get();
  FItems.push_back(std::move(favorite));
  Sort();
  for (int i = 0; i < GetCount(); ++i)
    if (FItems[static_cast<size_t>(i)].get() == added) return i;
  return -1;
}

// With radius 0, auto-assignment reaches only images at distance 0 until a larger radius is set.
int TLocationFavorites::AddPosition(const QString &name, double latitude, double longitude) {
  return Add(name, 0, latitude, longitude, true, false, kUnsetAltitude, QByteArray(), QString(), QString(), QString(),
             QString(), QString(), nullptr);
}

void TLocationFavorites::Sort() { std::stable_sort(FItems.begin(), FItems.end(), NameLess); }

void TLocationFavorites::Delete(int index) {
  if (index >= 0 && index < GetCount()) FItems.erase(FItems.begin() + index);
}

// Only addresses are compared, so the object itself is not read, and a favourite outside this list
// changes nothing.
void TLocationFavorites::Remove(const TLocationFavorite *favorite) {
  const auto found = std::find_if(FItems.begin(), FItems.end(), [&](const auto &item) { return item.get() == favorite; });
  if (found != FItems.end()) FItems.erase(found);
}

bool TLocationFavorites::Contains(const TLocationFavorite *favorite) const {
  return std::any_of(FItems.begin(), FItems.end(), [&](const auto &item) { return item.get() == favorite; });
}

// Null for -1 lets a search result be passed straight in, as GetSelected does when no favourite
// has the selected name.
TLocationFavorite *TLocationFavorites::GetItem(int index) const {
  return index >= 0 && index < GetCount() ? FItems[static_cast<size_t>(index)].get() : nullptr;
}

int TLocationFavorites::IndexOfName(const QString &name) const {
  for (int i = 0; i < GetCount(); ++i)
    if (FItems[static_cast<size_t>(i)]->Name.compare(name, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

// Unlike IndexOfName this compares names with case, and it returns the first match in list order.
int TLocationFavorites::IndexOfEqual(const TLocationFavorite &favorite) const {
  for (int i = 0; i < GetCount(); ++i)
    if (FItems[static_cast<size_t>(i)]->IsEqual(favorite, true)) return i;
  return -1;
}

TLocationFavorite *TLocationFavorites::FindById(qint32 id) const {
  for (const auto &item : FItems)
    if (item->Id == id) return item.get();
  return nullptr;
}

// Favourites are appended to the result, so a caller that wants only those of this point passes an
// empty vector.
void TLocationFavorites::FindInRadius(std::vector<TLocationFavorite *> &result, bool autoAssignOnly, double latitude,
                                      double longitude) const {
  struct Found {
    TLocationFavorite *Favorite;
    double Distance;
  };
  std::vector<Found> found;
  for (const auto &item : FItems) {
    if (autoAssignOnly && !item->AutoAssign) continue;
    const double distance = GeoDistance(true, item->Latitude, item->Longitude, latitude, longitude);
    // The edge belongs to the circle: radius 25 holds a point at distance 25.
    if (item->Radius >= distance) found.push_back({item.get(), distance});
  }
  // As numbers: radius first, then distance.
  std::stable_sort(found.begin(), found.end(), [](const Found &a, const Found &b) {
    // Radius 25 at distance 20 comes before radius 50 at distance 5, but after radius 25 at
    // distance 10.
    if (a.Favorite->Radius != b.Favorite->Radius) return a.Favorite->Radius < b.Favorite->Radius;
    return a.Distance < b.Distance;
  });
  for (const Found &f : found) result.push_back(f.Favorite);
}

bool TLocationFavorites::IsInAnyRadius(double latitude, double longitude) const {
  std::vector<TLocationFavorite *> found;
  FindInRadius(found, true, latitude, longitude);
  return !found.empty();
}

void TLocationFavorites::AutoAssignToImage(TImageData *image, bool considerDst, TLocationFavorite *target) const {
  if (!image || !image->HasPosition(0)) return;
  std::vector<TLocationFavorite *> found;
  // The circles are chosen once from the starting position, so a favourite that snaps the image
  // elsewhere does not change which others are applied.
  FindInRadius(found, true, image->GetLatitude(0), image->GetLongitude(0));
  // Widest first, so the nearest and smallest circle has the last word.
  for (auto it = found.rbegin(); it != found.rend(); ++it) (*it)->ApplyToImage(*image, considerDst, true, false, target);
}

void TLocationFavorites::AutoAssignToImages(const std::vector<TImageData *> &images, bool considerDst,
                                            TLocationFavorite *target) const {
  for (TImageData *image : images) AutoAssignToImage(image, considerDst, target);
}

// The source must be another list, since this one is emptied before the source is read. Pointers
// into this list become invalid. With keepIds the copies can still be found by their old ids;
// otherwise each has a fresh one.
void TLocationFavorites::CopyFrom(const TLocationFavorites &source, bool keepIds) {
  FItems.clear();
  for (const auto &item : source.FItems) {
    auto copy = TLocationFavorite::CreateCopy(*item);
    if (keepIds) copy->Id = item->Id;
    FItems.push_back(std::move(copy));
  }
  LastCsvFolder = source.LastCsvFolder;
  SelectedName = source.SelectedName;
}

void TLocationFavorites::LoadFromFile(const QString &fileName, bool merge) {
  if (!merge) Clear();
  TINIXML ini(fileName);
  ini.SelectInternalFile(kArea);
  // Names looked up by hash and one sort at the end: a file of many favourites of one name reads in
  // time linear in their number.
  TUniqueNames names(QStringLiteral("_%d"), 1, false);
  // The raw pointers stay usable while FItems grows, because only the unique_ptrs move, not the
  // favourites.
  QHash<QString, const TLocationFavorite *> byName;  // by folded name
  // Without merge the list is empty here, so both lookups start empty.
  for (const auto &item : FItems) {
    names.Add(item->Name);
    byName.insert(item->Name.toCaseFolded(), item.get());
  }
  for (const QString &section : ini.ReadSections()) {
    const QString name = QString::fromUtf8(ini.ReadString(section, QStringLiteral("Name"), QByteArray()));
    if (name.isEmpty()) continue;
    const TLocationFavorite *existing = byName.value(name.toCaseFolded());
    // When the file replaces the list, the first of several entries with one name is kept and the
    // later ones are dropped.
    if (existing && !merge) continue;
    QByteArrayList keywordBytes;
    ini.ReadList(section, QStringLiteral("key"), keywordBytes);
    QStringList keywords;
    for (const QByteArray &keyword : keywordBytes) keywords.append(QString::fromUtf8(keyword));
    // Missing keys get defaults that differ from those of the class: radius 10 instead of 25,
    // auto-assignment off, position and altitude unset.
    auto favorite = std::make_unique<TLocationFavorite>(
        name, ini.ReadInteger(section, QStringLiteral("Radius"), 10),
        ini.ReadFloat(section, QStringLiteral("Lat"), kUnsetCoordinate),
        ini.ReadFloat(section, QStringLiteral("Lng"), kUnsetCoordinate),
        ini.ReadBool(section, QStringLiteral("AutoAssign"), false), ini.ReadBool(section, QStringLiteral("Snap"), false),
        ini.ReadFloat(section, QStringLiteral("Alt"), kUnsetAltitude),
        ini.ReadString(section, QStringLiteral("Tz"), QByteArray()),
        QString::fromUtf8(ini.ReadString(section, QStringLiteral("ctrycode"), QByteArray())),
        QString::fromUtf8(ini.ReadString(section, QStringLiteral("ctry"), QByteArray())),
        QString::fromUtf8(ini.ReadString(section, QStringLiteral("state"), QByteArray())),
        QString::fromUtf8(ini.ReadString(section, QStringLiteral("city"), QByteArray())),
        QString::fromUtf8(ini.ReadString(section, QStringLiteral("subloc"), QByteArray())), &keywords);
    // A merged favourite whose name is taken comes in under the next free numbered name, unless it
    // carries the same data as the one of that name.
    if (existing) {
      // IsEqual leaves out the switches, so an entry that differs only in AutoAssign or Snap
      // counts as the same and is skipped.
      if (favorite->IsEqual(*existing, false)) continue;
      favorite->Name = names.Unique(name);
    }
    // Registered at once, so that a later section of the same file finds this name taken.
    names.Add(favorite->Name);
    byName.insert(favorite->Name.toCaseFolded(), favorite.get());
    FItems.push_back(std::move(favorite));
  }
  Sort();
}

void TLocationFavorites::SaveToFile(const QString &fileName) const {
  TINIXML ini(fileName);
  ini.SelectInternalFile(kArea);
  // Erasing first removes the sections of a longer earlier list: saving three favourites over five
  // would otherwise leave Item4 and Item5, which the next load would read back.
  ini.EraseInternalFile();
  ini.SelectInternalFile(kArea);
  int n = 0;
  for (const auto &item : FItems) {
    // The number only keeps the sections apart; loading goes by the Name key. Ids, LastCsvFolder
    // and SelectedName are not stored.
    const QString section = QStringLiteral("Item%1").arg(++n);
    ini.WriteString(section, QStringLiteral("Name"), item->Name.toUtf8());
    ini.WriteFloat(section, QStringLiteral("Lat"), item->Latitude);
    ini.WriteFloat(section, QStringLiteral("Lng"), item->Longitude);
    ini.WriteInteger(section, QStringLiteral("Radius"), item->Radius);
    ini.WriteInteger(section, QStringLiteral("AutoAssign"), item->AutoAssign ? 1 : 0);
    ini.WriteInteger(section, QStringLiteral("Snap"), item->Snap ? 1 : 0);
    ini.WriteFloat(section, QStringLiteral("Alt"), item->Altitude);
    ini.WriteString(section, QStringLiteral("Tz"), item->TimeZoneId);
    ini.WriteString(section, QStringLiteral("ctrycode"), item->CountryCode.toUtf8());
    ini.WriteString(section, QStringLiteral("ctry"), item->Country.toUtf8());
    ini.WriteString(section, QStringLiteral("state"), item->State.toUtf8());
    ini.WriteString(section, QStringLiteral("city"), item->City.toUtf8());
    ini.WriteString(section, QStringLiteral("subloc"), item->Sublocation.toUtf8());
    QByteArrayList keywords;
    for (const QString &keyword : item->Keywords) keywords.append(keyword.toUtf8());
    ini.WriteList(section, QStringLiteral("key"), keywords);
  }
  ini.UpdateFile();
}

// An index out of range gives a default coordinate instead of an error.
TGeoCoordinate TLocationFavoritesSearchReference::GetItem(int index) const {
  const TLocationFavorite *favorite = FFavorites.GetItem(index);
  return favorite ? TGeoCoordinate(favorite->Latitude, favorite->Longitude) : TGeoCoordinate();
}

QString TLocationFavoritesSearchReference::GetName(int index) const {
  const TLocationFavorite *favorite = FFavorites.GetItem(index);
  return favorite ? favorite->Name : QString();
}

int TLocationFavoritesSearchReference::GetRadius(int index) const {
  const TLocationFavorite *favorite = FFavorites.GetItem(index);
  return favorite ? favorite->Radius : 0;
}

}  // namespace quorvel
