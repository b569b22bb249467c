/*
 * Builds the address of the donation page from the configured site, cutting trailing slashes first
 * so that the appended path does not begin with a double one.
 */
#include "settings/DonationPage.h"

namespace quorvel {

QString DonationPageUrl(const QString &site, const QString &languageCode) {
  QString base = site.trimmed();
  while (base.endsWith(u'/')) base.chop(1);
  if (base.isEmpty()) return QString();
  const bool german = languageCode.toUpper().contains(QLatin1String("DE"));
  return base + (german ? QStringLiteral("/donation-de/") : QStringLiteral("/en/donation-en/"));
}

}  // namespace quorvel
