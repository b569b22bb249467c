/*
 * Keeps one list of lines per entry while a single memo edits them in turn: each switch, and the
 * final result, first writes the memo's lines back to the entry shown.
 */
#include "imagedata/record/RecentValuesEditing.h"

namespace quorvel {

int TRecentValuesEditing::IndexOf(TImageDataItemType field) const {
  for (size_t i = 0; i < FItems.size(); ++i)
    if (FItems[i].field == field) return static_cast<int>(i);
  return -1;
}

void TRecentValuesEditing::Store(const QStringList &memoLines) {
  // FShown is -1 until the first Show, so memo lines that belong to no entry yet are dropped.
  if (FShown >= 0) FItems[FShown].values = memoLines;
}

QStringList TRecentValuesEditing::Show(int index, const QStringList &memoLines) {
  Store(memoLines);
  FShown = index;
  return index >= 0 && index < Count() ? FItems[index].values : QStringList();
}

std::vector<QStringList> TRecentValuesEditing::Result(const QStringList &memoLines) {
  Store(memoLines);
  std::vector<QStringList> result;
  for (const TItem &item : FItems) {
    QStringList lines;
    for (const QString &line : item.values) {
      const QString trimmed = line.trimmed();
      if (!trimmed.isEmpty() && !lines.contains(trimmed)) lines.append(trimmed);
    }
    result.push_back(lines);
  }
  return result;
}

}  // namespace quorvel
