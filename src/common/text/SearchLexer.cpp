/*
 * Cuts one token off the front of a text in a single forward scan. The token's first character
 * fixes its kind, and the kind decides which characters may follow and where the token ends. Two
 * cases change course on the way: a lone "-" turns into a number when a digit follows, and a
 * number of two or four digits is checked against the time and date forms. The scan records the
 * end position, and the text is shortened only at the very end, if the caller asked for that.
 */
#include "common/text/SearchLexer.h"

namespace quorvel {

namespace {

enum class Kind { None, Number, Identifier, Other };

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Bytes from 128 up count as letters, so names with non-ASCII characters stay in one piece. Digits
// are absent here because they cannot start an identifier; the scan lets them continue one.
bool IsIdentifierChar(char c) {
  const auto u = quint8(c);
  return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || u == '_' || u >= 128;
}

bool IsBlank(char c) { return quint8(c) <= 32; }

bool IsTerminator(char c) { return IsBlank(c) || c == '(' || c == ')' || c == ',' || c == '='; }

bool EndsOtherToken(char c) {
  switch (c) {
    case '(': case ')': case ',': case '.': case '[': case ']': case '{': case '}': return true;
    default: return IsDigit(c) || IsIdentifierChar(c) || IsBlank(c);
  }
}

// Whether s matches the pattern ("d" a digit, any other character itself) and the character
// after it is absent or a terminator.
bool MatchesAlone(const QByteArray &s, const char *pattern) {
  const qsizetype n = qsizetype(qstrlen(pattern));
  if (s.size() < n) return false;
  for (qsizetype i = 0; i < n; ++i) {
    if (pattern[i] == 'd' ? !IsDigit(s[i]) : s[i] != pattern[i]) return false;
  }
  return s.size() == n || IsTerminator(s[n]);
}

// The length of the date form that the candidate starts with, or 0.
qsizetype DateLength(const QByteArray &candidate) {
  // Trying the shortest form first is harmless: for "2012-05-17" the character after "2012-05" is
  // "-", which is no terminator, so the match fails and the next form is tried.
  if (MatchesAlone(candidate, "dddd-dd")) return 7;
  if (MatchesAlone(candidate, "dddd-dd-dd")) return 10;
  if (MatchesAlone(candidate, "dddd-dd-ddTdd:dd:dd+dd:dd") || MatchesAlone(candidate, "dddd-dd-ddTdd:dd:dd-dd:dd"))
    return 25;
  if (MatchesAlone(candidate, "dddd-dd-ddTdd:dd:ddZ")) return 20;
  return 0;
}

}  // namespace

void NextSearchToken(QByteArray &text, bool keepLeadingBlanks, bool removeToken, bool minusNeverSigns,
                     bool oneCharOperators, bool minusInIdentifiers, QByteArray &token) {
  token.clear();
  qsizetype i = 0;
  if (!keepLeadingBlanks)
    while (i < text.size() && IsBlank(text[i])) ++i;

  Kind kind = Kind::None;
  bool inQuote = false;
  bool isDate = false;
  // This value stands when the loop runs out of text, so a quoted string without a closing quote
  // takes everything that is left.
  qsizetype end = text.size();  // index after the token's last character
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\'') {
      if (inQuote) {
        token += '\'';
        // A doubled quote stays doubled in the token, and the outer quotes are kept too;
        // undoubling is left to the caller.
        if (i + 1 < text.size() && text[i + 1] == '\'') {
          token += '\'';
          ++i;
          continue;
        }
        end = i + 1;
        break;
      }
      if (!token.isEmpty()) {
        end = i;
        break;
      }
      token += c;
      kind = Kind::Other;
      inQuote = true;
    } else if (token.isEmpty()) {
      token += c;
      kind = IsDigit(c) ? Kind::Number : IsIdentifierChar(c) ? Kind::Identifier : Kind::Other;
    } else if (inQuote) {
      token += c;
    } else if (kind == Kind::Number && !IsDigit(c) && c != ',' && c != '.') {
      // The characters already taken are put back in front so that the patterns see the whole
      // form.
      const QByteArray candidate = token + text.mid(i);
      end = i;
      if (token.size() == 2 && c == ':' && MatchesAlone(candidate, "dd:dd:dd")) {
        token = candidate.left(8);
        end = i + 6;
      } else if (token.size() == 4 && c == '-') {
        const qsizetype length = DateLength(candidate);
        if (length > 0) {
          token = candidate.left(length);
          // Four characters of the date lie before i, so only length - 4 follow: for "2012-05-17"
          // at the start, i is 4 and end becomes 10.
          end = i + length - 4;
          isDate = true;
        }
      }
      break;
    } else if (kind == Kind::Identifier) {
      if (!(IsDigit(c) || IsIdentifierChar(c) || (c == '-' && minusInIdentifiers))) {
        end = i;
        break;
      }
      token += c;
    } else if (kind == Kind::Other && token == "-" && IsDigit(c) && !minusNeverSigns) {
      token += c;
      kind = Kind::Number;
    } else if (kind == Kind::Other) {
      if (EndsOtherToken(c)) {
        end = i;
        break;
      }
      token += c;
    } else {
      token += c;  // a number goes on with a digit, "," or "."
    }
    // This also stops at a "-" before a digit and at an opening quote, so with oneCharOperators
    // neither signed numbers nor quoted strings come out whole.
    if (oneCharOperators && kind == Kind::Other) {
      end = i + 1;
      break;
    }
  }

  if (!removeToken) return;
  // One blank after a date goes with it.
  if (isDate && end < text.size() && IsBlank(text[end])) ++end;
  text = text.mid(end);
}

}  // namespace quorvel
