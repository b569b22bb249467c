#pragma once

#include "imagedata/record/ImageDataFields.h"

#include <QStringList>

#include <vector>

namespace quorvel {

// The working copies of the recent-values editor: one list of lines per combo box, edited one at a
// time as the text of a memo.
class TRecentValuesEditing {
 public:
  void Add(TImageDataItemType field, const QStringList &values) { FItems.push_back({field, values}); }
  int Count() const { return static_cast<int>(FItems.size()); }
  TImageDataItemType Field(int index) const { return FItems[index].field; }
  const QStringList &Values(int index) const { return FItems[index].values; }
  int IndexOf(TImageDataItemType field) const;
  // The memo's lines go back to the entry it showed, then the memo shows the entry at index.
  QStringList Show(int index, const QStringList &memoLines);
  // The lists as OK stores them: the memo's lines taken back, every line trimmed, empty and repeated
  // lines left out.
  std::vector<QStringList> Result(const QStringList &memoLines);

 private:
  struct TItem {
    TImageDataItemType field;
    QStringList values;
  };
  void Store(const QStringList &memoLines);
  std::vector<TItem> FItems;
  int FShown = -1;
};

}  // namespace quorvel
