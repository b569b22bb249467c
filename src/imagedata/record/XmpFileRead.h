#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace quorvel {

// What an XMP file beside a photo, or a data template, may cost to read. Real ones are kilobytes; a raw
// developer's settings with a long history of local edits come to a few megabytes. As the organiser's
// folder files: what is larger is none of a photo's, and reading it would cost many times its size.
constexpr qint64 kMaxXmpFileBytes = 8 * 1024 * 1024;

// The bytes of an XMP file. None, with a sentence in why that names the file, for a file that cannot be
// read, is no regular file (a FIFO is never waited on) or is larger than kMaxXmpFileBytes.
std::optional<QByteArray> ReadXmpFile(const QString &fileName, QString &why);

// Whether the file is too large to be read as XMP.
bool IsXmpFileTooLarge(const QString &fileName);

}  // namespace quorvel
