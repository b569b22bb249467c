/*
 * Checks the recent code pages kept in the settings and the menu entries built from them. The menu
 * tests pass a TDataKeys, the fixed table of Pages() and the current page to
 * BuildIptcCodePageMenu, which returns plain entries, so no widget is needed. Captions() flattens
 * those entries to strings for comparison.
 */
#include "mainwindow/metadata/IptcCodePageMenu.h"

#include "imagedata/codepages/CodePages.h"
#include "settings/SettingsData.h"

#include <gtest/gtest.h>

using namespace quorvel;

namespace {

using K = TCodePageMenuEntry::TKind;

const TCodePages &Pages() {
  static const TCodePages pages({{1252, "1252  (ANSI - Latin I)"},
                                 {1250, "1250  (ANSI - Central Europe)"},
                                 {850, "850   (OEM - Multilingual Latin I)"},
                                 {65001, "65001 (UTF-8)"},
                                 {28591, "28591 (ISO 8859-1 Latin I)"}});
  return pages;
}

// A separator becomes "-" and a checked entry gets a trailing "*", so one string list shows order,
// grouping and check mark together.
QStringList Captions(const std::vector<TCodePageMenuEntry> &entries) {
  QStringList captions;
  for (const TCodePageMenuEntry &entry : entries)
    captions << (entry.Kind == K::Separator ? QStringLiteral("-") : entry.Caption + (entry.Checked ? "*" : ""));
  return captions;
}

TEST(RecentIptcCodePages, KeepsFourNewestFirst) {
  TDataKeys recent;
  EXPECT_EQ(recent.GetIptcCodePage(), 1252);
  // The last four pages added are 1250, 852, 65001 and 28591, so index 0 gives 28591 and index 3
  // gives 1250.
  for (const int page : {1250, 850, 1252, 1250, 852, 65001, 28591}) recent.AddRecentIptcCodePage(page);
  ASSERT_EQ(recent.RecentIptcCodePageCount(), 4);
  EXPECT_EQ(recent.GetRecentIptcCodePage(0), 28591);
  EXPECT_EQ(recent.GetRecentIptcCodePage(3), 1250);
  // Index 4 is past the end and gives 1252, as the empty list did above.
  EXPECT_EQ(recent.GetRecentIptcCodePage(4), 1252);

}

TEST(IptcCodePageMenu, ListsRecentPagesOnlyWhenThereAreSeveral) {
  TDataKeys recent;
  recent.AddRecentIptcCodePage(1250);
  const auto one = BuildIptcCodePageMenu(recent, Pages(), 1250);
  EXPECT_EQ(Captions(one).mid(0, 7),
            QStringList({"-", "Sytem Default (Latin I (ANSI))", "-", "Latin I (ANSI)", "Multilingual Latin I (OEM)",
                         "Central Europe (ANSI)*", "UTF-8"}));

  recent.AddRecentIptcCodePage(850);
  const auto two = BuildIptcCodePageMenu(recent, Pages(), 850);
  EXPECT_EQ(Captions(two).mid(0, 3), QStringList({"Multilingual Latin I (OEM)*", "Central Europe (ANSI)", "-"}));
}

TEST(IptcCodePageMenu, EndsWithOneSubmenuPerKind) {
  const auto menu = BuildIptcCodePageMenu(TDataKeys(), Pages(), 1252);
  QStringList submenus;
  for (const TCodePageMenuEntry &entry : menu)
    if (entry.Kind == K::Submenu) submenus << entry.Caption + "(" + QString::number(entry.Children.size()) + ")";
  // 1252 and 1250 count as ANSI, 28591 as ISO, 850 as OEM, and 65001 falls to Others.
  EXPECT_EQ(submenus, QStringList({"ANSI(2)", "ISO(1)", "OEM(1)", "Others(1)"}));
}

}  // namespace
