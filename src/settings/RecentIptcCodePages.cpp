/*
 * Keeps a short list of code pages, newest first, and stores it under numbered ini keys. Adding,
 * reading and writing all hold to the same limit, and no page is in the list twice.
 */
#include "settings/RecentIptcCodePages.h"

#include "common/IniFile.h"
#include "platform/CodePageConversion.h"

namespace quorvel {

namespace {

QString Key(int index) { return QStringLiteral("IptcCodepage%1").arg(index + 1); }

}  // namespace

int TRecentIptcCodePages::GetRecentIptcCodePage(int index) const {
  return index >= 0 && index < FPages.size() ? FPages[index] : kSystemAnsiCodePage;
}

void TRecentIptcCodePages::AddRecentIptcCodePage(int codePage) {
  // One removal is enough as the list holds no duplicates: adding 1250 to 1252, 1250 gives 1250,
  // 1252.
  FPages.removeOne(codePage);
  FPages.prepend(codePage);
  while (FPages.size() > kMaxCount) FPages.removeLast();
}

void TRecentIptcCodePages::Read(const TIniFile &ini) {
  FPages.clear();
  for (int i = 0; i < kMaxCount; ++i) {
    const qint64 page = ini.ReadInteger(QStringLiteral("Data"), Key(i), 0);
    // The range is tested on the 64-bit value, before the cast could cut it. The 0 passed as
    // default for a missing key is dropped here too, so a gap in the keys closes up.
    if (page > 0 && page <= 65535 && !FPages.contains(static_cast<int>(page))) FPages << static_cast<int>(page);
  }
}

void TRecentIptcCodePages::Write(TIniFile &ini) const {
  for (int i = 0; i < kMaxCount; ++i) {
    // Keys past the end of the list are deleted, or a longer list saved earlier would leave its
    // last entries in the file.
    if (i < FPages.size())
      ini.WriteInteger(QStringLiteral("Data"), Key(i), FPages[i]);
    else
      ini.DeleteKey(QStringLiteral("Data"), Key(i));
  }
}

}  // namespace quorvel
