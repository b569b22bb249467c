/*
 * Builds condition groups in code and checks how they answer for a file name alone and for a
 * loaded record. A group joins its items with AND, or with OR when OrMode is set, and items can be
 * groups themselves. MatchFileName uses only what a name can decide, NeedsMetadata tells whether a
 * record is needed beyond that, and MatchImage tests the record. An empty or disabled group lets
 * everything pass. The fixture's helpers append items to a group, which owns them.
 */
#include "search/ImageSearch.h"

#include "imagedata/record/ImageData.h"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

using T = TImageDataItemType;
using Op = TImageSearchTextOperator;

class ImageSearchGroupTest : public ::testing::Test {
 protected:
  // The cast holds because SearchKindText makes AppendItem create a text item. The returned
  // pointer belongs to the group and is good only as long as the item stays in it.
  TImageSearchItemText *AddText(TImageSearchItemsGroup &group, T field, Op op, const QString &value) {
    auto *text = static_cast<TImageSearchItemText *>(group.AppendItem(SearchKindText));
    text->Field = field;
    text->Operator = op;
    text->Value = value;
    return text;
  }
  // The FileName flag, not the field, makes the condition test the name, so the field is just
  // Dummy.
  TImageSearchItemText *AddFileName(TImageSearchItemsGroup &group, Op op, const QString &value) {
    TImageSearchItemText *text = AddText(group, T::Dummy, op, value);
    text->FileName = true;
    return text;
  }
  TImageSearchItemFiletype *AddFiletype(TImageSearchItemsGroup &group, TFileFormatGroupType type) {
    auto *filetype = static_cast<TImageSearchItemFiletype *>(group.AppendItem(SearchKindFiletype));
    filetype->SetGroupType(type);
    return filetype;
  }
  // The city is set in memory on a record that has been loaded first, so no tagged picture is
  // needed at the path.
  std::shared_ptr<TImageData> Record(const QString &fileName, const QString &city) {
    auto record = TImageData::CreateEmpty(fileName);
    record->EnsureLoaded();
    record->SetValue(T::IptcCity, Variant(city));
    return record;
  }

  TFileFormatGroups formats;
  // Declared after formats, whose address it holds, so it is destroyed before it.
  TImageSearchItemsGroup root{nullptr, &formats};
};

TEST_F(ImageSearchGroupTest, EmptyOrDisabledGroupsMatchEverything) {
  EXPECT_FALSE(root.IsActive());
  EXPECT_TRUE(root.MatchFileName(QStringLiteral("/p/a.nef")));
  EXPECT_FALSE(root.NeedsMetadata());
  auto record = Record(QStringLiteral("/p/a.jpg"), QStringLiteral("Bonn"));
  EXPECT_TRUE(root.MatchImage(record.get()));

  AddText(root, T::IptcCity, Op::Equal, QStringLiteral("Berlin"));
  EXPECT_TRUE(root.IsActive());
  EXPECT_FALSE(root.MatchImage(record.get()));
  // Without an image an active group with a condition fails.
  EXPECT_FALSE(root.MatchImage(nullptr));
  // The condition stays in the group; it is only ignored while the group is disabled.
  root.SetEnabled(false);
  EXPECT_FALSE(root.IsActive());
  EXPECT_TRUE(root.MatchImage(record.get()));
  EXPECT_FALSE(root.NeedsMetadata());
}

TEST_F(ImageSearchGroupTest, DisabledNestedGroupMakesAnOrGroupTrue) {
  root.OrMode = true;
  AddText(root, T::IptcCity, Op::Equal, QStringLiteral("Berlin"));
  auto *nested = static_cast<TImageSearchItemsGroup *>(root.AppendItem(SearchKindGroup));
  AddText(*nested, T::IptcCity, Op::Equal, QStringLiteral("Paris"));
  auto record = Record(QStringLiteral("/p/a.jpg"), QStringLiteral("Bonn"));
  EXPECT_FALSE(root.MatchImage(record.get()));
  // A disabled group answers true. Under AND that would change nothing, but under OR one true item
  // decides the whole group.
  nested->SetEnabled(false);
  EXPECT_TRUE(root.MatchImage(record.get()));
}

