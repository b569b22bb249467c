// qvinfo condition, match and searches: what the search logic makes of condition texts, of files
// under a condition and of a named-search file.
#include <QFileInfo>
#include <vector>

#include "Registry.h"
#include "common/base/Errors.h"
#include "common/storage/IniXml.h"
#include "imagedata/record/ImageData.h"
#include "search/ImageSearch.h"
#include "search/ImageSearchTemplates.h"

namespace {

// Three commands show how the search code understands its input. Condition texts are parsed and
// printed back, files are tested against a condition, and a file of named searches is listed.
// Conditions are held by a TImageSearchItemsGroup, which works on UTF-8 bytes, hence the
// conversions around it. Matching can also need reference points such as the map position, a
// current photo or favourites, which RunMatch gathers from its options before it parses the
// condition.
int RunCondition(const QStringList &args) {
  if (args.isEmpty()) {
    qvinfo::PrintError(QStringLiteral("condition"), QStringLiteral("usage: condition TEXT..."));
    return 2;
  }
  // The groups below keep to a pointer to these formats, so they are declared first and outlive
  // them.
  quorvel::TFileFormatGroups formats;
  for (const QString &input : args) {
    // Each text gets a new root, so nothing of one condition carries over to the next.
    quorvel::TImageSearchItemsGroup root(nullptr, &formats);
    root.ParseText(input.toUtf8());
    qvinfo::PrintJson({{QStringLiteral("input"), input},
                       {QStringLiteral("text"), QString::fromUtf8(root.GetText())},
                       {QStringLiteral("formatted"), QString::fromUtf8(root.GetFormattedText())}});
  }
  return 0;
}

// The favourites of a favorites.xml: area "QuorvelPositions", sections Item1, Item2 ... with Name,
// Lat, Lng and Radius; a section without a name is skipped.
class TFavoritesFile : public quorvel::TImageSearchFavorites {
 public:
  explicit TFavoritesFile(const QString &fileName) {
    quorvel::TINIXML xml(fileName);
    xml.SelectInternalFile(QStringLiteral("QuorvelPositions"));
    // The sections are read in number order until one is absent. With Item1, Item2 and Item4 in
    // the file, reading ends at the missing Item3 and Item4 is not loaded.
    for (int number = 1;; ++number) {
      const QString section = QStringLiteral("Item%1").arg(number);
      // The name is normalised because the list of sections is compared with it as plain text.
      if (!xml.ReadSections().contains(quorvel::TINIXML::NormalisedName(section))) break;
      const QString name = QString::fromUtf8(xml.ReadString(section, QStringLiteral("Name"), QByteArray()));
      if (name.isEmpty()) continue;
      // Indexes count the entries kept, not the section numbers: if Item2 has no name, Item3 is
      // found at index 1. A missing coordinate becomes kUnsetCoordinate and a missing radius 10.
      FItems.push_back({name,
                        {xml.ReadFloat(section, QStringLiteral("Lat"), quorvel::kUnsetCoordinate),
                         xml.ReadFloat(section, QStringLiteral("Lng"), quorvel::kUnsetCoordinate)},
                        xml.ReadInteger(section, QStringLiteral("Radius"), 10)});
    }
  }
  // Case is ignored, and the first of several equal names wins. The result is -1 if there is none,
  // which must not be passed on to the getters.
  int IndexOfName(const QString &name) const override {
    for (size_t i = 0; i < FItems.size(); ++i)
      if (FItems[i].Name.compare(name, Qt::CaseInsensitive) == 0) return static_cast<int>(i);
    return -1;
  }
  // at() checks the index: -1 turns into a huge size_t and throws std::out_of_range instead of
  // reading outside the list. GetName and GetRadius behave the same way.
  quorvel::TGeoCoordinate GetItem(int index) const override { return FItems.at(static_cast<size_t>(index)).Position; }
  int GetCount() const override { return static_cast<int>(FItems.size()); }
  QString GetName(int index) const override { return FItems.at(static_cast<size_t>(index)).Name; }
  int GetRadius(int index) const override { return FItems.at(static_cast<size_t>(index)).Radius; }

