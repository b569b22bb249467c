/*
 * General text helpers: splitting, number parsing, comparison, escaping and recently-used lists.
 * The splitting functions whose names begin with Split and that take a head or token work
 * destructively: they hand out the front part and leave the rest in the caller's variable, so
 * repeated calls walk through a text. SplitFirst and WideSplitFirst share one template, and
 * SplitNth is built on SplitFirst. The remaining functions keep no state between calls apart from
 * constant patterns.
 */
#include "common/text/TextTools.h"

#include "common/text/UniqueNames.h"

#include <QRegularExpression>
#include <QSet>

#include "platform/CodePageConversion.h"

namespace quorvel {

namespace {

QString FromAnsi(const QByteArray &bytes) { return CodePageToWide(bytes, 0); }

// Head and text must be different variables, since both are written. With skipRepeats "a,,b" gives
// "a" and leaves "b", without it ",b" is left. A separator at the very start gives an empty head
// in either case.
template <class Text, class Char>
void SplitFirstOf(Text &text, Char separator, bool skipRepeats, Text &head) {
  const qsizetype p = text.indexOf(separator);
  if (p < 0) {
    head = text;
    text.clear();
    return;
  }
  head = text.left(p);
  qsizetype rest = p + 1;
  if (skipRepeats)
    while (rest < text.size() && text[rest] == separator) ++rest;
  text = text.mid(rest);
}

}  // namespace

// The value is written only on success, so a caller's default survives a failed parse.
bool TryParseInt32(QStringView text, qint32 &value) {
  if (text.isEmpty()) return false;
  qsizetype i = 0;
  bool negative = false;
  if (text[0] == QLatin1Char('-') || text[0] == QLatin1Char('+')) {
    negative = text[0] == QLatin1Char('-');
    i = 1;
  }
  if (i == text.size()) return false;
  qint64 result = 0;
  for (; i < text.size(); ++i) {
    const char16_t c = text[i].unicode();
    if (c < u'0' || c > u'9') return false;
    result = result * 10 + (c - u'0');
    // Checking after each digit keeps the 64-bit sum from overflowing however long the text is.
    // 2147483648 may pass here because it is valid with a minus sign; the check after the loop
    // rejects it without one.
    if (result > 2147483648LL) return false;
  }
  if (negative) result = -result;
  if (result > 2147483647LL) return false;
  value = qint32(result);
  return true;
}

void SplitFirst(QByteArray &text, char separator, bool skipRepeats, QByteArray &head) {
  SplitFirstOf(text, separator, skipRepeats, head);
}

// Leading separators are not skipped beforehand: with "," and ";" as separators, ",;a" gives an
// empty head and leaves "a".
void SplitFirstAny(QByteArray &text, const QByteArray &separators, QByteArray &head) {
  qsizetype p = 0;
  while (p < text.size() && !separators.contains(text[p])) ++p;
  head = text.left(p);
  if (p == text.size()) {
    text.clear();
    return;
  }
  while (p < text.size() && separators.contains(text[p])) ++p;
  text = text.mid(p);
}

void WideSplitFirst(QString &text, QChar separator, QString &head) { SplitFirstOf(text, separator, false, head); }

// From "a,b,c" n = 1 gives "b" and leaves "c". When the text has too few parts the token ends up
// empty, because splitting an empty text gives an empty head.
void SplitNth(QByteArray &text, char separator, int n, QByteArray &token) {
  token.clear();
  if (n < 0) {
    while (!text.isEmpty()) SplitFirst(text, separator, true, token);
    return;
  }
  for (int i = 0; i <= n; ++i) SplitFirst(text, separator, true, token);
}

// "Photo 12" gives 12 and leaves "Photo". As -1 is the answer for no number, a text ending in "
// -1" is treated as having none and stays unchanged.
qint32 SplitTrailingNumber(QString &text) {
  const qsizetype blank = text.lastIndexOf(QLatin1Char(' '));
  if (blank < 0) return -1;
  qint32 value = 0;
  if (!TryParseInt32(QStringView(text).mid(blank + 1), value) || value == -1) return -1;
  text.truncate(blank);
  return value;
}

QByteArray StringArrayToCommaText(const QByteArrayList &texts) { return texts.join(','); }

bool WideContainsText(const QString &text, const QString &part) {
  return text.toUpper().contains(part.toUpper());
}

int WideIndexOfText(const QStringList &list, const QString &text) {
  for (qsizetype i = 0; i < list.size(); ++i)
    if (list[i].compare(text, Qt::CaseInsensitive) == 0) return int(i);
  return -1;
}

bool ContainsAllLines(const QString &a, const QString &b) {
  if (b.isEmpty()) return true;
  if (a.isEmpty()) return false;
  // The lines of a text as a list holds them: a final line break ends the last line and adds no
  // empty one.
  const auto linesOf = [](const QString &text) {
    // CR LF stands first in the alternatives so that it counts as one break, not as two with an
    // empty line between.
    static const QRegularExpression kLineBreak(QStringLiteral("\r\n|\r|\n"));
    QStringList lines = text.split(kLineBreak);
    if (lines.size() > 1 && lines.last().isEmpty()) lines.removeLast();
    return lines;
  };
  // Folding the lines of a into a set makes each line of b a single lookup; order and repetitions
  // play no part.
  QSet<QString> lines;
  for (const QString &line : linesOf(a)) lines.insert(line.toCaseFolded());
  for (const QString &line : linesOf(b))
    if (!lines.contains(line.toCaseFolded())) return false;
  return true;
}

QString ReplaceControlChars(const QString &text, QChar replacement) {
  QString result;
  result.reserve(text.size());
  bool inRun = false;
  for (const QChar c : text) {
    if (c.unicode() < 32) {
      if (!inRun) result += replacement;
      inRun = true;
    } else {
      result += c;
      inRun = false;
    }
  }
  return result;
}

QString PlainToolTip(const QString &text) {
  if (text.isEmpty()) return text;
  return QStringLiteral("<p style=\"white-space:pre\">") + text.toHtmlEscaped() + QStringLiteral("</p>");
}

QString ReplaceInvalidFileNameChars(const QString &text) {
  static const QString kInvalid = QStringLiteral("\"*/:<>?\\|");
  QString result = text;
  for (QChar &c : result)
    if (kInvalid.contains(c)) c = QLatin1Char('_');
  return result;
}

bool IsCodePageSafe(const QString &text, quint16 codePage) {
  // A character the code page lacks comes back different or makes the conversion throw; both count
  // as not safe.
  try {
    return CodePageToWide(WideToCodePage(text, codePage), codePage) == text;
  } catch (const std::exception &) {
    return false;
  }
}

int GetDefaultCodePage() { return 0; }

bool IsAsciiText(const QString &text) {
  for (const QChar c : text)
    if (c.unicode() > 127) return false;
  return true;
}

QString WideCharCodesToText(const QString &text) {
  QStringList codes;
  for (const QChar c : text) codes << QString::number(c.unicode());
  return codes.join(QLatin1Char(','));
}

QByteArray CharCodesToText(const QByteArray &text) {
  QByteArrayList codes;
  // The cast keeps bytes above 127 positive: 0xE9 is written as 233, not -23.
  for (const char c : text) codes << QByteArray::number(quint8(c));
  return codes.join(',');
}

// An empty text becomes a single null, and a text that already ends in one gets no second.
QByteArray AddTrailingNull(const QByteArray &text) {
  if (!text.isEmpty() && text.back() == '\0') return text;
  QByteArray result = text;
  result.append('\0');
  return result;
}

quint32 HashWideText(const QString &text) {
  quint32 h = 0;
  for (const QChar c : text) {
    h = (h << 4) + c.unicode();
    const quint32 g = h & 0xF0000000u;
    // The top four bits are folded into bits 4 to 7 and then cleared, so the hash stays below 2^28
    // and the next shift loses nothing. "AB" gives 65 * 16 + 66 = 1106.
    if (g != 0) h ^= g >> 24;
    h &= ~g;
  }
  return h;
}

QByteArray EncodeForUrlOrHtml(const QString &text, bool utf8Mode, bool doublePercent) {
  const auto isSafe = [](char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'!' ||
           c == u',' || c == u'-' || c == u'.' || c == u':' || c == u';' || c == u'?';
  };
  QByteArray result;
  if (utf8Mode) {
    static const char kHex[] = "0123456789ABCDEF";
    for (const char byte : text.toUtf8()) {
      const auto b = quint8(byte);
      // Bytes of 128 and above are never in the safe set, so each byte of a multi-byte character
      // is escaped: "é" becomes %C3%A9, and a blank %20.
      if (isSafe(b)) {
        result += char(b);
        continue;
      }
      result += doublePercent ? "%%" : "%";
      result += kHex[b >> 4];
      result += kHex[b & 0xF];
    }
    return result;
  }
  // One reference per code point: a surrogate pair as two references would show as two replacement
  // characters, and a lone surrogate becomes U+FFFD.
  for (qsizetype i = 0; i < text.size(); ++i) {
    char32_t u = text.at(i).unicode();
    if (QChar::isHighSurrogate(u) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
      u = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
      ++i;
    } else if (QChar::isSurrogate(u)) {
      u = QChar::ReplacementCharacter;
    }
    // A blank stays here, unlike in URL mode, while "&", "<" and quotes become references: "&"
    // gives &#38;.
    if (u < 0x80 && (u == U' ' || isSafe(static_cast<char16_t>(u)))) {
      result += char(u);
    } else {
      result += "&#" + QByteArray::number(static_cast<uint>(u)) + ';';
    }
  }
  return result;
}

// The HTML mode produces ASCII only, so reading it as Latin-1 loses nothing.
QString EncodeForHtml(const QString &text) { return QString::fromLatin1(EncodeForUrlOrHtml(text, false, false)); }

QString HtmlLink(const QString &url, const QString &text) {
  // Both values go into one arg call, which fills the places together; chained calls would also
  // replace a "%2" that happens to stand in the address.
  return QStringLiteral("<a href=\"%1\">%2</a>").arg(url.toHtmlEscaped(), text.toHtmlEscaped());
}

void AddToMruList(QByteArrayList &list, const QByteArray &text, int maxCount) {
  const QByteArray trimmed = text.trimmed();
  if (trimmed.isEmpty()) return;
  const QString wide = FromAnsi(trimmed);
  // Entries are compared as wide text so that case is also ignored for letters outside ASCII.
  // Removing the old entry before the prepend keeps the list free of duplicates and lets the
  // newest spelling win.
  list.removeIf([&wide](const QByteArray &entry) { return FromAnsi(entry).compare(wide, Qt::CaseInsensitive) == 0; });
  list.prepend(trimmed);
  while (list.size() > maxCount) list.removeLast();
}

// As AddToMruList: a blank text leaves the list as it is, and the oldest entries drop off the end.
void WideAddToMruList(QStringList &list, const QString &text, int maxCount) {
  const QString trimmed = text.trimmed();
  if (trimmed.isEmpty()) return;
  list.removeIf([&trimmed](const QString &entry) { return entry.compare(trimmed, Qt::CaseInsensitive) == 0; });
  list.prepend(trimmed);
  while (list.size() > maxCount) list.removeLast();
}

QString GetUniqueName(const QString &baseName, const QStringList &list, const QString &pattern,
                      bool caseSensitive) {
  TUniqueNames names(pattern, 2, caseSensitive);
  // The taken names must be added before Unique is asked, since it can only avoid what it knows.
  names.Add(list);
  return names.Unique(baseName);
}

// The line a,"b,""c""" gives the fields a and b,"c". An empty line yields one empty field, and a
// comma at the end adds an empty last one. Quotes may open in the middle of a field; one left open
// makes the rest of the line, commas included, part of that field.
QStringList SplitCommaText(const QString &line) {
  QStringList fields;
  QString field;
  bool quoted = false;
  for (qsizetype i = 0; i < line.size(); ++i) {
    const QChar c = line[i];
    if (quoted) {
      if (c == QLatin1Char('"')) {
        if (i + 1 < line.size() && line[i + 1] == QLatin1Char('"')) {
          field += c;
          ++i;
        } else {
          quoted = false;
        }
      } else {
        field += c;
      }
    } else if (c == QLatin1Char('"')) {
      quoted = true;
    } else if (c == QLatin1Char(',')) {
      fields.append(field);
      field.clear();
    } else {
      field += c;
    }
  }
  fields.append(field);
  return fields;
}

}  // namespace quorvel
