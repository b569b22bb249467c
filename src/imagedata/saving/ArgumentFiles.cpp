/*
 * Puts the process id into each argument file's name and later deletes the files whose process no
 * longer runs.
 */
#include "imagedata/saving/ArgumentFiles.h"

#include "common/files/Process.h"
#include "common/files/TempFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace quorvel {

QString CreateArgumentFile() {
  return CreateUniqueTempFile(QStringLiteral("et%1-*.arg").arg(QCoreApplication::applicationPid()));
}

void RemoveOrphanArgumentFiles() {
  const QDir folder(GetTempFolder());
  for (const QString &name : folder.entryList({QStringLiteral("et*-*.arg")}, QDir::Files)) {
    bool ok = false;
    // In et4120-7.arg the dash is at index 6, so mid(2, 4) gives 4120; a name without a number
    // there is kept.
    const qint64 pid = name.mid(2, name.indexOf(u'-') - 2).toLongLong(&ok);
    if (ok && pid > 0 && !ProcessIsAlive(pid)) QFile::remove(folder.filePath(name));
  }
}

}  // namespace quorvel
