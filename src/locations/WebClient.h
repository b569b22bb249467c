#pragma once

#include "common/Errors.h"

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

// The proxy a client goes through; an empty server means the application's default.
struct TWebProxy {
  QString Server;
  int Port = 0;
  QString User;
  QString Password;
};

// One blocking GET client: the caller waits in a local event loop, so the user interface keeps
// painting. A transfer that receives nothing for ReadTimeoutMs ends with an error (0: no limit).
class TWebClient {
 public:
  TWebProxy Proxy;
  QString UserAgent;
  int ReadTimeoutMs = 3000;

  // The body of a 2xx answer; throws TWebRequestError otherwise.
  QByteArray Get(const QUrl &url) const;
};

// The URL with the values of "username" and "token" replaced by "***", for logs and messages.
QString MaskedUrl(const QUrl &url);

// UTF-8 bytes, letters, digits and "!,-.:;?" as they are, every other byte as "%" and two lower-case
// hexadecimal digits.
QString UrlEncode(const QString &text);

}  // namespace quorvel
