#pragma once

#include <QString>
#include <stdexcept>

namespace quorvel {

// A failure with a message text that may reach the user.
class Error : public std::runtime_error {
 public:
  explicit Error(const QString &message) : std::runtime_error(message.toStdString()) {}
  QString Message() const { return QString::fromStdString(what()); }
};

// An internal consistency check that failed: a programming error with a fixed English text.
class AssertionError : public Error {
 public:
  using Error::Error;
};

inline void QelAssert(bool condition, const char *text) {
  if (!condition) throw AssertionError(QString::fromLatin1(text));
}

}  // namespace quorvel
