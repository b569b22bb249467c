#pragma once

#include <QStringView>

namespace quorvel {

// Matches the whole text against a wildcard pattern: "*" any run, "?" one character, "[abc]",
// "[a-z]" and "[^...]" one character of (or not of) a set. Case is the caller's business.
bool MatchPattern(QStringView text, QStringView pattern);

}  // namespace quorvel
