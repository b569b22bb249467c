/*
 * Builds the title, version and user agent texts, and splits the compiled-in version afresh on
 * each call into the numbers that the display text and the age comparison work with.
 */
#include "common/base/Version.h"

#include "common/base/SafeFormat.h"

#include <QStringList>

namespace quorvel {

QString ProgramTitle() { return QStringLiteral("Quorvel"); }

QString ProgramVersion() { return QStringLiteral(QUORVEL_VERSION); }

QString UserAgent() { return ProgramTitle() + QLatin1Char(' ') + ProgramVersion() + QStringLiteral(" beta"); }

}  // namespace quorvel

namespace quorvel {

TVersionNumbers GetAppVersionNumbers() {
  const QStringList parts = ProgramVersion().split(QLatin1Char('.'));
  quint16 n[4] = {0, 0, 0, 0};
  // Parts after the fourth are dropped and absent ones stay 0; toUShort also gives 0 for a part
  // that is no number or exceeds 65535.
  for (qsizetype i = 0; i < parts.size() && i < 4; ++i) n[i] = parts[i].toUShort();
  return {n[0], n[1], n[2], n[3]};
}

QString GetAppVersionString(const QString &suffix, bool withBuild) {
  const TVersionNumbers v = GetAppVersionNumbers();
  if (withBuild)
    return WideFormat(QStringLiteral("%d.%d.%d (Build %d%s)"), v.Major, v.Minor, v.Release, v.Build, suffix);
  return WideFormat(QStringLiteral("%d.%d.%d"), v.Major, v.Minor, v.Release);
}

bool IsExeOlderThan(const QString &version) {
  const TVersionNumbers v = GetAppVersionNumbers();
  const QStringList parts = version.split(QLatin1Char('.'), Qt::SkipEmptyParts);
  const quint16 own[3] = {v.Major, v.Minor, v.Release};
  for (int i = 0; i < 3; ++i) {
    bool ok = false;
    // Own 1.2.0 against "1.3": 1 equals 1, then 2 < 3 gives true. Against "1.2" the absent third
    // part leaves ok false, so the answer is false.
    const qint64 other = i < parts.size() ? parts[i].toLongLong(&ok) : 0;
    if (!ok) return false;
    if (own[i] != other) return own[i] < other;
  }
  return false;
}

}  // namespace quorvel
