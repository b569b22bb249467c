/*
 * Edits, searches, sorts and shuffles the caller's arrays of 32-bit integers, and turns them into
 * comma text and back. The functions keep no state of their own. Reading text appends to the array
 * it is given, while making a permutation empties it first.
 */
#include "common/values/IntArray.h"

#include <QRandomGenerator>
#include <algorithm>
#include <limits>

#include "common/base/Errors.h"

namespace quorvel {

int IntArrayAdd(IntArray &values, qint32 value) {
  values.append(value);
  return int(values.size());
}

void IntArrayInsert(int index, IntArray &values, qint32 value) {
  QelAssert(index >= 0 && index <= values.size(), "IntArrayInsert: index out of range");
  values.insert(index, value);
}

void IntArrayDelete(IntArray &values, int index) {
  QelAssert(index >= 0 && index < values.size(), "IntArrayDelete: index out of range");
  values.removeAt(index);
}

int IntArrayRemoveValue(IntArray &values, qint32 value) {
  values.removeAll(value);
  return int(values.size());
}

bool IntArrayContains(const IntArray &values, qint32 value) { return values.contains(value); }

void IntArraySort(IntArray &values) { std::sort(values.begin(), values.end()); }

QByteArray IntArrayToCommaText(const IntArray &values) {
  QByteArray text;
  for (qsizetype i = 0; i < values.size(); ++i) {
    if (i > 0) text += ',';
    text += QByteArray::number(values[i]);
  }
  return text;
}

void CommaTextToIntArray(const QByteArray &text, IntArray &values) {
  for (const QByteArray &piece : text.split(',')) {
    bool ok = false;
    // Pieces that are empty, not a number or too large for an int are dropped: "7,,x,9" appends 7
    // and 9, and an empty text appends nothing.
    const int value = piece.toInt(&ok);
    // 2147483647 is the "no value" marker of the lists these texts come from.
    if (ok && value != std::numeric_limits<qint32>::max()) values.append(value);
  }
}

bool SameIntArrayItems(const IntArray &a, const IntArray &b) {
  // With equal lengths, the one-way check is enough when neither array holds duplicates.
  if (a.size() != b.size()) return false;
  return std::all_of(a.begin(), a.end(), [&b](qint32 v) { return b.contains(v); });
}

void GetRandomPermutation(IntArray &values, qint32 first, qint32 last) {
  values.clear();
  if (last < first) return;
  // The counter is 64-bit because last may be 2147483647; a 32-bit one could not pass it to end
  // the loop.
  for (qint64 v = first; v <= last; ++v) values.append(qint32(v));
  std::shuffle(values.begin(), values.end(), *QRandomGenerator::global());
}

}  // namespace quorvel
