#pragma once

#include <QStringList>

namespace quorvel {

// The lines of a text whose lines end in CR LF, CR or LF.
QStringList SplitLines(const QString &text);
// Sorts the way the record orders keywords: by the user's locale, ignoring case, stable for equal texts.
void SortLinesIgnoringCase(QStringList &lines);
// Trims leading and trailing characters up to and including the blank (controls included).
QString TrimControls(const QString &text);

}  // namespace quorvel
