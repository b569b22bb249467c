/*
 * Checks how a list of ExifTool items becomes rows, and how a view's place is carried from one
 * build to the next. Most tests build from the same five items in two groups, so their counts and
 * indices depend on that one list. Rows are addressed by int indices, which TopLevel and Children
 * hand out and Row, NameText and CopyText take back. The place tests call Remember on built rows
 * and then Restore, sharing an expanded-groups object that writes its states into a list the test
 * owns.
 */
#include "mainwindow/metadata/MetadataRows.h"

#include <gtest/gtest.h>

using namespace quorvel;

namespace {

TExifToolItem Item(const char *group, const char *name, const char *value, quint32 hash, bool image = true,
                   bool sidecar = false, int tagId = -1) {
  TExifToolItem item;
  item.Group = group;
  item.Name = name;
  item.Value = value;
  item.Hash = hash;
  item.InImage = image;
  item.InSidecar = sidecar;
  item.TagId = tagId;
  return item;
}

// All three titles share hash 3, so neither the hash nor the name tells them apart. The two with
// the value "Same" differ only in whether they come from the image or the sidecar, which is what
// lets them merge.
TExifToolItems Grouped() {
  return {Item("IFD0", "Make", "Canon", 1, true, false, 271), Item("IFD0", "Model", "Canon EOS", 2, true, false, 272),
          Item("XMP-dc", "Title", "Same", 3, true, true), Item("XMP-dc", "Title", "Same", 3, false, true),
          Item("XMP-dc", "Title", "Other", 3, false, true)};
}

TEST(MetadataRows, GroupsHoldTheirTagsAndEqualNeighboursMerge) {
  TMetadataRows rows;
  rows.Build(Grouped());
  ASSERT_EQ(rows.TopLevel().size(), 2u);
  EXPECT_EQ(rows.Row(rows.TopLevel()[0]).Children.size(), 2u);
  EXPECT_EQ(rows.Row(rows.TopLevel()[1]).Children.size(), 2u);  // equal name and value once, the other value apart
  EXPECT_TRUE(rows.DataFromImage());
  EXPECT_TRUE(rows.DataFromSidecar());
  // The count is taken after merging: five items went in, and 2 + 2 rows are left.
  EXPECT_EQ(rows.StatusText(), "4 Items in 2 Groups");
  EXPECT_EQ(rows.NameText(rows.TopLevel()[0], TTagIdFormat::None), "IFD0 (2)");
}

TEST(MetadataRows, WithoutGroupsEveryTagIsATopRow) {
  TMetadataRows rows;
  // Empty group names produce no group rows, so the indices used below are simply the positions in
  // this list.
  rows.Build({Item("", "Warning", "odd", 9), Item("", "Make", "Canon", 1), Item("", "Model", "EOS", 2)});
  EXPECT_EQ(rows.TopLevel().size(), 3u);
  EXPECT_EQ(rows.StatusText(), "3 Items");
  // The blanks around the text are ignored and so is case: "can" finds "Canon" in row 1.
  rows.ApplyFilter(" can ", TMetadataFilterMode::Both);
  EXPECT_FALSE(rows.Row(0).Visible);
  EXPECT_TRUE(rows.Row(1).Visible);
  EXPECT_FALSE(rows.Row(2).Visible);
}

TEST(MetadataRows, TheFilterLooksWhereItsModeSays) {
  struct Case {
    const char *text;
    TMetadataFilterMode mode;
    std::vector<bool> visible;  // Make, Model, Title (Same), Title (Other)
    // A group row stays visible exactly when at least one of its children passes the filter.
    bool ifd0, xmp;
  } cases[] = {
      {"", TMetadataFilterMode::Names, {true, true, true, true}, true, true},
      {"mod", TMetadataFilterMode::Names, {false, true, false, false}, true, false},
      {"canon", TMetadataFilterMode::Names, {false, false, false, false}, false, false},
      {"canon", TMetadataFilterMode::Values, {true, true, false, false}, true, false},
      {"TITLE", TMetadataFilterMode::Both, {false, false, true, true}, false, true},
      {"same", TMetadataFilterMode::Both, {false, false, true, false}, false, true},
  };
  TMetadataRows rows;
  rows.Build(Grouped());
  const int ifd0 = rows.TopLevel()[0], xmp = rows.TopLevel()[1];
  // The same rows serve all cases, so each filter has to replace the one before: Make is hidden by
  // "mod" and must come back for "canon" in the values.
  for (const Case &c : cases) {
    rows.ApplyFilter(c.text, c.mode);
    std::vector<bool> visible;
    for (const int group : {ifd0, xmp})
      for (const int child : rows.Row(group).Children) visible.push_back(rows.Row(child).Visible);
    EXPECT_EQ(visible, c.visible) << c.text;
    EXPECT_EQ(rows.Row(ifd0).Visible, c.ifd0) << c.text;
    EXPECT_EQ(rows.Row(xmp).Visible, c.xmp) << c.text;
  }
  // The number behind a group name counts visible children: Model alone passes here, so the 2 of
  // the unfiltered group becomes 1.
  rows.ApplyFilter("mod", TMetadataFilterMode::Names);
  EXPECT_EQ(rows.NameText(ifd0, TTagIdFormat::None), "IFD0 (1)");
}

TEST(MetadataRows, NamesCarryTheTagIdInTheChosenForm) {
  TMetadataRows rows;
  rows.Build(Grouped());
  const int make = rows.Row(rows.TopLevel()[0]).Children[0];
  const int title = rows.Row(rows.TopLevel()[1]).Children[0];
  // 271 is 256 + 15, hence 0x10f, padded to four digits.
  EXPECT_EQ(rows.NameText(make, TTagIdFormat::Hexadecimal), "0x010f: Make");
  EXPECT_EQ(rows.NameText(make, TTagIdFormat::Decimal), "271: Make");
  EXPECT_EQ(rows.NameText(make, TTagIdFormat::None), "Make");
  EXPECT_EQ(rows.NameText(title, TTagIdFormat::Decimal), "Title");  // no id
  // The indices are passed out of order, yet the text follows row order, with the group's line
  // first. Using make + 1 for Model relies on siblings having consecutive indices.
  EXPECT_EQ(rows.CopyText({make + 1, rows.TopLevel()[0], make}, TTagIdFormat::Decimal),
            "IFD0 (2)\r\n271: Make: Canon\r\n272: Model: Canon EOS");
  EXPECT_EQ(rows.CopyText({}, TTagIdFormat::None), "");
}

TEST(MetadataPlace, FocusSelectionAndCollapsedGroupsComeBack) {
  TMetadataRows rows;
  rows.Build(Grouped());
  const int ifd0 = rows.TopLevel()[0];
  const int model = rows.Row(ifd0).Children[1];
  // Collapsed before Remember, since that call is what passes the groups' states on to the
  // expanded-groups object.
  rows.Row(ifd0).Expanded = false;
  QList<QPair<int, QString>> groups;
  TExpandedGroups expanded(groups);
  TMetadataPlace place;
  place.Remember(rows, model, {model, rows.Row(rows.TopLevel()[1]).Children[0]}, expanded);

  TMetadataRows next;  // the next read of the same file
  next.Build(Grouped());
  std::vector<int> selected;
  const int focus = place.Restore(next, expanded, selected);
  // Comparing with an index of the earlier build works only because both builds start from equal
  // items.
  EXPECT_EQ(focus, model);
  EXPECT_EQ(selected.size(), 3u);  // hash 3 stands for both title rows
  EXPECT_FALSE(next.Row(next.TopLevel()[0]).Expanded);
  EXPECT_TRUE(next.Row(next.TopLevel()[1]).Expanded);

  // The states live in the settings' list, as [ImageInfo\ExpandedGroups] stores them.
  EXPECT_TRUE(groups.contains(QPair<int, QString>(0, "IFD0")));
  // The number in a stored pair is the state: 1 for expanded, 0 for collapsed.
  EXPECT_TRUE(groups.contains(QPair<int, QString>(1, "XMP-dc")));
  EXPECT_FALSE(expanded.IsExpanded("IFD0"));
  EXPECT_TRUE(expanded.IsExpanded("XMP-dc"));
  // A group without a stored state counts as expanded.
  EXPECT_TRUE(expanded.IsExpanded("Unknown"));
}

TEST(MetadataPlace, AFocusedGroupIsFoundByName) {
  TMetadataRows rows;
  rows.Build(Grouped());
  QList<QPair<int, QString>> groups;
  TExpandedGroups expanded(groups);
  TMetadataPlace place;
  place.Remember(rows, rows.TopLevel()[1], {}, expanded);
  std::vector<int> selected;
  EXPECT_EQ(place.Restore(rows, expanded, selected), rows.TopLevel()[1]);
  // Nothing was selected when the place was remembered, so Restore selects the focused row alone.
  EXPECT_EQ(selected, std::vector<int>({rows.TopLevel()[1]}));
}

}  // namespace
