/*
 * Converts layer options written like a JavaScript object literal into compact JSON. A
 * recursive-descent reader moves one shared position, m_Pos, through the text: LayerOptionsToJson
 * calls Read, which descends through ReadObject, ReadArray and ReadValue to strings and numbers.
 * Bare or numeric keys, single quotes and trailing commas are accepted, so {a: 'x', 2: [1,],}
 * becomes {"2":[1],"a":"x"}. The first syntax error throws TFailure, which LayerOptionsToJson
 * turns into an error text and an empty object.
 */
#include "map/MapLayerOptions.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include <cmath>
#include <stdexcept>

namespace quorvel {

namespace {

class TOptionsReader {
 public:
  explicit TOptionsReader(const QString &text) : m_Text(text) {}

  QJsonObject Read() {
    SkipBlanks();
    if (AtEnd()) return {};
    if (Peek() != u'{') Fail(QStringLiteral("an object in braces"));
    QJsonObject result = ReadObject(0);
    SkipBlanks();
    if (!AtEnd()) Fail(QStringLiteral("the end of the text"));
    return result;
  }

  // A separate type lets LayerOptionsToJson catch syntax errors alone; other exceptions, such as a
  // failed allocation, pass through to its caller.
  class TFailure : public std::runtime_error {
   public:
    using std::runtime_error::runtime_error;
  };

 private:
  // Bounds the recursion, so that deeply nested input cannot exhaust the stack. The root object
  // has depth 0, so 33 nested levels pass and the 34th fails.
  static constexpr int kMaxDepth = 32;

  bool AtEnd() const { return m_Pos >= m_Text.size(); }
  // Past the end this gives a null character, which matches no bracket, quote or separator, so the
  // parsing loops run into Fail instead of reading beyond the text.
  QChar Peek() const { return AtEnd() ? QChar() : m_Text.at(m_Pos); }

  [[noreturn]] void Fail(const QString &expected) const {
    // Quotes at most 12 characters from m_Pos, so callers that have already moved on set m_Pos
    // back first to point at the culprit.
    const QString found = AtEnd() ? QStringLiteral("the end") : QStringLiteral("\"%1\"").arg(m_Text.mid(m_Pos, 12));
    throw TFailure(
        QStringLiteral("%1 expected at position %2, found %3").arg(expected).arg(m_Pos + 1).arg(found).toStdString());
  }

  void SkipBlanks() {
    while (!AtEnd() && Peek().isSpace()) ++m_Pos;
  }

  void Expect(QChar c) {
    SkipBlanks();
    if (Peek() != c) Fail(QStringLiteral("\"%1\"").arg(c));
    ++m_Pos;
  }

  static bool IsNameStart(QChar c) { return c.isLetter() || c == u'_' || c == u'$'; }
  static bool IsNamePart(QChar c) { return IsNameStart(c) || c.isDigit(); }

  QString ReadName() {
    const qsizetype start = m_Pos;
    while (!AtEnd() && IsNamePart(Peek())) ++m_Pos;
    return m_Text.mid(start, m_Pos - start);
  }

  QJsonObject ReadObject(int depth) {
    if (depth > kMaxDepth) Fail(QStringLiteral("less nesting"));
    Expect(u'{');
    QJsonObject object;
    SkipBlanks();
    // A comma may be followed directly by the closing brace, but a key must come before it: {a:1,}
    // passes and {,} fails.
    while (Peek() != u'}') {
      QString key;
      const QChar c = Peek();
      if (c == u'\'' || c == u'"') key = ReadString();
      else if (IsNameStart(c)) key = ReadName();
      else if (c.isDigit()) key = NumberKey(ReadNumber());
      else Fail(QStringLiteral("a key"));
      Expect(u':');
      // A repeated key replaces the earlier value.
      object.insert(key, ReadValue(depth + 1));
      SkipBlanks();
      if (Peek() == u',') {
        ++m_Pos;
        SkipBlanks();
      } else if (Peek() != u'}') {
        Fail(QStringLiteral("\",\" or \"}\""));
      }
    }
    ++m_Pos;
    return object;
  }

  QJsonArray ReadArray(int depth) {
    if (depth > kMaxDepth) Fail(QStringLiteral("less nesting"));
    Expect(u'[');
    QJsonArray array;
    SkipBlanks();
    while (Peek() != u']') {
      array.append(ReadValue(depth + 1));
      SkipBlanks();
      if (Peek() == u',') {
        ++m_Pos;
        SkipBlanks();
      } else if (Peek() != u']') {
        Fail(QStringLiteral("\",\" or \"]\""));
      }
    }
    ++m_Pos;
    return array;
  }

