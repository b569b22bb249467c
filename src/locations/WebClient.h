#pragma once

#include "common/base/Errors.h"
#include "common/web/Download.h"
#include "settings/internet/ProxySettings.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

namespace quorvel {

// A web request that failed: no connection, an HTTP error status, a time-out. The message never holds
// the account name or token of the request.
class TWebRequestError : public Error {
 public:
  using Error::Error;
};

// One blocking GET of the place services over the program's download (its user agent, a local event
// loop): failures become TWebRequestError with the account masked, and every request is logged masked.
// A transfer that receives nothing for ReadTimeoutMs ends with an error (0: no limit), and so does a
// reply that passes the limits.
class TWebClient {
 public:
  // An empty host means the application's proxy.
  TProxy Proxy;
  int ReadTimeoutMs = 3000;
  TDownloadLimits Limits = kPlaceReplyLimits;

  // The body of a 2xx answer; throws TWebRequestError otherwise.
  QByteArray Get(const QUrl &url) const;
};

// The URL with the values of "username" and "token" replaced by "***", for logs and messages.
QString MaskedUrl(const QUrl &url);

// UTF-8 bytes, letters, digits and "!,-.:;?" as they are, every other byte as "%" and two lower-case
// hexadecimal digits.
QString UrlEncode(const QString &text);

}  // namespace quorvel
