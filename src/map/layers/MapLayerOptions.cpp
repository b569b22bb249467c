/*
 * Converts layer options written as a JavaScript object literal into compact JSON. A recursive
 * descent reader walks the text once with a single position, building Qt JSON values as it goes,
 * and it accepts only plain data, not expressions. A violation is thrown from wherever it is found
 * and turned into an error text at the one public function, so the reading methods need no failure
 * results.
 */
#include "map/layers/MapLayerOptions.h"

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
  explicit TOptionsReader(const QString &text) : FText(text) {}

  QJsonObject Read() {
    SkipBlanks();
    // Blank text is valid input and gives an empty object.
    if (AtEnd()) return {};
    if (Peek() != u'{') Fail(QStringLiteral("an object in braces"));
    QJsonObject result = ReadObject(0);
    SkipBlanks();
    if (!AtEnd()) Fail(QStringLiteral("the end of the text"));
    return result;
  }

  // A type of its own lets the caller catch syntax errors alone; other exceptions pass through.
  class TFailure : public std::runtime_error {
   public:
    using std::runtime_error::runtime_error;
  };

 private:
  // Bounds the recursion. The outermost object has depth 0, so 33 levels are read and the 34th is
  // refused.
  static constexpr int kMaxDepth = 32;

  bool AtEnd() const { return FPos >= FText.size(); }
  // At the end this gives a null character, which matches no expected sign, so the loops below run
  // into Fail instead of reading past the text.
  QChar Peek() const { return AtEnd() ? QChar() : FText.at(FPos); }

  // Being noreturn, it lets ReadValue end without a return. The reported position counts from 1,
  // and at most 12 characters of the text are quoted.
  [[noreturn]] void Fail(const QString &expected) const {
    const QString found = AtEnd() ? QStringLiteral("the end") : QStringLiteral("\"%1\"").arg(FText.mid(FPos, 12));
    throw TFailure(
        QStringLiteral("%1 expected at position %2, found %3").arg(expected).arg(FPos + 1).arg(found).toStdString());
  }

  void SkipBlanks() {
    while (!AtEnd() && Peek().isSpace()) ++FPos;
  }

  void Expect(QChar c) {
    SkipBlanks();
    if (Peek() != c) Fail(QStringLiteral("\"%1\"").arg(c));
    ++FPos;
  }

  static bool IsNameStart(QChar c) { return c.isLetter() || c == u'_' || c == u'$'; }
  static bool IsNamePart(QChar c) { return IsNameStart(c) || c.isDigit(); }

  QString ReadName() {
    const qsizetype start = FPos;
    while (!AtEnd() && IsNamePart(Peek())) ++FPos;
    return FText.mid(start, FPos - start);
  }

  QJsonObject ReadObject(int depth) {
    if (depth > kMaxDepth) Fail(QStringLiteral("less nesting"));
    Expect(u'{');
    QJsonObject object;
    SkipBlanks();
    while (Peek() != u'}') {
      QString key;
      const QChar c = Peek();
      if (c == u'\'' || c == u'"') key = ReadString();
      else if (IsNameStart(c)) key = ReadName();
      else if (c.isDigit()) key = NumberKey(ReadNumber());
      else Fail(QStringLiteral("a key"));
      Expect(u':');
      // A repeated key replaces the earlier value: {a:1, a:2} gives 2.
      object.insert(key, ReadValue(depth + 1));
      SkipBlanks();
      // After a comma the loop tests for the closing brace again, so {a:1,} is accepted, while {,}
      // fails for want of a key.
      if (Peek() == u',') {
        ++FPos;
        SkipBlanks();
      } else if (Peek() != u'}') {
        Fail(QStringLiteral("\",\" or \"}\""));
      }
    }
    ++FPos;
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
        ++FPos;
        SkipBlanks();
      } else if (Peek() != u']') {
        Fail(QStringLiteral("\",\" or \"]\""));
      }
    }
    ++FPos;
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
      const qsizetype start = FPos;
      const QString name = ReadName();
      if (name == QLatin1String("true")) return true;
      if (name == QLatin1String("false")) return false;
      if (name == QLatin1String("null")) return QJsonValue::Null;
      // Going back to the start of the word makes the message point at it; names such as undefined
      // or a variable end here.
      FPos = start;
      Fail(QStringLiteral("a plain value (not \"%1\")").arg(name));
    }
    Fail(QStringLiteral("a value"));
  }

  // The key is the number's value, not its spelling: 1.50 becomes "1.5" and 1e3 becomes "1000".
  static QString NumberKey(double value) { return QString::number(value, 'g', 17); }

  double ReadNumber() {
    const qsizetype start = FPos;
    if (Peek() == u'-') ++FPos;
    // Counts digits on both sides of the point, so .5 passes while a lone "-" or "." does not.
    qsizetype digits = 0;
    while (!AtEnd() && Peek().isDigit()) ++FPos, ++digits;
    if (Peek() == u'.') {
      ++FPos;
      while (!AtEnd() && Peek().isDigit()) ++FPos, ++digits;
    }
    if (digits == 0) {
      FPos = start;
      Fail(QStringLiteral("a number"));
    }
    if (Peek() == u'e' || Peek() == u'E') {
      ++FPos;
      if (Peek() == u'+' || Peek() == u'-') ++FPos;
      qsizetype exponent = 0;
      while (!AtEnd() && Peek().isDigit()) ++FPos, ++exponent;
      if (exponent == 0) Fail(QStringLiteral("an exponent"));
    }
    // Refuses letters directly after a number, so 12px and 0x10 fail instead of being split in
    // two.
    if (!AtEnd() && IsNamePart(Peek())) Fail(QStringLiteral("the end of the number"));
    bool ok = false;
    const double value = FText.mid(start, FPos - start).toDouble(&ok);
    // An overflow such as 1e999 ends here, as JSON cannot express infinity.
    if (!ok || !std::isfinite(value)) {
      FPos = start;
      Fail(QStringLiteral("a finite number"));
    }
    return value;
  }

  int HexDigits(int count) {
    int value = 0;
    for (int i = 0; i < count; ++i) {
      // The index in the list is the digit's value, in either case: "4A" gives 4 * 16 + 10 = 74.
      const int digit = AtEnd() ? -1 : QStringLiteral("0123456789abcdef").indexOf(Peek().toLower());
      if (digit < 0) Fail(QStringLiteral("a hexadecimal digit"));
      value = value * 16 + digit;
      ++FPos;
    }
    return value;
  }

  QString ReadString() {
    // The string ends at the same kind of quote that opened it, so 'a"b' holds a double quote.
    const QChar quote = Peek();
    ++FPos;
    QString out;
    while (true) {
      if (AtEnd()) Fail(QStringLiteral("the closing quote"));
      const QChar c = Peek();
      ++FPos;
      if (c == quote) return out;
      if (c == u'\n' || c == u'\r') Fail(QStringLiteral("the closing quote on the same line"));
      if (c != u'\\') {
        out += c;
        continue;
      }
      if (AtEnd()) Fail(QStringLiteral("an escaped character"));
      const QChar e = Peek();
      ++FPos;
      switch (e.unicode()) {
        case 'n': out += u'\n'; break;
        case 'r': out += u'\r'; break;
        case 't': out += u'\t'; break;
        case 'b': out += u'\b'; break;
        case 'f': out += u'\f'; break;
        case 'v': out += u'\v'; break;
        case '0': out += QChar(0); break;
        case 'x': out += QChar(HexDigits(2)); break;
        // Adds one UTF-16 unit; a character beyond 16 bits takes two such escapes, whose units
        // join in the string.
        case 'u': out += QChar(HexDigits(4)); break;
        case '\\': case '\'': case '"': case '/': out += e; break;
        // Steps back so that the message points at the unknown character itself.
        default: --FPos; Fail(QStringLiteral("a known escape"));
      }
    }
  }

  // The text is borrowed, not copied, so it must outlive the reader.
  const QString &FText;
  qsizetype FPos = 0;
};

}  // namespace

bool LayerOptionsToJson(const QString &text, QString &json, QString &error) {
  try {
    TOptionsReader reader(text);
    json = QString::fromUtf8(QJsonDocument(reader.Read()).toJson(QJsonDocument::Compact));
    error.clear();
    return true;
  } catch (const TOptionsReader::TFailure &failure) {
    // A failed text still yields a usable empty object beside the error.
    json = QStringLiteral("{}");
    error = QString::fromStdString(failure.what());
    return false;
  }
}

}  // namespace quorvel