TEST_F(ImageSearchGroupTest, TextConditionsOnAFieldIgnoreCase) {
  struct Case {
    Op op;
    const char *value;
    const char *city;
    bool matches;
  } cases[] = {
      {Op::Equal, "ber*", "Berlin", true},   {Op::Equal, "ber*", "BERN", true},
      {Op::Equal, "b?rlin", "Brlin", false}, {Op::Equal, "[a-c]*", "Bonn", true},
      {Op::Equal, "[^b]*", "Bonn", false},   {Op::NotEqual, "ber*", "Bonn", true},
      {Op::Has, "ON", "bonn", true},         {Op::Has, "", "Bonn", false},
      {Op::HasNot, "", "Bonn", true},        {Op::HasNot, "x", "Bonn", true},
      {Op::IsEmpty, "", "", true},           {Op::IsNotEmpty, "", "", false},
  };
  // Case is ignored, so "[^b]*" rejects "Bonn". "?" needs a character, so "b?rlin" does not fit
  // "Brlin". An empty value is contained in nothing, which makes Has false and HasNot true.
  for (const Case &c : cases) {
    // A new group per case keeps earlier conditions from joining in.
    TImageSearchItemsGroup group(nullptr, &formats);
    AddText(group, T::IptcCity, c.op, QString::fromUtf8(c.value));
    EXPECT_EQ(group.MatchImage(Record(QStringLiteral("/p/a.jpg"), QString::fromUtf8(c.city)).get()), c.matches)
        << int(c.op) << " " << c.value << " " << c.city;
  }
}

TEST_F(ImageSearchGroupTest, AllTextFieldsAndListLines) {
  auto record = Record(QStringLiteral("/p/a.jpg"), QStringLiteral("Bonn"));
  // A list field is a single string with one entry per line.
  record->SetValue(T::IptcKeywords, Variant(QStringLiteral("alpha\nbeta")));
  TImageSearchItemText *text = AddText(root, T::Dummy, Op::Equal, QStringLiteral("BETA"));
  text->AllTextFields = true;
  EXPECT_TRUE(root.MatchImage(record.get()));  // one line of the list
  // Against the joined string "alpha\nbeta" this pattern would match, so the result shows that the
  // lines are kept apart.
  text->Value = QStringLiteral("alpha*beta");
  EXPECT_FALSE(root.MatchImage(record.get()));  // lines are tested one by one
  // Over several fields HasNot holds only if none of them contains the value.
  text->Operator = Op::HasNot;
  text->Value = QStringLiteral("onn");
  EXPECT_FALSE(root.MatchImage(record.get()));  // the city contains it
  text->Value = QStringLiteral("zzz");
  EXPECT_TRUE(root.MatchImage(record.get()));
}

TEST_F(ImageSearchGroupTest, FileNameMatchEvaluatesOnlyFileTypeAndFileNameConditions) {
  AddText(root, T::IptcCity, Op::Equal, QStringLiteral("Berlin"));
  // A city cannot be judged from a name, so the condition does not restrict names and asks for
  // metadata instead.
  EXPECT_TRUE(root.MatchFileName(QStringLiteral("/p/a.nef")));  // nothing to test by name
  EXPECT_TRUE(root.NeedsMetadata());

  AddFiletype(root, TFileFormatGroupType::Jpeg);
  EXPECT_TRUE(root.MatchFileName(QStringLiteral("/p/a.JPG")));
  EXPECT_FALSE(root.MatchFileName(QStringLiteral("/p/a.nef")));
  // The extension comes from the last path component, so ".jpg" in a folder name does not count.
  EXPECT_FALSE(root.MatchFileName(QStringLiteral("/p.jpg/noextension")));

  AddFileName(root, Op::Equal, QStringLiteral("img_*"));
  EXPECT_TRUE(root.MatchFileName(QStringLiteral("/photos/IMG_1.jpg")));
  EXPECT_FALSE(root.MatchFileName(QStringLiteral("/img_folder/DSC_1.jpg")));  // only the name counts

  // Under OR "img_2.nef" passes by its name although it is no JPEG, while "dsc.nef" fails both
  // conditions that a name can decide.
  root.OrMode = true;
  EXPECT_TRUE(root.MatchFileName(QStringLiteral("/p/img_2.nef")));
  EXPECT_FALSE(root.MatchFileName(QStringLiteral("/p/dsc.nef")));
}

