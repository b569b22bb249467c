// The text form of search conditions: writing and reading.
#include "common/text/SearchLexer.h"
#include "common/text/UserNumber.h"
#include "common/values/DateTimeValue.h"
#include "geo/DateText.h"
#include "search/ImageSearch.h"

#include <QByteArrayList>

#include <cctype>

namespace quorvel {

namespace {

using CoordOp = TImageSearchCoordinateOperator;
using CompareOp = TImageSearchCompareOperator;
using TextOp = TImageSearchTextOperator;
using DateKind = TImageSearchDateKind;

// Works on its own copy of the text, because NextSearchToken consumes what it reads; an empty
// token marks the end.
QByteArrayList SearchTokens(QByteArray text) {
  QByteArrayList tokens;
  QByteArray token;
  while (true) {
    NextSearchToken(text, false, true, false, false, false, token);
    if (token.isEmpty()) break;
    tokens.append(token);
  }
  return tokens;
}

// Reading past the end gives an empty token, so the parsers can ask for fixed positions in a
// truncated condition and fall back to their defaults. The index must not be negative.
QByteArray TokenAt(const QByteArrayList &tokens, qsizetype index) {
  return index < tokens.size() ? tokens[index] : QByteArray();
}

bool SameWord(const QByteArray &a, const char *b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// Doubling the inner quotes keeps them from ending the value: it's becomes 'it''s'.
QByteArray Quote(const QString &value) {
  QByteArray bytes = value.toUtf8();
  bytes.replace('\'', "''");
  return '\'' + bytes + '\'';
}

// Reverses Quote: 'it''s' gives it's. A token without an opening quote gives an empty string,
// while a missing closing quote is tolerated.
QString Unquote(const QByteArray &token) {
  if (!token.startsWith('\'')) return {};
  QByteArray inner = token.mid(1);
  if (inner.endsWith('\'')) inner.chop(1);
  inner.replace("''", "'");
  return QString::fromUtf8(inner);
}

// "2,5" reads as 2.5; unreadable gives 0.
double ReadNumber(const QByteArray &token) {
  const TUserNumber number = ReadUserNumber(QString::fromLatin1(token));
  return number.IsNumber() ? number.Value : 0.0;
}

// A number token: a digit, or "-" and a digit, then digits, '.' and ','. Dates and times hold other
// characters.
bool IsNumberToken(const QByteArray &token) {
  // A lone "-" fails here because no digit follows the sign. "2024-05-01" fails in the loop below
  // at its second "-", so a date does not count as a number.
  const qsizetype start = token.startsWith('-') ? 1 : 0;
  if (token.size() <= start || !std::isdigit(static_cast<unsigned char>(token[start]))) return false;
  for (qsizetype i = start; i < token.size(); ++i)
    if (!std::isdigit(static_cast<unsigned char>(token[i])) && token[i] != '.' && token[i] != ',') return false;
  return true;
}

bool IsEmptinessOperator(CompareOp op) { return op == CompareOp::IsEmpty || op == CompareOp::IsNotEmpty; }

bool IsTextKind(TImageDataValueKind kind) {
  return kind == TImageDataValueKind::Line || kind == TImageDataValueKind::Text || kind == TImageDataValueKind::List;
}

// The kind of condition a child text starts with; -1 for none.
int KindOfChild(const QByteArray &first) {
  // The child's text has already lost its own outer parentheses, so another "(" here means a
  // nested group.
  if (first == "(") return SearchKindGroup;
  if (SameWord(first, "FILE_TYPE")) return SearchKindFiletype;
  if (SameWord(first, "FILE_NAME") || SameWord(first, "ALL_TEXT_FIELDS")) return SearchKindText;
  if (SameWord(first, "COORDINATES") || SameWord(first, "GPSCOORDINATES") || SameWord(first, "GPSDESTCOORDINATES"))
    return SearchKindCoordinate;
  const TField field = FindImageDataItemType(first);
  if (field == TField::Dummy) return -1;
  // Exposure time is tested before the value kind, so it is numeric whatever kind the field
  // reports.
  if (field == TField::ExifExposureTime) return SearchKindNumeric;
  const TImageDataValueKind kind = GetImageDataItemValueKind(field);
  if (IsTextKind(kind)) return SearchKindText;
  if (kind == TImageDataValueKind::Date) return SearchKindDate;
  if (kind == TImageDataValueKind::Number) return SearchKindNumeric;
  return -1;
}

}  // namespace

// --- group ---

QByteArray TImageSearchItemsGroup::WriteText(bool formatted) {
  // Two blanks per nesting level. Their length also tells the loop below whether a child has been
  // written yet, and so whether a joining word is needed: two children give "(A) AND (B)".
  const QByteArray blanks = formatted ? QByteArray(2 * Level, ' ') : QByteArray();
  QByteArray text = blanks;
  for (TCustomImageSearchItem *item : Items) {
    if (text.size() > blanks.size()) {
      text += formatted ? "\r\n" + blanks : QByteArray(" ");
      text += OrMode ? "OR " : "AND ";
    }
    text += '(';
    if (auto *group = dynamic_cast<TImageSearchItemsGroup *>(item); group != nullptr && formatted) {
      // The level must be set before the nested group writes itself, since its indentation is
      // computed from it.
      group->Level = Level + 1;
      text += "\r\n" + group->GetFormattedText();
    } else {
      text += item->GetText();
    }
    text += ')';
  }
  return text;
}

// Rebuilds the group from its text. Each parenthesised part at this level becomes one child, which
// parses its own inner text, so nested groups recurse with one pair of parentheses fewer each
// time.
void TImageSearchItemsGroup::ParseText(const QByteArray &source) {
  Clear();
  QByteArray text = source.trimmed();
  // A bare condition such as FILE_TYPE = X is wrapped so that it takes the same path as a
  // parenthesised one. Trimming comes first, or a leading blank would hide an existing
  // parenthesis.
  if (!text.isEmpty() && !text.startsWith('(')) text = '(' + text + ')';
  const QByteArrayList tokens = SearchTokens(text);
  for (qsizetype i = 0; i < tokens.size(); ++i) {
    const QByteArray &token = tokens[i];
    if (SameWord(token, "AND")) {
      // The group has a single joining mode, so if the words are mixed the last one at this level
      // applies to all children. Words inside parentheses are taken into the child text and do not
      // count here.
      OrMode = false;
    } else if (SameWord(token, "OR")) {
      OrMode = true;
    } else if (token == "(") {
      QByteArray child;
      // Starts at 1 for the parenthesis at i. Inner pairs are copied into the child and the
      // matching closing one is not: "((A) AND (B))" yields the child " ( A ) AND ( B )".
      int depth = 1;
      qsizetype j = i + 1;
      for (; j < tokens.size(); ++j) {
        if (tokens[j] == "(") ++depth;
        if (tokens[j] == ")" && --depth == 0) break;
        child += ' ' + tokens[j];
      }
      if (j >= tokens.size()) return;  // unclosed: the rest is dropped
      // Continues at the closing parenthesis, so the child's tokens are not read a second time at
      // this level.
      i = j;
      // "()" is how an empty nested group is written.
      const QByteArrayList childTokens = SearchTokens(child);
      const int kind = childTokens.isEmpty() ? SearchKindGroup : KindOfChild(childTokens.first());
      // A child of unknown kind or a group nested too deeply is passed over and its siblings are
      // still read. The depth limit also bounds the recursion below.
      if (kind < 0 || (kind == SearchKindGroup && GetLevel() + 1 > kMaxSearchDepth)) continue;
      AppendItem(kind)->ParseText(child);
    }
  }
}

// --- file type ---

QByteArray TImageSearchItemFiletype::GetText() { return "FILE_TYPE = " + GetFileFormatGroupKey(GroupType).toLatin1(); }

// Expects the keyword, an operator and the group key as tokens 0, 1 and 2; the operator is not
// looked at, since GetText writes only "=".
void TImageSearchItemFiletype::ParseText(const QByteArray &text) {
  Clear();
  const QByteArrayList tokens = SearchTokens(text);
  if (!SameWord(TokenAt(tokens, 0), "FILE_TYPE")) return;
  SetGroupType(FindFileFormatGroupType(QString::fromLatin1(TokenAt(tokens, 2))));
}

// --- coordinate ---

QByteArray TImageSearchItemCoordinate::GetText() {
  QByteArray text = Destination ? "GpsDestCoordinates " : "Coordinates ";
  text += CoordinateOperatorToStr(Operator);
  if (Operator == CoordOp::IsEmpty || Operator == CoordOp::IsNotEmpty) return text;
  if (Operator == CoordOp::Nearby) {
    // Indexed by the enum's value, so the order must stay metres, kilometres, miles, feet.
    static const char *const kUnits[] = {" m", " km", " mi", " ft"};
    // Two decimals are kept, so a distance of 1.234 reads back as 1.23.
    text += ' ' + QByteArray::number(Distance, 'f', 2) + kUnits[static_cast<int>(DistanceUnit)];
  }
  switch (Reference) {
    case TImageSearchReference::CurrentImage: return text + " CURRENT_IMAGE";
    case TImageSearchReference::MapPosition: return text + " MAP_POSITION";
    case TImageSearchReference::Favorite: return text + ' ' + Quote(FavoriteName);
  }
  return text;
}

void TImageSearchItemCoordinate::ParseText(const QByteArray &text) {
  Clear();
  const QByteArrayList tokens = SearchTokens(text);
  // Other first words, including both COORDINATES and GPSCOORDINATES, mean the image's own
  // position rather than the destination.
  Destination = SameWord(TokenAt(tokens, 0), "GpsDestCoordinates");
  Operator = StrToCoordinateOperator(TokenAt(tokens, 1));
  if (Operator == CoordOp::IsEmpty || Operator == CoordOp::IsNotEmpty) return;
  // The reference follows the operator directly, except that a nearby condition puts the distance
  // and unit at tokens 2 and 3 and so moves it to token 4.
  qsizetype next = 2;
  if (Operator == CoordOp::Nearby) {
    Distance = ReadNumber(TokenAt(tokens, 2));
    const QByteArray unit = TokenAt(tokens, 3);
    // An unknown or missing unit reads as metres.
    DistanceUnit = SameWord(unit, "MI")   ? TImageSearchDistanceUnit::Miles
                   : SameWord(unit, "KM") ? TImageSearchDistanceUnit::Kilometers
                   : SameWord(unit, "FT") ? TImageSearchDistanceUnit::Feet
                                          : TImageSearchDistanceUnit::Meters;
    next = 4;
  }
  const QByteArray reference = TokenAt(tokens, next);
  if (SameWord(reference, "CURRENT_IMAGE")) {
    Reference = TImageSearchReference::CurrentImage;
  } else if (SameWord(reference, "MAP_POSITION")) {
    Reference = TImageSearchReference::MapPosition;
  } else {
    // Anything but the two keywords is taken as a favorite; if the token is unquoted or absent,
    // the name is empty.
    Reference = TImageSearchReference::Favorite;
    FavoriteName = Unquote(reference);
  }
}

// --- date ---

QByteArray TImageSearchItemDate::GetText() {
  QByteArray text = GetImageDataItemKey(Field) + ' ' + CompareOperatorToStr(Operator);
  if (IsEmptinessOperator(Operator)) return text;
  // A comparison with another field takes precedence over ValueKind, which is then not written.
  if (CompareField != TField::Dummy) return text + ' ' + GetImageDataItemKey(CompareField);
  switch (ValueKind) {
    // The written lengths matter: a time has 8 characters and a day 10, which is how ParseText
    // tells them apart.
    case DateKind::TimeOfDay: return text + ' ' + FromDateTimeValue(Value).time().toString(u"HH:mm:ss").toLatin1();
    case DateKind::Day: return text + ' ' + FromDateTimeValue(Value).date().toString(u"yyyy-MM-dd").toLatin1();
    case DateKind::Month: return text + " MONTH " + QByteArray::number(Month);
    case DateKind::Year: return text + ' ' + QByteArray::number(Year);
    case DateKind::ThisWeek: return text + " THIS_WEEK";
    case DateKind::ThisMonth: return text + " THIS_MONTH";
    case DateKind::ThisYear: return text + " THIS_YEAR";
  }
  return text;
}

void TImageSearchItemDate::ParseText(const QByteArray &text) {
  Clear();
  const QByteArrayList tokens = SearchTokens(text);
  Field = FindImageDataItemType(TokenAt(tokens, 0));
  Operator = StrToCompareOperator(TokenAt(tokens, 1));
  if (IsEmptinessOperator(Operator)) return;
  const QByteArray value = TokenAt(tokens, 2);
  // Field keys are tried before the keywords, so a value that names a field becomes a field
  // comparison.
  if (const TField compareField = FindImageDataItemType(value); compareField != TField::Dummy) {
    CompareField = compareField;
  } else if (SameWord(value, "THIS_WEEK")) {
    ValueKind = DateKind::ThisWeek;
  } else if (SameWord(value, "THIS_MONTH")) {
    ValueKind = DateKind::ThisMonth;
  } else if (SameWord(value, "THIS_YEAR")) {
    ValueKind = DateKind::ThisYear;
  } else if (SameWord(value, "MONTH")) {
    ValueKind = DateKind::Month;
    bool ok = false;
    const int month = TokenAt(tokens, 3).toInt(&ok);
    // A missing, unreadable or out-of-range month becomes 1: "MONTH 13" reads as January.
    Month = ok && month >= 1 && month <= 12 ? month : 1;
  } else {
    bool isInteger = false;
    const int year = value.toInt(&isInteger);
    // The whole token must be an integer, so "2021" is a year while "2021-05-03" goes on to the
    // date branch.
    if (isInteger) {
      ValueKind = DateKind::Year;
      SetYear(year);
    } else {
      double offset = 0;
      Value = XmpDateToDateTime(QString::fromLatin1(value), offset);
      // "14:30:00" has 8 characters and is a time of day; any other length, such as the 10 of
      // "2021-05-03", is treated as a day.
      ValueKind = value.size() == 8 ? DateKind::TimeOfDay : DateKind::Day;
    }
  }
}

// --- text ---

QByteArray TImageSearchItemText::GetText() {
  // AllTextFields wins over FileName, and Field is used only when neither is set.
  QByteArray text = AllTextFields ? QByteArray("ALL_TEXT_FIELDS")
                    : FileName    ? QByteArray("FILE_NAME")
                                  : GetImageDataItemKey(Field);
  text += ' ' + TextOperatorToStr(Operator);
  if (Operator == TextOp::IsEmpty || Operator == TextOp::IsNotEmpty) return text;
  // Quoting keeps blanks, parentheses and words like AND inside the value from being read as
  // structure.
  return text + ' ' + Quote(Value);
}

void TImageSearchItemText::ParseText(const QByteArray &text) {
  Clear();
  const QByteArrayList tokens = SearchTokens(text);
  const QByteArray first = TokenAt(tokens, 0);
  if (SameWord(first, "ALL_TEXT_FIELDS")) {
    AllTextFields = true;
  } else if (SameWord(first, "FILE_NAME")) {
    FileName = true;
  } else {
    Field = FindImageDataItemType(first);
    // An unknown field leaves the item in its cleared state, without reading operator or value.
    if (Field == TField::Dummy) return;
  }
  Operator = StrToTextOperator(TokenAt(tokens, 1));
  if (Operator == TextOp::IsEmpty || Operator == TextOp::IsNotEmpty) return;
  // An unquoted value is not accepted as text and reads as empty.
  Value = Unquote(TokenAt(tokens, 2));
}

// --- numeric ---

QByteArray TImageSearchItemNumeric::GetText() {
  QByteArray text = GetImageDataItemKey(Field) + ' ' + CompareOperatorToStr(Operator);
  if (IsEmptinessOperator(Operator)) return text;
  // Fixed notation avoids exponents, which are not part of the number form IsNumberToken
  // describes. Six decimals hold short exposures: 1/8000 s is written as 0.000125.
  const int decimals = Field == TField::Rating ? 0 : (Field == TField::ExifExposureTime ? 6 : 8);
  return text + ' ' + QByteArray::number(Value, 'f', decimals);
}

void TImageSearchItemNumeric::ParseText(const QByteArray &text) {
  Clear();
  const QByteArrayList tokens = SearchTokens(text);
  Field = FindImageDataItemType(TokenAt(tokens, 0));
  Operator = StrToCompareOperator(TokenAt(tokens, 1));
  if (IsEmptinessOperator(Operator)) return;
  // A value that cannot be read silently becomes 0; FindUnreadableSearchNumber finds such tokens
  // in the text.
  Value = ReadNumber(TokenAt(tokens, 2));
}

// Returns the first token that has the shape of a number but that ReadUserNumber rejects, or an
// empty array when there is none. Quoted values begin with a quote, so digits inside them are not
// checked.
QByteArray FindUnreadableSearchNumber(const QByteArray &text) {
  for (const QByteArray &token : SearchTokens(text))
    if (IsNumberToken(token) && !ReadUserNumber(QString::fromLatin1(token)).IsNumber()) return token;
  return {};
}

}  // namespace quorvel
