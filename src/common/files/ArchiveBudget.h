#pragma once

#include <QString>
#include <QtGlobal>

namespace quorvel {

// What one archive from outside may unpack to. A small archive can name more entries, bytes and
// folders than a disk or the window's thread can take: a KMZ of 9,999 empty entries, a backup whose
// templates unpack to gigabytes. Every reader of such an archive counts what it unpacks here and gives
// up with an Error at the first limit passed, before more is written.
class TArchiveBudget {
 public:
  static constexpr qint64 kMaxEntries = 5000;
  static constexpr quint64 kMaxBytes = 256ull * 1024 * 1024;
  // Folders above an entry ("a/b/c.png" lies two deep).
  static constexpr int kMaxDepth = 16;

  // The archive's number of entries.
  static void CheckEntryCount(qint64 count);
  // An entry's name, "/" or "\" separating its folders.
  static void CheckDepth(const QString &name);
  // Bytes unpacked of any entry; the sum of all is bounded.
  void Spend(quint64 bytes);
  quint64 BytesLeft() const { return kMaxBytes - FSpent; }

 private:
  quint64 FSpent = 0;
};

}  // namespace quorvel
