// The favourites dialog's field values, names, keyword list and tree, without widgets.
#include "locations/LocationFavoritesEdit.h"

#include "common/text/TextTools.h"
#include "common/text/UserNumber.h"
#include "geo/GeoValues.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace quorvel {

namespace {

bool HasName(const TLocationFavorites &favorites, const QString &name) { return favorites.IndexOfName(name) >= 0; }

// Compares without regard to case, so "Berlin" and "berlin" count as one keyword; -1 means that
// the list has no such entry.
int KeywordIndex(const QList<TFavoriteKeyword> &keywords, const QString &text) {
  for (int i = 0; i < keywords.size(); ++i)
    if (keywords[i].Text.compare(text, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

bool ContainsKeyword(const QStringList &keywords, const QString &text) {
  return keywords.contains(text, Qt::CaseInsensitive);
}

TFavoriteSwitch Switch(bool on) { return on ? TFavoriteSwitch::On : TFavoriteSwitch::Off; }

}  // namespace

// The active flags stay as they are. Both switches go to Off rather than Mixed, so a later
// ApplyFieldsToFavorite does switch them off in each favourite it writes to, while emptied fields
// that are not active still leave the stored values alone.
void TLocationFavoriteFields::ClearValues() {
  Radius = 0;
  AutoAssign = TFavoriteSwitch::Off;
  Snap = TFavoriteSwitch::Off;
  Altitude.clear();
  TimeZoneId.clear();
  CountryCode.clear();
  Country.clear();
  State.clear();
  City.clear();
  Sublocation.clear();
  Keywords.clear();
}

QString ProposeNewFavoriteName(const TLocationFavorites &favorites, const QString &base) {
  QString name = base;
  // The bare base is tried first and numbering starts at 1: with "Noname" and "Noname 1" taken the
  // result is "Noname 2".
  for (int number = 1; HasName(favorites, name); ++number) name = base + u' ' + QString::number(number);
  return name;
}

QString ProposeCopyName(const TLocationFavorites &favorites, const QString &name) {
  if (!HasName(favorites, name)) return name;
  QString stem = name;
  // The first proposal may be the name itself, which the loop then rejects as taken: "Home 3"
  // gives stem "Home" and number 3, fails at "Home 3" and ends at "Home 4" if that is free. A
  // plain "Home" has no number and goes on with "Home 2".
  qint32 number = SplitTrailingNumber(stem);
  if (number < 0) number = 2;
  QString proposal;
  do {
    proposal = stem + u' ' + QString::number(number++);
  } while (HasName(favorites, proposal));
  return proposal;
}

qint32 RadiusInMetres(double shown, bool feet) {
  // Feet are rounded to the nearest metre, which undoes the rounding to whole feet in
  // FieldsFromFavorites: 30 m is shown as 98 ft, and 98 ft is 29.87 m, stored as 30 again. A value
  // in metres just loses its decimals.
  return feet ? static_cast<qint32>(std::nearbyint(shown * kMetresPerFoot)) : static_cast<qint32>(shown);
}

QString AltitudeFieldText(double metres, bool feet) {
  if (!IsValidAltitude(metres)) return QString();
  // One decimal is kept, so 100 m reads "328.1" in feet. QString::number writes a decimal point
  // whatever the locale.
  return QString::number(feet ? metres / kMetresPerFoot : metres, 'f', 1);
}

double AltitudeFromFieldText(const QString &text, bool feet) {
  const TUserNumber read = ReadUserNumber(text);
  if (!read.IsNumber()) return kUnsetAltitude;
  // Only a value that passes IsValidAltitude is scaled from feet; any other number is returned
  // just as it was read.
  return feet && IsValidAltitude(read.Value) ? read.Value * kMetresPerFoot : read.Value;
}

// Works on one favourite, so a caller with several selected calls it for each. Even allFields does
// not force a Mixed switch: the favourite then keeps its own setting, as there is no single value
// to write.
void ApplyFieldsToFavorite(const TLocationFavoriteFields &fields, TLocationFavorite &favorite, bool feet,
                           bool allFields) {
  const auto active = [&](TFavoriteField field) { return allFields || fields.Active[field]; };
  if (allFields || fields.NameActive) favorite.Name = fields.Name.trimmed();
  if (active(ffRadius)) favorite.Radius = RadiusInMetres(fields.Radius, feet);
  if (fields.AutoAssign != TFavoriteSwitch::Mixed) favorite.AutoAssign = fields.AutoAssign == TFavoriteSwitch::On;
  if (fields.Snap != TFavoriteSwitch::Mixed) favorite.Snap = fields.Snap == TFavoriteSwitch::On;
  if (active(ffAltitude)) favorite.Altitude = AltitudeFromFieldText(fields.Altitude, feet);
  if (active(ffTimeZone)) favorite.TimeZoneId = fields.TimeZoneId;
  if (active(ffCountryCode)) favorite.CountryCode = fields.CountryCode;
  if (active(ffCountry)) favorite.Country = fields.Country.trimmed();
  if (active(ffState)) favorite.State = fields.State.trimmed();
  if (active(ffCity)) favorite.City = fields.City.trimmed();
  if (active(ffSublocation)) favorite.Sublocation = fields.Sublocation.trimmed();
  if (active(ffKeywords)) {
    QStringList keywords;
    // The new list is built while favorite.Keywords still holds the old one, because an OnSome
    // keyword is kept only where it was before. With A having "sea" and B having "sea" and "ice",
    // "ice" stays on B and is not added to A. Typed and OnAll keywords go to every favourite
    // written, and a keyword deleted from the list disappears from each.
    for (const TFavoriteKeyword &keyword : fields.Keywords)
      if (keyword.Mark != TFavoriteKeywordMark::OnSome || ContainsKeyword(favorite.Keywords, keyword.Text))
        keywords.append(keyword.Text);
    favorite.AssignKeywords(keywords);
  }
}

TLocationFavoriteFields FieldsFromFavorites(const TLocationFavorite &shown,
                                            const std::vector<TLocationFavorite *> &selection, bool feet,
                                            bool listMode) {
  TLocationFavoriteFields fields;
  const bool several = selection.size() > 1;
  fields.Name = several ? QString() : shown.Name;
  fields.NameActive = !several;
  // With several favourites selected all fields start out inactive, so applying them unchanged
  // overwrites none of the single values; what they show comes from the focused favourite.
  fields.Active.fill(!several);
  fields.AutoAssign = Switch(shown.AutoAssign);
  fields.Snap = Switch(shown.Snap);
  for (const TLocationFavorite *other : selection) {
    if (other->AutoAssign != shown.AutoAssign) fields.AutoAssign = TFavoriteSwitch::Mixed;
    if (other->Snap != shown.Snap) fields.Snap = TFavoriteSwitch::Mixed;
  }
  fields.Radius = feet ? std::round(shown.Radius / kMetresPerFoot) : shown.Radius;
  fields.Altitude = AltitudeFieldText(shown.Altitude, feet);
  fields.TimeZoneId = shown.TimeZoneId;
  fields.CountryCode = shown.CountryCode;
  fields.Country = shown.Country;
  fields.State = shown.State;
  fields.City = shown.City;
  fields.Sublocation = shown.Sublocation;
  for (const QString &keyword : shown.Keywords) fields.Keywords.append({keyword, TFavoriteKeywordMark::OnAll});
  // Extends the list to the union of all selected favourites: those of the shown one come first,
  // then the others in selection order, each keyword once ignoring case.
  for (const TLocationFavorite *other : selection)
    for (const QString &keyword : other->Keywords)
      if (KeywordIndex(fields.Keywords, keyword) < 0) fields.Keywords.append({keyword, TFavoriteKeywordMark::OnAll});
  if (listMode) {
    for (TFavoriteKeyword &keyword : fields.Keywords) {
      // One favourite without the keyword is enough for OnSome. With an empty selection nothing
      // lacks it and the mark stays OnAll.
      const bool someLack = std::any_of(selection.begin(), selection.end(), [&](const TLocationFavorite *other) {
        return !ContainsKeyword(other->Keywords, keyword.Text);
      });
      if (someLack) keyword.Mark = TFavoriteKeywordMark::OnSome;
    }
  }
  return fields;
}

// --- tree ---

namespace {

// An empty result tells BuildFavoritesTree to skip the level for this favourite. The coordinate
// level works on hundredths of a degree, so that close neighbours can fall into one group, and it
// is skipped as well when no formatter was passed.
QString GroupValue(const TLocationFavorite &favorite, int group,
                   const std::function<QString(double, double)> &formatCoordinate) {
  switch (group) {
    case fgCountryCode: return favorite.CountryCode;
    case fgCountry: return favorite.Country;
    case fgState: return favorite.State;
    case fgCity: return favorite.City;
    case fgCoordinate: {
      if (!IsValidCoordinate(favorite.Latitude, favorite.Longitude)) return QString();
      const auto round2 = [](double value) { return std::trunc(value * 100 + 0.5) / 100; };
      return formatCoordinate ? formatCoordinate(round2(favorite.Latitude), round2(favorite.Longitude)) : QString();
    }
  }
  return QString();
}

// Must run after the last favourite is inserted, because the label takes the final Count. Sorting
// compares Group for groups, whose Text is still empty at that point, and the stable sort leaves
// favourites of equal name in list order.
void SortNode(TFavoritesTreeNode &node) {
  std::stable_sort(node.Children.begin(), node.Children.end(), [](const auto &a, const auto &b) {
    const bool aGroup = !a->Favorite;
    const bool bGroup = !b->Favorite;
    if (aGroup != bGroup) return aGroup;
    const QString &left = aGroup ? a->Group : a->Text;
    const QString &right = bGroup ? b->Group : b->Text;
    return left.compare(right, Qt::CaseInsensitive) < 0;
  });
  for (auto &child : node.Children) {
    if (child->Favorite) continue;
    SortNode(*child);
    child->Text = child->Group + QStringLiteral(" (") + QString::number(child->Count) + u')';
  }
}

}  // namespace

// Each favourite walks down from the root through the levels that are on, creating groups as
// needed, and ends as a leaf. With country and city on, one in "Germany" without a city hangs
// directly below "Germany". Favourites with an empty name are left out. Leaves only point to the
// favourites, so the tree must not be used after the list has deleted them.
std::unique_ptr<TFavoritesTreeNode> BuildFavoritesTree(
    const TLocationFavorites &favorites, int groupOptions,
    const std::function<QString(double latitude, double longitude)> &formatCoordinate) {
  auto root = std::make_unique<TFavoritesTreeNode>();
  static const int kLevels[] = {fgCountryCode, fgCountry, fgState, fgCity, fgCoordinate};
  for (int i = 0; i < favorites.GetCount(); ++i) {
    TLocationFavorite *favorite = favorites.GetItem(i);
    if (favorite->Name.isEmpty()) continue;
    TFavoritesTreeNode *parent = root.get();
    for (const int level : kLevels) {
      if (!(groupOptions & level)) continue;
      const QString value = GroupValue(*favorite, level, formatCoordinate);
      if (value.isEmpty()) continue;
      TFavoritesTreeNode *group = nullptr;
      // Groups match ignoring case, and the spelling of the first favourite that opened the group
      // stays as its value.
      for (auto &child : parent->Children)
        if (!child->Favorite && child->Group.compare(value, Qt::CaseInsensitive) == 0) group = child.get();
      if (!group) {
        parent->Children.push_back(std::make_unique<TFavoritesTreeNode>());
        group = parent->Children.back().get();
        group->Group = value;
      }
      // Counted on every level passed, so a country's number includes the favourites inside its
      // cities, not just its direct children.
      ++group->Count;
      parent = group;
    }
    auto leaf = std::make_unique<TFavoritesTreeNode>();
    leaf->Text = favorite->Name;
    leaf->Favorite = favorite;
    parent->Children.push_back(std::move(leaf));
  }
  SortNode(*root);
  return root;
}

// Appends to result without clearing it, so the caller passes an empty vector or collects several
// nodes into one.
void CollectTreeFavorites(const TFavoritesTreeNode &node, std::vector<TLocationFavorite *> &result) {
  if (node.Favorite) {
    result.push_back(node.Favorite);
    return;
  }
  for (const auto &child : node.Children) CollectTreeFavorites(*child, result);
}

// --- keywords ---

int AddTypedKeyword(QList<TFavoriteKeyword> &keywords, const QString &text) {
  const QString keyword = text.trimmed();
  if (keyword.isEmpty()) return -1;
  const int index = KeywordIndex(keywords, keyword);
  if (index >= 0) {
    // The entry keeps its place but takes the new spelling. The Typed mark also turns an OnSome
    // keyword into one that ApplyFieldsToFavorite gives to all selected favourites.
    keywords[index] = {keyword, TFavoriteKeywordMark::Typed};
    return index;
  }
  keywords.append({keyword, TFavoriteKeywordMark::Typed});
  return static_cast<int>(keywords.size()) - 1;
}

void PasteKeywords(QList<TFavoriteKeyword> &keywords, const QString &text) {
  // A CR LF pair yields an empty part, which the split drops; parts made of blanks alone are
  // dropped by AddTypedKeyword.
  static const QRegularExpression separators(QStringLiteral("[;,\\r\\n]"));
  for (const QString &part : text.split(separators, Qt::SkipEmptyParts)) AddTypedKeyword(keywords, part);
}

}  // namespace quorvel
