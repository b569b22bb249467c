// Copying values between fields of the edit dialog.
#include "editing/FieldCopy.h"

#include "imagedata/record/ImageData.h"
#include "imagedata/record/ImageDataItem.h"

#include <gtest/gtest.h>

namespace {

using namespace quorvel;
using T = TImageDataItemType;

// Both line-break styles separate list entries on the way into a text, and both semicolons and
// commas split a text into a list: "sea; sun,sand" is expected back as sand, sea, sun, in sorted
// order.
TEST(FieldCopy, ListsJoinIntoTextsAndTextsSplitIntoLists) {
  struct Case {
    T source, target;
    QString text;
    QString expected;
  } cases[] = {
      {T::IptcKeywords, T::IptcCaption, "alps\r\nsnow\nski", "alps; snow; ski"},
      {T::IptcCaption, T::IptcKeywords, "sea; sun,sand", "sand\nsea\nsun"},
      {T::IptcKeywords, T::IptcSuppCategories, "a\nb", "a\nb"},
      {T::IptcCity, T::IptcHeadline, "Oslo", "Oslo"},
  };
  for (const Case &c : cases) {
    // A new record for each case keeps values written by one case out of the next.
    auto record = TImageData::CreateEmpty();
    record->LoadFromXmpFile(QStringLiteral("/dev/null"));
    AddToField(*record, c.target, FieldTextFor(c.source, c.target, c.text));
    QString value = VariantText(record->GetValue(c.target));
    // The expected texts use bare line feeds, so CRLF pairs are reduced before comparing.
    value.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    EXPECT_EQ(value, c.expected) << c.text.toStdString();
  }
}

TEST(FieldCopy, MenuFieldsAreTheOtherTextFields) {
  const std::vector<T> fields = FieldMenuFields(T::IptcCity);
  const auto has = [&fields](T field) { return std::find(fields.begin(), fields.end(), field) != fields.end(); };
  EXPECT_FALSE(has(T::IptcCity));
  EXPECT_TRUE(has(T::IptcCaption));
  EXPECT_TRUE(has(T::IptcKeywords));
  // Date and altitude fields stand for the non-text ones the menu must leave out.
  EXPECT_FALSE(has(T::ExifTakenDate));
  EXPECT_FALSE(has(T::GpsAltitude));
}

}  // namespace
