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

// One pass with backtracking to the last "*" only: a later "*" makes every earlier one's choice
// final, so the worst case is text length x pattern length and the stack stays flat.
bool MatchPattern(QStringView text, QStringView pattern) {
  qsizetype t = 0;
  qsizetype p = 0;
  qsizetype starPattern = -1;  // behind the last "*" seen
  qsizetype starText = 0;      // where the text after that "*" is tried next
  while (true) {
    if (p < pattern.size() && pattern[p] == u'*') {
      if (p + 1 == pattern.size()) return true;
      starPattern = ++p;
      starText = t;
      continue;
    }
    if (p == pattern.size() && t == text.size()) return true;
    bool stepped = false;
    if (p < pattern.size() && t < text.size()) {
      const QChar c = pattern[p];
      if (c == u'?') {
        stepped = true;
        ++p;
      } else if (c == u'[') {
        const qsizetype next = MatchSet(text[t], pattern, p + 1);
        if (next >= 0) {
          stepped = true;
          p = next;
        }
      } else if (text[t] == c) {
        stepped = true;
        ++p;
      }
    }
    if (stepped) {
      ++t;
      continue;
    }
    if (starPattern < 0 || starText >= text.size()) return false;
    p = starPattern;
    t = ++starText;
  }
}

}  // namespace quorvel
