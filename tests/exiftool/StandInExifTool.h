// A shell script that answers like ExifTool, written into a test's temporary folder.
#pragma once

#include <QFile>
#include <QString>

namespace quorvel::test {

// Writes the script body (after "#!/bin/sh") as an executable file and returns its path.
inline QString WriteStandInExifTool(const QString &folder, const QByteArray &body) {
  const QString path = folder + QStringLiteral("/exiftool");
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return QString();
  file.write("#!/bin/sh\n" + body);
  file.close();
  file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  return path;
}

}  // namespace quorvel::test
