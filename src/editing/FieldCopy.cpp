/*
 * Picks the text fields a menu can offer and adapts text passed between list fields, which hold
 * one entry per line, and plain fields.
 */
#include "editing/FieldCopy.h"

#include "imagedata/record/ImageData.h"
#include "imagedata/record/ImageDataItem.h"

namespace quorvel {

namespace {

bool IsListField(TImageDataItemType field) {
  return field == TImageDataItemType::IptcKeywords || field == TImageDataItemType::IptcSuppCategories;
}

}  // namespace

std::vector<TImageDataItemType> FieldMenuFields(TImageDataItemType except) {
  std::vector<TImageDataItemType> fields;
  // Starts at 1, so ordinal 0 is never offered; the result keeps ordinal order.
  for (int ordinal = 1; ordinal < kImageDataItemTypeCount; ++ordinal) {
    const TImageDataItemType field = ItemTypeFromOrd(ordinal);
    const TImageDataValueKind kind = GetImageDataItemValueKind(field);
    if (field == except || GetImageDataItemCategory(field) != CategoryText) continue;
    if (kind == TImageDataValueKind::Line || kind == TImageDataValueKind::Text || kind == TImageDataValueKind::List)
      fields.push_back(field);
  }
  return fields;
}

// Turns "a\r\nb" from a list into "a; b" for a plain field. The pair is replaced before the lone
// line feed, else a carriage return would stay behind.
QString FieldTextFor(TImageDataItemType source, TImageDataItemType target, const QString &text) {
  if (!IsListField(source) || IsListField(target)) return text;
  QString joined = text;
  joined.replace(QStringLiteral("\r\n"), QStringLiteral("; ")).replace(QLatin1Char('\n'), QStringLiteral("; "));
  return joined;
}

// For a list, "a;b,c" becomes three lines, so a comma inside an entry splits it as well.
void AddToField(TImageData &record, TImageDataItemType field, const QString &text) {
  QString value = text;
  if (IsListField(field))
    value.replace(QLatin1Char(';'), QStringLiteral("\r\n")).replace(QLatin1Char(','), QStringLiteral("\r\n"));
  record.AddValue(field, Variant(value));
}

}  // namespace quorvel