 private:
  struct TItem {
    QString Name;
    quorvel::TGeoCoordinate Position;
    int Radius;
  };
  // Filled in the constructor and not changed afterwards, so an index stays valid as long as the
  // object lives.
  std::vector<TItem> FItems;
};

// "LAT,LNG" in degrees with "." decimals.
bool ParsePosition(const QString &text, double &latitude, double &longitude) {
  const QStringList parts = text.split(QLatin1Char(','));
  bool latitudeOk = false;
  bool longitudeOk = false;
  // Exactly two parts are required, so decimal commas are refused: "47,5,8,5" splits into four,
  // while "47.5, 8.5" is accepted because the parts are trimmed.
  if (parts.size() == 2) {
    latitude = parts[0].trimmed().toDouble(&latitudeOk);
    longitude = parts[1].trimmed().toDouble(&longitudeOk);
  }
  // The outputs may already have been written when this returns false, so a caller has to drop
  // them then.
  return latitudeOk && longitudeOk && quorvel::IsValidCoordinate(latitude, longitude);
}

int RunMatch(const QStringList &args) {
  const QString usage =
      QStringLiteral("usage: match [--favorites FILE] [--map LAT,LNG] [--current FILE] CONDITION FILE...");
  quorvel::TImageSearchReferencePoints points;
  // points holds a plain pointer to this object, so it has to live until the last file has been
  // matched.
  std::unique_ptr<TFavoritesFile> favorites;
  qsizetype at = 0;
  // Options come in pairs of name and value and have to stand before the condition. The first
  // argument without "--" ends the loop, and at then points to the condition.
  while (at + 1 < args.size() && args[at].startsWith(QStringLiteral("--"))) {
    const QString &option = args[at];
    const QString &value = args[at + 1];
    if (option == QStringLiteral("--map")) {
      // The numbers go straight into points; returning on failure keeps a half-read position from
      // being used.
      if (!ParsePosition(value, points.MapLatitude, points.MapLongitude)) {
        qvinfo::PrintError(value, QStringLiteral("the map position is not LAT,LNG"));
        return 2;
      }
    } else if (option == QStringLiteral("--favorites")) {
      if (!QFileInfo(value).isFile()) {
        qvinfo::PrintError(value, QStringLiteral("no such file"));
        return 1;
      }
      try {
        favorites = std::make_unique<TFavoritesFile>(value);
      } catch (const quorvel::Error &error) {
        qvinfo::PrintError(value, error.Message());
        return 1;
      }
      points.Favorites = favorites.get();
    } else if (option == QStringLiteral("--current")) {
      if (!QFileInfo(value).isFile()) {
        qvinfo::PrintError(value, QStringLiteral("no such file"));
        return 1;
      }
      auto current = quorvel::TImageData::CreateEmpty(value);
      current->EnsureLoaded();
      // Two numbers are taken over, so the record itself is no longer needed after this block.
      points.CurrentLatitude = current->GetLatitude(0);
      points.CurrentLongitude = current->GetLongitude(0);
    } else {
      qvinfo::PrintError(option, usage);
      return 2;
    }
    at += 2;
  }
  // A condition and at least one file must be left. For "--map 47.5,8.5 COND a.jpg" there are 4
  // arguments and at is 2, which leaves the 2 required.
  if (args.size() - at < 2) {
    qvinfo::PrintError(QStringLiteral("match"), usage);
    return 2;
  }
  quorvel::TFileFormatGroups formats;
  quorvel::TImageSearchItemsGroup root(nullptr, &formats);
  root.ParseText(args[at].toUtf8());
  int result = 0;
  for (qsizetype i = at + 1; i < args.size(); ++i) {
    const QString &file = args[i];
    if (!QFileInfo(file).isFile()) {
      qvinfo::PrintError(file, QStringLiteral("no such file"));
      // A missing file is passed over and the others are still judged.
      result = 1;
      continue;
    }
    // As the file filter judges: the name first, the record only when the condition needs it.
    const bool nameMatches = root.MatchFileName(QFileInfo(file).fileName());
    bool matches = nameMatches;
    // A file refused by its name is not opened at all. If the condition needs no metadata, the
    // answer for the name is the final one.
    if (matches && root.NeedsMetadata()) {
      auto record = quorvel::TImageData::CreateEmpty(file);
      record->EnsureLoaded();
      matches = root.MatchImage(record.get(), points);
    }
    qvinfo::PrintJson({{QStringLiteral("file"), file},
                       {QStringLiteral("name_matches"), nameMatches},
                       {QStringLiteral("matches"), matches}});
  }
  // The exit code speaks of missing files, not of the outcome: a file that does not match still
  // gives 0.
  return result;
}

int RunSearches(const QStringList &args) {
  if (args.size() != 1) {
    qvinfo::PrintError(QStringLiteral("searches"), QStringLiteral("usage: searches FILE"));
    return 2;
  }
  // The check gives a missing file its own error, so it cannot be taken for a file without
  // searches, which prints nothing and returns 0.
  if (!QFileInfo(args[0]).isFile()) {
    qvinfo::PrintError(args[0], QStringLiteral("no such file"));
    return 1;
  }
  quorvel::TFileFormatGroups formats;
  quorvel::TImageSearch search(&formats);
  search.LoadFromFile(args[0]);
  for (int i = 0; i < search.GetTemplateCount(); ++i) {
    // The condition is printed as the parsed template writes it, so its form may differ from the
    // text in the file.
    qvinfo::PrintJson({{QStringLiteral("name"), search.GetTemplateName(i)},
                       {QStringLiteral("condition"), QString::fromUtf8(search.GetTemplate(i)->GetText())}});
  }
  return 0;
}

const qvinfo::Register condition(QStringLiteral("condition"),
                                 {QStringLiteral("TEXT..."),
                                  QStringLiteral("each search condition as read back: input, text, formatted"),
                                  RunCondition});
// RunMatch has its own usage text with the same options, so both have to be changed together.
const qvinfo::Register match(QStringLiteral("match"),
                             {QStringLiteral("[--favorites FILE] [--map LAT,LNG] [--current FILE] CONDITION FILE..."),
                              QStringLiteral("whether each file passes the condition as the file filter judges it "
                                             "(name, then record): file, name_matches, matches"),
                              RunMatch});
const qvinfo::Register searches(QStringLiteral("searches"),
                                {QStringLiteral("FILE"),
                                 QStringLiteral("the named searches of a search.xml: name, condition"),
                                 RunSearches});

}  // namespace
