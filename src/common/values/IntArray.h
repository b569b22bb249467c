#pragma once

#include <QByteArray>
#include <QList>

namespace quorvel {

// A dynamic array of signed 32-bit integers (field-id sets, selected indexes, column lists).
using IntArray = QList<qint32>;

// Appends the value; returns the new length.
int IntArrayAdd(IntArray &values, qint32 value);
// Inserts the value at index (0 <= index <= length).
void IntArrayInsert(int index, IntArray &values, qint32 value);
// Removes the item at index (0 <= index < length).
void IntArrayDelete(IntArray &values, int index);
// Removes every item equal to the value, keeping the order of the rest; returns the new length.
int IntArrayRemoveValue(IntArray &values, qint32 value);
bool IntArrayContains(const IntArray &values, qint32 value);
void IntArraySort(IntArray &values);
// "3,1,2"; empty for an empty array.
QByteArray IntArrayToCommaText(const IntArray &values);
// Appends every comma-separated piece that reads as an integer, except 2147483647.
void CommaTextToIntArray(const QByteArray &text, IntArray &values);
// Same length and every item of a occurs in b (occurrences are not counted).
bool SameIntArrayItems(const IntArray &a, const IntArray &b);
// The integers first..last, each once, in random order; empty when last < first.
void GetRandomPermutation(IntArray &values, qint32 first, qint32 last);

}  // namespace quorvel
