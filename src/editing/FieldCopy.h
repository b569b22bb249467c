#pragma once

#include "imagedata/record/ImageDataFields.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace quorvel {

class TImageData;

// The fields whose values the edit dialog's field menu can insert from or copy to: IPTC/XMP texts of
// one line, several lines or a list, other than the given one.
std::vector<TImageDataItemType> FieldMenuFields(TImageDataItemType except);

// The text of a source field as it goes into a target field: a list's lines joined by "; " when the
// target is no list.
QString FieldTextFor(TImageDataItemType source, TImageDataItemType target, const QString &text);

// Adds a text to a field of a record: a list field takes it split at ";" and ",", merged with its
// entries; a multi-line text gets it appended; other fields are replaced.
void AddToField(TImageData &record, TImageDataItemType field, const QString &text);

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
