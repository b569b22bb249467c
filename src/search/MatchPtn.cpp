#include "search/MatchPtn.h"

namespace quorvel {

namespace {

// Matches one character against the set that starts after "[" at pattern[at]; gives the position
// behind its "]", or -1 when the character is not in the set or the set is malformed.
qsizetype MatchSet(QChar c, QStringView pattern, qsizetype at) {
  bool negated = false;
  if (at < pattern.size() && pattern[at] == u'^') {
    negated = true;
    ++at;
  } else if (at >= pattern.size() || pattern[at] == u'[' || pattern[at] == u']') {
    return -1;
  }
  bool found = false;
  while (at < pattern.size() && pattern[at] != u']') {
    QChar first = pattern[at];
    if (at + 2 < pattern.size() && pattern[at + 1] == u'-' && pattern[at + 2] != u']') {
      if (c >= first && c <= pattern[at + 2]) found = true;
      at += 3;
    } else {
      if (c == first) found = true;
      ++at;
    }
  }
  if (at >= pattern.size()) return -1;  // no closing "]"
  return found != negated ? at + 1 : -1;
}

}  // namespace

bool MatchPattern(QStringView text, QStringView pattern) {
  qsizetype t = 0;
  qsizetype p = 0;
  while (p < pattern.size()) {
    const QChar c = pattern[p];
    if (c == u'*') {
      if (p + 1 == pattern.size()) return true;
      for (qsizetype from = t; from <= text.size(); ++from) {
        if (MatchPattern(text.mid(from), pattern.mid(p + 1))) return true;
      }
      return false;
    }
    if (t >= text.size()) return false;
    if (c == u'?') {
      ++p;
    } else if (c == u'[') {
      const qsizetype next = MatchSet(text[t], pattern, p + 1);
      if (next < 0) return false;
      p = next;
    } else {
      if (text[t] != c) return false;
      ++p;
    }
    ++t;
  }
  return t == text.size();
}

}  // namespace quorvel
