#pragma once

#include <QList>

namespace quorvel {

class TIniFile;

// The IPTC code pages the user chose last, newest first, at most four ([Data] IptcCodepage1..4).
class TRecentIptcCodePages {
 public:
  static constexpr int kMaxCount = 4;

  // The newest entry, or the system's ANSI code page when there is none.
  int GetIptcCodePage() const { return GetRecentIptcCodePage(0); }
  // The entry, or the system's ANSI code page outside the list.
  int GetRecentIptcCodePage(int index) const;
  int RecentIptcCodePageCount() const { return static_cast<int>(FPages.size()); }
  // Puts the page first, once, and keeps the four newest.
  void AddRecentIptcCodePage(int codePage);

  void Read(const TIniFile &ini);
  void Write(TIniFile &ini) const;

 private:
  QList<int> FPages;
};

}  // namespace quorvel
