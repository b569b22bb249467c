#pragma once

#include <QByteArray>
#include <QString>

namespace quorvel {

// A file name as the lists show it, whole and on one line: a control character (a line break) as
// "\n", "\r", "\t" or "\xHH".
QString ShownFileName(const QString &name);
// A name the system gives as bytes: what is UTF-8 as its text, each byte that is not as "\xHH", and
// control characters as above.
QString ShownFileName(const QByteArray &bytes);

}  // namespace quorvel
