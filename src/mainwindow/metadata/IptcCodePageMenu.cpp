/*
 * Builds the IPTC code-page menu as plain data, a list of entries that a caller can turn into a
 * real menu. The sections follow in a fixed order, and one helper makes the code page entries of
 * all of them, so the check mark depends on the number alone. A page found in several sections is
 * therefore checked in each of them.
 */
#include "mainwindow/metadata/IptcCodePageMenu.h"

#include "common/base/SafeFormat.h"
#include "common/text/Translation.h"
#include "imagedata/codepages/CodePages.h"
#include "platform/CodePageConversion.h"
#include "settings/SettingsData.h"

namespace quorvel {

std::vector<TCodePageMenuEntry> BuildIptcCodePageMenu(const TDataKeys &recent, const TCodePages &codePages,
                                                      int currentCodePage) {
  using K = TCodePageMenuEntry::TKind;
  std::vector<TCodePageMenuEntry> menu;
  const auto page = [currentCodePage](const QString &caption, int number) {
    return TCodePageMenuEntry{K::CodePage, caption, number, number == currentCodePage, {}};
  };
  // A single recent page gets no section of its own. The separator below is added in either case.
  if (recent.RecentIptcCodePageCount() > 1)
    for (int i = 0; i < recent.RecentIptcCodePageCount(); ++i)
      menu.push_back(page(codePages.GetName(recent.GetRecentIptcCodePage(i)), recent.GetRecentIptcCodePage(i)));
  menu.push_back({K::Separator, {}, 0, false, {}});
  menu.push_back(page(SafeWideFormat(QStringLiteral("%s (%s)"), {TranslateText(QStringLiteral("Sytem Default")),
                                                                  codePages.GetName(kSystemAnsiCodePage)}),
                      kSystemAnsiCodePage));
  menu.push_back({K::Separator, {}, 0, false, {}});
  for (const int number : {1252, 850, 1250, 852, 65001}) {
    const QString name = codePages.GetName(number);
    // A page without a name in the table would give a blank entry, so it is dropped.
    if (!name.isEmpty()) menu.push_back(page(name, number));
  }
  menu.push_back({K::Separator, {}, 0, false, {}});
  for (int kind = 0; kind < codePages.GetKindCount(); ++kind) {
    const QString kindName = codePages.GetKind(kind);
    // Only the caption turns into "Others"; the lookups below still need the empty kind name to
    // find these pages.
    TCodePageMenuEntry submenu{K::Submenu, kindName.isEmpty() ? TranslateText(QStringLiteral("Others")) : kindName, 0,
                               false, {}};
    for (int i = 0; i < codePages.GetCodePageCount(kindName); ++i) {
      const TCodePage *codePage = codePages.GetCodePage(kindName, i);
      submenu.Children.push_back(page(codePage->Name(), codePage->Number()));
    }
    menu.push_back(std::move(submenu));
  }
  return menu;
}

}  // namespace quorvel
