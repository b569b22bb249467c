/*
 * Supports editing of text templates: it finds the placeholder at a caret, turns its options into
 * values and back, inserts or removes placeholders, and keeps named patterns in a settings file.
 * PlaceholderIdentifier turns a placeholder's name into a key, which PlaceholderPanelOf maps to
 * the kind of options it offers. The Read and Write functions work in pairs: the writer leaves out
 * defaults and the reader fills them in again. TTextTemplatePatterns holds its list in memory
 * between Load and Save, sorted by name after Load and Put.
 */
#include "imagedata/templates/TextTemplateEditing.h"

#include "common/storage/IniFile.h"
#include "common/text/Translation.h"
#include "imagedata/record/ImageDataFields.h"
#include "imagedata/templates/TextTemplate.h"

#include <algorithm>

namespace quorvel {

namespace {

// Accepts zero and negative numbers, so callers check the range themselves. A failed read sets
// value to 0, overwriting a default it held.
bool ReadInt(const QString &text, qint64 &value) {
  bool ok = false;
  value = text.trimmed().toLongLong(&ok);
  return ok;
}

// Every placeholder of a template, from the start.
std::vector<TPlaceholder> Placeholders(const QString &text) {
  std::vector<TPlaceholder> found;
  int from = 0;
  for (;;) {
    const int open = text.indexOf(u'{', from);
    if (open < 0) break;
    const int close = text.indexOf(u'}', open + 1);
    if (close < 0) break;
    // An inner "{" restarts the search there: "{a{b}" holds one placeholder, "b", opening at 2.
    const int nested = text.indexOf(u'{', open + 1);
    if (nested >= 0 && nested < close) {
      from = nested;
      continue;
    }
    found.push_back({text.mid(open + 1, close - open - 1), open, close});
    from = close + 1;
  }
  return found;
}

}  // namespace

// Blanks around the name are dropped here but stay in Text, so lengths in the template must come
// from Open and Close.
QString TPlaceholder::Name() const { return Text.section(u':', 0, 0).trimmed(); }

QString TPlaceholder::Options() const {
  const int colon = Text.indexOf(u':');
  return colon < 0 ? QString() : Text.mid(colon + 1);
}

std::optional<TPlaceholder> FindPlaceholderAt(const QString &text, int position) {
  if (position < 0 || position >= text.size()) return std::nullopt;
  // A "}" counts as part of its placeholder, so the search starts one character earlier. A
  // position on "{" finds nothing, because the scan for the end stops at that same brace.
  if (text[position] == u'}') --position;
  if (position < 0) return std::nullopt;
  int open = position;
  while (open >= 0 && text[open] != u'{' && text[open] != u'}') --open;
  if (open < 0 || text[open] != u'{') return std::nullopt;
  int close = position;
  while (close < text.size() && text[close] != u'}' && text[close] != u'{') ++close;
  if (close >= text.size() || text[close] != u'}') return std::nullopt;
  return TPlaceholder{text.mid(open + 1, close - open - 1), open, close};
}

// An unknown name gives 0 here, whereas the evaluator marks it with kTemplateKeyUnknown.
int PlaceholderIdentifier(const QString &name) {
  const QString lower = name.trimmed().toLower();
  if (lower == QLatin1String("filename")) return kTemplateKeyFileName;
  if (lower == QLatin1String("counter")) return kTemplateKeyCounter;
  if (lower == QLatin1String("folder")) return kTemplateKeyFolder;
  if (lower.isEmpty()) return 0;
  const TField type = FindImageDataItemType(name.trimmed().toLatin1());
  return type == TField::Dummy ? 0 : Ord(type);
}

TPlaceholderPanel PlaceholderPanelOf(int identifier) {
  if (identifier == kTemplateKeyCounter) return TPlaceholderPanel::Counter;
  if (identifier == kTemplateKeyFileName || identifier == kTemplateKeyFolder) return TPlaceholderPanel::Text;
  // Comes before the cast, so only ordinals of fields reach the type lookups below.
  if (identifier <= 0 || identifier >= kImageDataItemTypeCount) return TPlaceholderPanel::None;
  const TField type = static_cast<TField>(identifier);
  // The destination is formatted as a coordinate, so it gets the coordinate options.
  if (type == TField::GpsCoordinates || type == TField::GpsDestCoordinates) return TPlaceholderPanel::Coordinates;
  if (type == TField::GpsSpeed) return TPlaceholderPanel::Speed;
  if (type == TField::GpsAltitude) return TPlaceholderPanel::Altitude;
  switch (GetImageDataItemValueKind(type)) {
    case TImageDataValueKind::Line:
    case TImageDataValueKind::Text:
    case TImageDataValueKind::List: return TPlaceholderPanel::Text;
    case TImageDataValueKind::Date: return TPlaceholderPanel::Date;
    default: return TPlaceholderPanel::None;
  }
}

// Position matters, and empty parts count: the first part is the start, the second the digits.
// "12:4:R" gives start 12 and 4 digits; in "5:R" the second part is no number, so the digits stay
// automatic.
TCounterOptions ReadCounterOptions(const QString &options) {
  TCounterOptions result;
  result.Random = options.contains(u'R');
  const QStringList tokens = options.split(u':');
  qint64 number = 0;
  if (!tokens.isEmpty() && ReadInt(tokens[0], number) && number >= 1) result.Start = number;
  if (tokens.size() > 1 && ReadInt(tokens[1], number)) {
    result.CustomDigits = true;
    result.Digits = static_cast<int>(std::clamp<qint64>(number, 1, 9));
  }
  return result;
}

QString WriteCounterOptions(const TCounterOptions &options) {
  QString text;
  // The start is written even when it is 1, since digits are read from the second place: 3 digits
  // give "1:3".
  if (options.CustomDigits)
    text = QStringLiteral("%1:%2").arg(options.Start).arg(options.Digits);
  else if (options.Start != 1)
    text = QString::number(options.Start);
  if (options.Random) text += text.isEmpty() ? QStringLiteral("R") : QStringLiteral(":R");
  return text;
}

// Reads the same forms as ApplySpan but returns a length: "3-7" gives From 3 and Length 7 - 3 + 1
// = 5.
TTextOptions ReadTextOptions(const QString &options) {
  qint64 from = 1;
  qint64 to = 99;
  constexpr qint64 kUnlimited = 1 << 30;
  for (const QString &token : options.split(u':')) {
    qint64 number = 0;
    if (ReadInt(token, number) && number > 0) {
      to = number;
      break;
    }
    const int dash = token.indexOf(u'-');
    if (dash >= 0) {
      // A failed ReadInt leaves 0 behind, so a missing bound must be given its default again.
      if (!ReadInt(token.left(dash), from)) from = 1;
      if (!ReadInt(token.mid(dash + 1), to)) to = kUnlimited;
      break;
    }
  }
  from = std::max<qint64>(from, 1);
  // "3-" first ends at kUnlimited, then here at 3 + 98 = 101, which makes Length 99.
  if (to - from + 1 >= 100) to = from + 98;
  // A reversed range such as "7-3" comes to -3 and is raised to 1.
  return {static_cast<int>(std::min<qint64>(from, 999)), static_cast<int>(std::clamp<qint64>(to - from + 1, 1, 99))};
}

// Picks the shortest form that ReadTextOptions reads back: From 1 with Length 5 gives "5", From 3
// with Length 5 gives "3-7", From 3 with Length 99 gives "3-".
QString WriteTextOptions(const TTextOptions &options) {
  if (options.From == 1 && options.Length == 99) return {};
  if (options.From == 1) return QString::number(options.Length);
  if (options.Length != 99) return QStringLiteral("%1-%2").arg(options.From).arg(options.From + options.Length - 1);
  return QStringLiteral("%1-").arg(options.From);
}

// The last latitude or longitude part wins; negative numbers and unknown parts change nothing.
TCoordinateOptions ReadCoordinateOptions(const QString &options) {
  TCoordinateOptions result;
  for (const QString &raw : options.split(u':')) {
    const QString token = raw.trimmed().toLower();
    qint64 number = 0;
    if (token == QLatin1String("lat") || token == QLatin1String("x"))
      result.Which = 1;
    else if (token == QLatin1String("lng") || token == QLatin1String("y"))
      result.Which = 2;
    else if (token == QLatin1String("s"))
      result.Sexagesimal = true;
    else if (ReadInt(token, number) && number >= 0)
      result.Decimals = static_cast<int>(std::min<qint64>(number, 8));
  }
  return result;
}

QString WriteCoordinateOptions(const TCoordinateOptions &options) {
  QStringList parts;
  if (options.Which == 1) parts << QStringLiteral("lat");
  if (options.Which == 2) parts << QStringLiteral("lng");
  if (options.Sexagesimal) parts << QStringLiteral("s");
  // 6 is the default of both ReadCoordinateOptions and the evaluator, so it can be left out;
  // longitude with 4 decimals gives "lng:4".
  if (options.Decimals != 6) parts << QString::number(options.Decimals);
  return parts.join(u':');
}

// "M" is metric for altitude but imperial for speed, so the altitude flag must fit the field. In a
// metric application "k" for speed comes back as Default, or as Metric if that button is already
// checked.
TUnitChoice ReadUnitOptions(const QString &options, bool altitude, bool appImperial, TUnitChoice checked) {
  const QString upper = options.trimmed().toUpper();
  TUnitChoice named = TUnitChoice::Default;
  if (upper == (altitude ? QLatin1String("M") : QLatin1String("K"))) named = TUnitChoice::Metric;
  if (upper == (altitude ? QLatin1String("FT") : QLatin1String("M"))) named = TUnitChoice::Imperial;
  const TUnitChoice app = appImperial ? TUnitChoice::Imperial : TUnitChoice::Metric;
  if (named == app && checked != named) return TUnitChoice::Default;
  return named;
}

// Default writes nothing, and the evaluator then uses the unit its caller passes.
QString WriteUnitOptions(TUnitChoice unit, bool altitude) {
  switch (unit) {
    case TUnitChoice::Metric: return altitude ? QStringLiteral("m") : QStringLiteral("k");
    case TUnitChoice::Imperial: return altitude ? QStringLiteral("ft") : QStringLiteral("m");
    case TUnitChoice::Default: break;
  }
  return {};
}

// Among specifiers of one letter the shorter must come first, because UsedDateSpecifiers walks the
// list backwards and relies on meeting the longer one first.
QStringList DateSpecifiers() {
  static const QStringList specifiers{"c",  "d",  "dd", "ddd", "dddd", "ddddd", "dddddd", "m",
                                      "mm", "mmm", "mmmm", "yy", "yyyy", "h", "hh", "n",
                                      "nn", "s",  "ss", "z",   "zzz",  "t",     "tt"};
  return specifiers;
}

QStringList UsedDateSpecifiers(const QString &options) {
  const QString lower = options.toLower();
  const QStringList all = DateSpecifiers();
  QStringList used;
  for (int tag = static_cast<int>(all.size()) - 1; tag >= 0; --tag) {
    const QString &specifier = all[tag];
    if (!lower.contains(specifier)) continue;
    // Skips a specifier contained in one already listed: "yyyy-mm" gives "yyyy" and "mm", but not
    // "yy" or "m".
    const bool hidden =
        std::any_of(used.begin(), used.end(), [&specifier](const QString &counted) { return counted.contains(specifier); });
    if (!hidden) used << specifier;
  }
  return used;
}

QString WritePlaceholderOptions(const QString &text, int caret, const QString &options, int &newCaret) {
  newCaret = caret;
  const auto placeholder = FindPlaceholderAt(text, caret);
  if (!placeholder) return text;
  // Empty options take the colon away too, and blanks around the name are lost.
  const QString inner = options.isEmpty() ? placeholder->Name() : placeholder->Name() + u':' + options;
  QString result = text;
  result.replace(placeholder->Open + 1, placeholder->Close - placeholder->Open - 1, inner);
  // The caret lands just before "}", where FindPlaceholderAt still finds this placeholder, so its
  // options can be changed again. "{Counter}" given "5" becomes "{Counter:5}" with the caret at 0
  // + 1 + 9 = 10.
  newCaret = placeholder->Open + 1 + static_cast<int>(inner.size());
  return result;
}

QString PlaceholderFor(int identifier) {
  switch (identifier) {
    case kTemplateKeyFileName: return QStringLiteral("{Filename}");
    case kTemplateKeyCounter: return QStringLiteral("{Counter}");
    case kTemplateKeyFolder: return QStringLiteral("{Folder}");
    default: break;
  }
  // An identifier that is no field gives an empty text; the check also guards the cast.
  if (identifier <= 0 || identifier >= kImageDataItemTypeCount) return {};
  return u'{' + QString::fromLatin1(GetImageDataItemKey(static_cast<TField>(identifier))) + u'}';
}

QString TogglePlaceholder(const QString &text, int caret, int selected, int identifier, int &newCaret) {
  for (const TPlaceholder &placeholder : Placeholders(text)) {
    // Compared by identifier, so case and options do not matter: "{counter:5}" is found as the
    // counter and removed whole.
    if (PlaceholderIdentifier(placeholder.Name()) != identifier) continue;
    newCaret = placeholder.Open;
    return QString(text).remove(placeholder.Open, placeholder.Close - placeholder.Open + 1);
  }
  int at = std::clamp(caret, 0, static_cast<int>(text.size()));
  int length = std::clamp(selected, 0, static_cast<int>(text.size()) - at);
  // Inserting inside another placeholder would split it: in "a{City}b" with the caret at 3 the new
  // one goes in at 7.
  if (const auto inside = FindPlaceholderAt(text, at)) {
    at = inside->Close + 1;
    length = 0;
  }
  newCaret = at + 1;
  return QString(text).replace(at, length, PlaceholderFor(identifier));
}

TTextTemplatePatterns::TTextTemplatePatterns(QString iniFile, QString section, QString lastKey)
    : FIniFile(std::move(iniFile)), FSection(std::move(section)), FLastKey(std::move(lastKey)) {}

// Names are translated but templates are not, since their keys are parsed. The first entry also
// supplies the start text when Load finds no patterns.
std::vector<TTextPattern> TTextTemplatePatterns::BuiltIn() {
  return {{TranslateText(QStringLiteral("Taken Date")), QStringLiteral("{TakenDate:yyyy-mm-dd-hhnnss}")},
          {TranslateText(QStringLiteral("Numbers with Camera Params")),
           QStringLiteral("{Counter}_{CameraModel}_{FocalLength}mm_F{Aperture}_ISO{ISO}_{ExposureTime}s")},
          {TranslateText(QStringLiteral("Taken Date with Location")),
           QStringLiteral("{CountryCode}_{City}_{Sublocation}_{TakenDate}")},
          {TranslateText(QStringLiteral("Numbers in Random Order")), QStringLiteral("{Counter:R}")}};
}

void TTextTemplatePatterns::Load() {
  FPatterns.clear();
  const TIniFile ini(FIniFile);
  for (const QString &key : ini.ReadSection(FSection)) {
    qint64 number = 0;
    // The last text lies in the same section under FLastKey, which must not be an integer or it
    // would be loaded as a pattern.
    if (!ReadInt(key, number)) continue;
    const QByteArray raw = ini.ReadString(FSection, key);
    // Byte 0xFF cannot occur in UTF-8, so the split is made on the raw bytes, before decoding.
    // Without it the whole value becomes the name and the template is empty.
    const int split = raw.indexOf('\xFF');
    if (split < 0)
      FPatterns.push_back({QString::fromUtf8(raw), QString()});
    else
      FPatterns.push_back({QString::fromUtf8(raw.left(split)), QString::fromUtf8(raw.mid(split + 1))});
  }
  if (FPatterns.empty()) {
    FPatterns = BuiltIn();
    // Must come before Sort, which can put another pattern at the front.
    FStartText = FPatterns.front().Template;
  } else {
    FStartText = ini.ReadUtf8String(FSection, FLastKey);
  }
  Sort();
}

void TTextTemplatePatterns::Save(bool skipLast, const QString &text) const {
  TIniFile ini(FIniFile);
  // Old integer keys are deleted first: when the list shrinks from 5 patterns to 3, keys 4 and 5
  // would otherwise return with the next Load. Other keys stay, so a skipped last text keeps its
  // stored value.
  for (const QString &key : ini.ReadSection(FSection)) {
    qint64 number = 0;
    if (ReadInt(key, number)) ini.DeleteKey(FSection, key);
  }
  for (size_t i = 0; i < FPatterns.size(); ++i)
    ini.WriteString(FSection, QString::number(i + 1),
                    FPatterns[i].Name.toUtf8() + '\xFF' + FPatterns[i].Template.toUtf8());
  if (!skipLast) ini.WriteUtf8String(FSection, FLastKey, text.trimmed());
  ini.UpdateFile();
}

int TTextTemplatePatterns::IndexOfTemplate(const QString &text) const {
  const QString trimmed = text.trimmed();
  for (size_t i = 0; i < FPatterns.size(); ++i)
    if (FPatterns[i].Template == trimmed) return static_cast<int>(i);
  return -1;
}

int TTextTemplatePatterns::IndexOfName(const QString &name) const {
  for (size_t i = 0; i < FPatterns.size(); ++i)
    if (FPatterns[i].Name.compare(name, Qt::CaseInsensitive) == 0) return static_cast<int>(i);
  return -1;
}

// An existing name keeps its stored spelling. Sorting can move entries, so the index is looked up
// again, and indexes taken before the call may no longer fit.
int TTextTemplatePatterns::Put(const QString &name, const QString &templ) {
  const int existing = IndexOfName(name);
  if (existing >= 0)
    FPatterns[existing].Template = templ;
  else
    FPatterns.push_back({name, templ});
  Sort();
  return IndexOfName(name);
}

// An index out of range, such as the -1 of a failed search, does nothing. Erasing keeps the order,
// so no new sort is needed.
void TTextTemplatePatterns::Remove(int index) {
  if (index >= 0 && index < static_cast<int>(FPatterns.size())) FPatterns.erase(FPatterns.begin() + index);
}

// Stable, so loaded names that differ only in case keep their order, and IndexOfName returns the
// first of them.
void TTextTemplatePatterns::Sort() {
  std::stable_sort(FPatterns.begin(), FPatterns.end(), [](const TTextPattern &a, const TTextPattern &b) {
    return a.Name.compare(b.Name, Qt::CaseInsensitive) < 0;
  });
}

}  // namespace quorvel
