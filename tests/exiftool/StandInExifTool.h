// A shell script that answers like ExifTool, written into a test's temporary folder.
#pragma once

#include "support/WriteFile.h"

#include <QString>

namespace quorvel::test {

// Writes the script body (after "#!/bin/sh") as an executable file and returns its path.
inline QString WriteStandInExifTool(const QString &folder, const QByteArray &body) {
  const QString path = folder + QStringLiteral("/exiftool");
  return WriteExecutable(path, "#!/bin/sh\n" + body) ? path : QString();
}

}  // namespace quorvel::test
