#include "editing/ContactLinks.h"

#include "common/web/WebAddress.h"

#include <QRegularExpression>

namespace quorvel {

QUrl ContactWebLink(const QString &text) {
  const QString trimmed = text.trimmed();
  if (trimmed.isEmpty()) return {};
  static const QRegularExpression schemePattern(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:"));
  // A host name starts with a letter or digit and holds no path separator or scheme before its first '/'.
  static const QRegularExpression hostPattern(
      QStringLiteral("^[A-Za-z0-9](?:[A-Za-z0-9-]*[A-Za-z0-9])?(?:\\.[A-Za-z0-9](?:[A-Za-z0-9-]*[A-Za-z0-9])?)+"
                     "(?::[0-9]{1,5})?(?:[/?#].*)?$"));
  // "host.name:8080" reads as a host with a port before it could read as a scheme.
  QString candidate = trimmed;
  if (hostPattern.match(trimmed).hasMatch()) {
    candidate = QStringLiteral("http://") + trimmed;
  } else if (!schemePattern.match(trimmed).hasMatch()) {
    return {};
  }
  const QUrl url(candidate, QUrl::StrictMode);
  if (!IsWebAddress(url) || !url.userInfo().isEmpty()) return {};
  return url;
}

QUrl ContactMailLink(const QString &text) {
  QString address = text.trimmed();
  if (address.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive)) address = address.mid(7);
  // One address alone: no second address, no query, no spaces or quoting.
  static const QRegularExpression addressPattern(
      QStringLiteral("^[A-Za-z0-9.!#$&'*+=^_`{|}~-]+@[A-Za-z0-9](?:[A-Za-z0-9-]*[A-Za-z0-9])?"
                     "(?:\\.[A-Za-z0-9](?:[A-Za-z0-9-]*[A-Za-z0-9])?)*$"));
  if (!addressPattern.match(address).hasMatch()) return {};
  QUrl url;
  url.setScheme(QStringLiteral("mailto"));
  url.setPath(address);
  return url;
}

}  // namespace quorvel
