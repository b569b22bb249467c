#include "platform/WebBrowser.h"

#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace quorvel {

bool OpenInWebBrowser(const QString &url) {
  // A setting the user edited by hand must not start a program or open a local file.
  const QUrl target(url, QUrl::StrictMode);
  const QString scheme = target.scheme().toLower();
  if (!target.isValid() || target.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
    return false;
  const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
  return !opener.isEmpty() && QProcess::startDetached(opener, {target.toString(QUrl::FullyEncoded)});
}

}  // namespace quorvel
