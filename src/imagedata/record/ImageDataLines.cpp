/*
 * Line and blank handling for multi-line field texts.
 */
#include "imagedata/record/ImageDataLines.h"

#include <QCollator>

#include <algorithm>

namespace quorvel {

// Empty lines inside the text are kept, but a final line end adds none: "a", CR LF, "b", LF, LF,
// "c", LF gives "a", "b", "", "c".
QStringList SplitLines(const QString &text) {
  QStringList lines;
  if (text.isEmpty()) return lines;
  qsizetype start = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    QChar c = text[i];
    if (c != u'\r' && c != u'\n') continue;
    lines.append(text.mid(start, i - start));
    // CR LF counts as one line end; without the skip it would yield an extra empty line.
    if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
    start = i + 1;
  }
  if (start < text.size()) lines.append(text.mid(start));
  return lines;
}

void SortLinesIgnoringCase(QStringList &lines) {
  QCollator collator;
  collator.setCaseSensitivity(Qt::CaseInsensitive);
  std::stable_sort(lines.begin(), lines.end(),
                   [&collator](const QString &a, const QString &b) { return collator.compare(a, b) < 0; });
}

QString TrimControls(const QString &text) {
  qsizetype start = 0;
  qsizetype end = text.size();
  while (start < end && text[start].unicode() <= u' ') ++start;
  while (end > start && text[end - 1].unicode() <= u' ') --end;
  return text.mid(start, end - start);
}

}  // namespace quorvel
