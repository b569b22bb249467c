/*
 * Keeps the recent entries of input fields as lists and moves them to and from numbered sections
 * of a TIniFile. The two add functions change the caller's list alone: they trim the text, leave
 * the placing to WideAddToMruList and differ in which entry goes when the list is full.
 * WriteEditHistory carries a list into the store, and TIniFile::UpdateFile has to follow before it
 * reaches the disk.
 */
#include "common/storage/EditHistory.h"

#include <algorithm>
#include <limits>

#include "common/storage/IniFile.h"
#include "common/text/TextTools.h"

namespace quorvel {

QString EditHistorySection(int fieldNumber) {
  return QStringLiteral("Edit\\History\\") + QString::number(fieldNumber);
}

QString TrimBlanks(const QString &text) {
  qsizetype begin = 0;
  qsizetype end = text.size();
  while (begin < end && text.at(begin).unicode() <= u' ') ++begin;
  while (end > begin && text.at(end - 1).unicode() <= u' ') --end;
  return text.mid(begin, end - begin);
}

QString AddToEditHistory(QStringList &history, const QString &text) {
  const QString trimmed = TrimBlanks(text);
  WideAddToMruList(history, trimmed, kEditHistoryMax);
  return trimmed;
}

QString AddToPlaceHistory(QStringList &history, const QString &text) {
  const QString trimmed = TrimBlanks(text);
  // The high limit keeps this call from cutting the end. A new entry on top of 100 makes 101;
  // index 99 then goes and the oldest moves from index 100 to 99.
  WideAddToMruList(history, trimmed, std::numeric_limits<int>::max());
  while (history.size() > kEditHistoryMax) history.removeAt(kEditHistoryMax - 1);
  return trimmed;
}

QStringList ReadEditHistory(const TIniFile &ini, int fieldNumber) {
  const QString section = EditHistorySection(fieldNumber);
  QStringList keys = ini.ReadSection(section);
  // Zero-padded keys sort by number, whatever the order of the lines in the file: 002u comes
  // before 010u.
  std::stable_sort(keys.begin(), keys.end(),
                   [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
  QStringList entries;
  for (const QString &key : keys) {
    const QString value = key.endsWith(u'u', Qt::CaseInsensitive) ? ini.ReadUtf8String(section, key)
                                                                   : ini.ReadAnsiString(section, key);
    const QString trimmed = TrimBlanks(value);
    if (!trimmed.isEmpty()) entries.append(trimmed);
  }
  return entries;
}

void WriteEditHistory(TIniFile &ini, int fieldNumber, const QStringList &history) {
  const QString section = EditHistorySection(fieldNumber);
  ini.EraseSection(section);
  int position = 0;
  for (const QString &entry : history) {
    // A line of the file cannot hold a line break; such an entry is not kept.
    if (entry.contains(u'\n') || entry.contains(u'\r')) continue;
    // Counts kept entries, so a skipped one leaves no gap in the keys.
    ++position;
    ini.WriteUtf8String(section, QStringLiteral("%1u").arg(position, 3, 10, QLatin1Char('0')), entry);
  }
}

}  // namespace quorvel