  QJsonValue ReadValue(int depth) {
    SkipBlanks();
    const QChar c = Peek();
    if (c == u'{') return ReadObject(depth);
    if (c == u'[') return ReadArray(depth);
    if (c == u'\'' || c == u'"') return ReadString();
    if (c.isDigit() || c == u'-' || c == u'.') return ReadNumber();
    if (IsNameStart(c)) {
      const qsizetype start = m_Pos;
      const QString name = ReadName();
      if (name == QLatin1String("true")) return true;
      if (name == QLatin1String("false")) return false;
      if (name == QLatin1String("null")) return QJsonValue::Null;
      // Back to the start of the word, so that the message points at it and not behind it.
      m_Pos = start;
      Fail(QStringLiteral("a plain value (not \"%1\")").arg(name));
    }
    Fail(QStringLiteral("a value"));
  }

  // Numeric keys go through double, so 1, 1.0 and 1e0 all name the key "1".
  static QString NumberKey(double value) { return QString::number(value, 'g', 17); }

  double ReadNumber() {
    const qsizetype start = m_Pos;
    if (Peek() == u'-') ++m_Pos;
    qsizetype digits = 0;
    while (!AtEnd() && Peek().isDigit()) ++m_Pos, ++digits;
    if (Peek() == u'.') {
      ++m_Pos;
      while (!AtEnd() && Peek().isDigit()) ++m_Pos, ++digits;
    }
    // Digits on both sides of the point count together: "5." and ".5" pass, "-" and "." do not.
    if (digits == 0) {
      m_Pos = start;
      Fail(QStringLiteral("a number"));
    }
    if (Peek() == u'e' || Peek() == u'E') {
      ++m_Pos;
      if (Peek() == u'+' || Peek() == u'-') ++m_Pos;
      qsizetype exponent = 0;
      while (!AtEnd() && Peek().isDigit()) ++m_Pos, ++exponent;
      if (exponent == 0) Fail(QStringLiteral("an exponent"));
    }
    // Without this check "12px" would be read as 12 and fail later with a less fitting message.
    if (!AtEnd() && IsNamePart(Peek())) Fail(QStringLiteral("the end of the number"));
    bool ok = false;
    const double value = m_Text.mid(start, m_Pos - start).toDouble(&ok);
    if (!ok || !std::isfinite(value)) {
      m_Pos = start;
      Fail(QStringLiteral("a finite number"));
    }
    return value;
  }

  int HexDigits(int count) {
    int value = 0;
    for (int i = 0; i < count; ++i) {
      const int digit = AtEnd() ? -1 : QStringLiteral("0123456789abcdef").indexOf(Peek().toLower());
      if (digit < 0) Fail(QStringLiteral("a hexadecimal digit"));
      // For \x41 the value goes from 4 to 4 * 16 + 1 = 65, the letter A.
      value = value * 16 + digit;
      ++m_Pos;
    }
    return value;
  }

  QString ReadString() {
    const QChar quote = Peek();
    ++m_Pos;
    QString out;
    while (true) {
      if (AtEnd()) Fail(QStringLiteral("the closing quote"));
      const QChar c = Peek();
      ++m_Pos;
      // Just the quote that opened the string closes it; the other kind is ordinary text inside.
      if (c == quote) return out;
      if (c == u'\n' || c == u'\r') Fail(QStringLiteral("the closing quote on the same line"));
      if (c != u'\\') {
        out += c;
        continue;
      }
      if (AtEnd()) Fail(QStringLiteral("an escaped character"));
      const QChar e = Peek();
      ++m_Pos;
      switch (e.unicode()) {
        case 'n': out += u'\n'; break;
        case 'r': out += u'\r'; break;
        case 't': out += u'\t'; break;
        case 'b': out += u'\b'; break;
        case 'f': out += u'\f'; break;
        case 'v': out += u'\v'; break;
        case '0': out += QChar(0); break;
        case 'x': out += QChar(HexDigits(2)); break;
        // Gives one UTF-16 unit, so a character beyond U+FFFF takes two escapes, one per
        // surrogate.
        case 'u': out += QChar(HexDigits(4)); break;
        case '\\': case '\'': case '"': case '/': out += e; break;
        default: --m_Pos; Fail(QStringLiteral("a known escape"));
      }
    }
  }

  // Held by reference: the text must outlive the reader.
  const QString &m_Text;
  qsizetype m_Pos = 0;
};

}  // namespace

bool LayerOptionsToJson(const QString &text, QString &json, QString &error) {
  try {
    TOptionsReader reader(text);
    json = QString::fromUtf8(QJsonDocument(reader.Read()).toJson(QJsonDocument::Compact));
    error.clear();
    return true;
  } catch (const TOptionsReader::TFailure &failure) {
    json = QStringLiteral("{}");
    error = QString::fromStdString(failure.what());
    return false;
  }
}

}  // namespace quorvel
