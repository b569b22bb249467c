/*
 * Parses arbitrary bytes into a condition tree, writes the tree as plain and as indented text, and
 * parses both again. Texts are compared directly, trees through the strings that Shape builds from
 * them. The first mismatch prints the input and aborts the process, which a fuzzer or a replay run
 * sees as a crash.
 */
#include "SearchTextFuzzEntry.h"

#include "search/ImageSearch.h"

#include <cstdio>
#include <cstdlib>

namespace quorvel::fuzz {

namespace {

// The shape of a tree: kinds, fields, operators and nesting (values may round when written).
QByteArray Shape(const TCustomImageSearchItem &item) {
  QByteArray shape = QByteArray::number(item.GetKind());
  if (const auto *group = dynamic_cast<const TImageSearchItemsGroup *>(&item)) {
    // AND or OR is written only between two children.
    shape += group->GetCount() < 2 ? "(" : (group->OrMode ? "|(" : "&(");
    // A child's shape ends with a comma inside its group's bracket, so moving a child into another
    // group changes the string.
    for (const TCustomImageSearchItem *child : group->Items) shape += Shape(*child) + ',';
    return shape + ')';
  }
  if (const auto *text = dynamic_cast<const TImageSearchItemText *>(&item))
    return shape + ':' + QByteArray::number(int(text->Field)) + ':' + QByteArray::number(int(text->Operator));
  if (const auto *date = dynamic_cast<const TImageSearchItemDate *>(&item))
    return shape + ':' + QByteArray::number(int(date->Field)) + ':' + QByteArray::number(int(date->Operator)) + ':' +
           QByteArray::number(int(date->ValueKind)) + ':' + QByteArray::number(int(date->CompareField));
  if (const auto *numeric = dynamic_cast<const TImageSearchItemNumeric *>(&item))
    return shape + ':' + QByteArray::number(int(numeric->Field)) + ':' + QByteArray::number(int(numeric->Operator));
  if (const auto *coordinate = dynamic_cast<const TImageSearchItemCoordinate *>(&item))
    return shape + ':' + QByteArray::number(int(coordinate->Operator)) + ':' +
           QByteArray::number(int(coordinate->Reference));
  return shape;
}

void Check(bool holds, const char *what, const QByteArray &input) {
  if (holds) return;
  std::fprintf(stderr, "%s for input: %s\n", what, input.constData());
  std::abort();
}

}  // namespace

int FuzzSearchText(const uint8_t *data, size_t size) {
  const QByteArray input(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
  TFileFormatGroups formats;
  TImageSearchItemsGroup first(nullptr, &formats);
  first.ParseText(input);
  const QByteArray text = first.GetText();
  const QByteArray formatted = first.GetFormattedText();
  // Writing the indented form must leave no trace in the tree, so the plain text is taken before
  // and after it.
  Check(first.GetText() == text, "the indented form changed the plain text", input);

  // Both forms must lead back to the plain text of the first tree, even for malformed input, as
  // nothing here asks whether ParseText succeeded.
  for (const QByteArray &written : {text, formatted}) {
    TImageSearchItemsGroup second(nullptr, &formats);
    second.ParseText(written);
    Check(second.GetText() == text, "the text is no fix point", input);
    // Equal text alone does not prove equal trees, since two different nestings could be written
    // alike.
    Check(Shape(second) == Shape(first), "the tree is no fix point", input);
    TImageSearchItemsGroup third(nullptr, &formats);
    third.ParseText(second.GetText());
    Check(Shape(third) == Shape(second), "the tree is no fix point after a second round", input);
  }
  return 0;
}

}  // namespace quorvel::fuzz
