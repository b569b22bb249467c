/*
 * Tests how system names of code pages are turned into display names, and how the list of pages
 * sorts, groups and looks them up. A page gets its kind, such as ANSI or ISO, from its system
 * name, and the list uses that kind for order and grouping. Most tests build small lists of their
 * own; the last one checks the installed list.
 */
#include "imagedata/codepages/CodePages.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace quorvel {
namespace {

// The leading number is dropped and the kind moves behind the name in brackets. "ANSI/OEM" counts
// as OEM, and a name without a known kind stays without one. "ISO8859-15" without a space gets its
// kind but keeps the blank before the bracket.
TEST(CodePage, NormalisesTheSystemName) {
  struct Case {
    int number;
    const char *systemName;
    const char *name;
    const char *kind;
  };
  const Case cases[] = {
      {1252, "1252  (ANSI - Latin I)", "Latin I (ANSI)", "ANSI"},
      {28591, "28591 (ISO 8859-1 Latin I)", "Latin I (ISO 8859-1)", "ISO"},
      {28592, "ISO 8859-2 Central Europe", "Central Europe (ISO 8859-2)", "ISO"},
      {850, "850   (OEM - Multilingual Latin I)", "Multilingual Latin I (OEM)", "OEM"},
      {874, "874   (ANSI/OEM - Thai)", "Thai (OEM)", "OEM"},
      {10000, "10000 (MAC - Roman)", "Roman (MAC)", "MAC"},
      {20866, "20866 (Russian - KOI8)", "Russian - KOI8", ""},
      {1252, "Latin I", "Latin I", ""},
      {28605, "28605 (ISO8859-15)", " (ISO8859-15)", "ISO"},
  };
  for (const Case &c : cases) {
    const TCodePage page(c.number, QString::fromLatin1(c.systemName));
    EXPECT_EQ(page.Name(), QString::fromLatin1(c.name)) << c.systemName;
    EXPECT_EQ(page.Kind(), QString::fromLatin1(c.kind)) << c.systemName;
  }
}

// Page 2 has a blank name and is left out, so five of six remain. "alpha" comes before "Zulu",
// which shows that case is ignored in sorting.
TEST(CodePages, SortsByKindThenNameWithKindlessLast) {
  const TCodePages pages({{1, "Zulu"},
                          {28591, "28591 (ISO 8859-1 Latin I)"},
                          {1251, "1251  (ANSI - Cyrillic)"},
                          {2, "  "},
                          {1250, "1250  (ANSI - Central Europe)"},
                          {3, "alpha"}});
  ASSERT_EQ(pages.GetCount(), 5);
  const int expected[] = {1250, 1251, 28591, 3, 1};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(pages.GetItem(i)->Number(), expected[i]) << i;
  EXPECT_EQ(pages.GetItem(5), nullptr);
  EXPECT_EQ(pages.GetItem(-1), nullptr);

  ASSERT_EQ(pages.GetKindCount(), 3);
  EXPECT_EQ(pages.GetKind(0), "ANSI");
  EXPECT_EQ(pages.GetKind(1), "ISO");
  EXPECT_EQ(pages.GetKind(2), "");
  EXPECT_EQ(pages.GetCodePageCount("ANSI"), 2);
  // Kinds, unlike the sorting of names, are compared with case.
  EXPECT_EQ(pages.GetCodePageCount("ansi"), 0);
  EXPECT_EQ(pages.GetCodePage("ANSI", 1)->Number(), 1251);
  EXPECT_EQ(pages.GetCodePage("ANSI", 2), nullptr);
  EXPECT_EQ(pages.GetCodePage("", 0)->Number(), 3);
}

TEST(CodePages, NameLookupAndRemove) {
  TCodePages pages({{1252, "1252  (ANSI - Latin I)"}, {65000, "65000 (UTF-7)"}});
  EXPECT_EQ(pages.GetName(1252), "Latin I (ANSI)");
  // An unknown number gives an empty name, which is also how a removed page shows below.
  EXPECT_EQ(pages.GetName(437), "");
  pages.Remove(65000);
  EXPECT_EQ(pages.GetCount(), 1);
  EXPECT_EQ(pages.GetName(65000), "");
}

TEST(CodePages, InstalledListHoldsOnlyAsciiCompatiblePagesWithKinds) {
  const TCodePages &pages = GCodePages();
  EXPECT_EQ(pages.GetName(1252), "Latin I (ANSI)");
  // UTF-8 is offered for IPTC texts stored as UTF-8 without saying so; UTF-7 is not.
  EXPECT_EQ(pages.GetName(65001), "UTF-8");
  EXPECT_EQ(pages.GetName(65000), "");
  EXPECT_EQ(pages.GetKind(0), "ANSI");
  EXPECT_EQ(pages.GetName(858), "Multilingual Latin I + Euro (OEM)");
  EXPECT_EQ(pages.GetName(51949), "EUC-Korean");
  // Pages with three- or four-byte sequences are no IPTC code page.
  EXPECT_EQ(pages.GetName(54936), "");
  // The code-page menu lists the pages by name: no two may look alike.
  QStringList names;
  // Duplicates are searched among display names, because two system names could normalise to the
  // same text.
  for (int i = 0; i < pages.GetCount(); ++i) {
    EXPECT_FALSE(pages.GetItem(i)->Name().isEmpty());
    EXPECT_FALSE(names.contains(pages.GetItem(i)->Name())) << pages.GetItem(i)->Number();
    names.append(pages.GetItem(i)->Name());
  }
}

}  // namespace
}  // namespace quorvel
