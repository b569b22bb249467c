/*
 * Accepts a URL only when it is valid, names a host and uses http or https.
 */
#include "common/web/WebAddress.h"

namespace quorvel {

bool IsWebAddress(const QUrl &url) {
  if (!url.isValid() || url.host().isEmpty()) return false;
  const QString scheme = url.scheme().toLower();
  return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

}  // namespace quorvel
