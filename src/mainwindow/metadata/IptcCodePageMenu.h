#pragma once

#include <QString>

#include <vector>

namespace quorvel {

class TCodePages;
struct TDataKeys;

// One entry of the IPTC code-page menu: a code page to choose, a separator or a submenu of a kind.
struct TCodePageMenuEntry {
  enum class TKind { CodePage, Separator, Submenu };
  TKind Kind = TKind::CodePage;
  QString Caption;
  int CodePage = 0;
  bool Checked = false;
  std::vector<TCodePageMenuEntry> Children;
};

// The menu as it is built on every opening: the recent pages (when more than one), the system's
// page, the common pages the table knows, then one submenu per kind of code page.
std::vector<TCodePageMenuEntry> BuildIptcCodePageMenu(const TDataKeys &recent, const TCodePages &codePages,
                                                      int currentCodePage);

}  // namespace quorvel
