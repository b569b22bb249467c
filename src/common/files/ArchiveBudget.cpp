/*
 * Enforces the limits by throwing: entry count and depth are judged call by call, while bytes add
 * up in the object, so one object has to serve a whole archive.
 */
#include "common/files/ArchiveBudget.h"

#include "common/base/Errors.h"

namespace quorvel {

void TArchiveBudget::CheckEntryCount(qint64 count) {
  if (count > kMaxEntries) throw Error(QStringLiteral("The archive holds more than %1 entries.").arg(kMaxEntries));
}

void TArchiveBudget::CheckDepth(const QString &name) {
  QString path = name;
  // Final separators add no depth: "a/b/" counts one folder, just as "a/b" does.
  path.replace(QLatin1Char('\\'), QLatin1Char('/'));
  while (path.endsWith(QLatin1Char('/'))) path.chop(1);
  if (path.count(QLatin1Char('/')) > kMaxDepth)
    throw Error(QStringLiteral("The archive's entry \"%1\" lies more than %2 folders deep.").arg(name).arg(kMaxDepth));
}

void TArchiveBudget::Spend(quint64 bytes) {
  // Comparing with the rest, before adding, keeps a huge count from wrapping the unsigned sum.
  if (bytes > BytesLeft())
    throw Error(QStringLiteral("The archive unpacks to more than %1 MiB.").arg(kMaxBytes / (1024 * 1024)));
  FSpent += bytes;
}

}  // namespace quorvel