TEST_F(ImageSearchGroupTest, NestedGroupsAloneDoNotRestrictNames) {
  auto *nested = static_cast<TImageSearchItemsGroup *>(root.AppendItem(SearchKindGroup));
  AddFiletype(*nested, TFileFormatGroupType::Jpeg);
  // The nested answer enters the value, but a group without direct conditions tested by name
  // accepts every name.
  EXPECT_TRUE(root.MatchFileName(QStringLiteral("a.nef")));
  // "*" fits any name, but as a direct condition it makes the group restrict names. From then on
  // the nested JPEG answer counts, and "a.nef" fails.
  auto *name = static_cast<TImageSearchItemText *>(root.AddItem(0, SearchKindText));
  name->FileName = true;
  name->Value = QStringLiteral("*");
  EXPECT_FALSE(root.MatchFileName(QStringLiteral("a.nef")));
  EXPECT_TRUE(root.MatchFileName(QStringLiteral("a.jpeg")));
}

TEST_F(ImageSearchGroupTest, TwoFileTypeConditionsBothTestTheTypeSetLast) {
  AddFiletype(root, TFileFormatGroupType::Jpeg);
  TImageSearchItemFiletype *second = AddFiletype(root, TFileFormatGroupType::RawNikon);
  EXPECT_TRUE(root.MatchFileName(QStringLiteral("a.nef")));
  EXPECT_FALSE(root.MatchFileName(QStringLiteral("a.jpg")));
  // The mask comes from the first file type condition, whereas the name test above follows the
  // type set last.
  EXPECT_EQ(root.GetFileMask(), formats.GroupByType(TFileFormatGroupType::Jpeg)->GetFileMasks());
  // Deleting an item takes it out of its group, so the group does not delete it again.
  delete second;
  EXPECT_EQ(root.GetCount(), 1);
}

TEST_F(ImageSearchGroupTest, FileMaskIsAllFilesWithoutFileTypeCondition) {
  EXPECT_EQ(root.GetFileMask(), QStringLiteral("*.*"));
  root.SetFileTypeFilter(TFileFormatGroupType::Tiff);
  EXPECT_EQ(root.GetFileMask(), formats.GroupByType(TFileFormatGroupType::Tiff)->GetFileMasks());
  // The masks contain NUL characters, so code that treats the string as a C string would cut it
  // short.
  EXPECT_TRUE(root.GetFileMask().contains(QChar(0)));
  // Choosing All removes the file type condition instead of adding one.
  root.SetFileTypeFilter(TFileFormatGroupType::All);
  EXPECT_EQ(root.GetCount(), 0);
}

TEST_F(ImageSearchGroupTest, AddItemInsertsOrAppends) {
  TCustomImageSearchItem *a = root.AddItem(0, SearchKindText);
  // An index past the end appends. The later insert at 0 then moves the others up, giving c, a, b.
  TCustomImageSearchItem *b = root.AddItem(99, SearchKindText);
  TCustomImageSearchItem *c = root.AddItem(0, SearchKindFiletype);
  EXPECT_EQ(root.GetItem(0), c);
  EXPECT_EQ(root.GetItem(1), a);
  EXPECT_EQ(root.GetItem(2), b);
  EXPECT_EQ(b->GetIndex(), 2);
  EXPECT_EQ(root.GetItem(3), nullptr);
  // An unknown kind yields null, so a caller must check before casting.
  EXPECT_EQ(root.AddItem(0, 42), nullptr);
  root.Clear();
  EXPECT_EQ(root.GetCount(), 0);
}

TEST_F(ImageSearchGroupTest, CustomExtensionsReachTheGroupsLinkedCopy) {
  AddFiletype(root, TFileFormatGroupType::Custom);
  EXPECT_FALSE(root.MatchFileName(QStringLiteral("a.qvx")));
  // The extension is added after the condition was built and must still reach it.
  formats.AddCustomExtension(QStringLiteral("qvx"));
  EXPECT_TRUE(root.MatchFileName(QStringLiteral("a.QVX")));
}

}  // namespace
}  // namespace quorvel
