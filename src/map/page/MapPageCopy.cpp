/*
 * Gives the running program its own copy of the map page's folder and prepares a page file for
 * display. CopyMapFolder clears stale copies under the temporary root, measures the source folder,
 * and then copies it file by file, handing back the path of the page inside the copy.
 * RewriteMapBodyLine edits a page file in place. The two share no state; the process id at the end
 * of a copy's folder name is what lets a later call tell whose copy it is.
 */
#include "map/page/MapPageCopy.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include "common/files/Files.h"
#include "common/files/Logger.h"
#include "common/files/Process.h"
#include "common/files/SafeFileWriter.h"
#include "common/values/HTMLColorConversions.h"

namespace quorvel {

QString CopyMapFolder(const QString &mapFile, const QString &tempRoot, const QDateTime &now) {
  // Each running program keeps its own copies, named with its process id: another program's page
  // must not vanish while it shows it. Copies of ended programs go, and this program's older ones.
  QDir root(tempRoot);
  const qint64 ownPid = QCoreApplication::applicationPid();
  for (const QString &old : root.entryList({QStringLiteral("map-*")}, QDir::Dirs | QDir::NoDotAndDotDot)) {
    // The id is the piece after the last '-': "map-2024-05-01-101500-4242" gives 4242. Whoever
    // changes the folder name below must keep the id last.
    const qint64 pid = old.section(QLatin1Char('-'), -1).toLongLong();
    if (pid == ownPid || !ProcessIsAlive(pid)) QDir(root.filePath(old)).removeRecursively();
  }

  const QFileInfo page(mapFile);
  const QDir source = page.absoluteDir();
  QStringList files;
  qint64 total = 0;
  QDirIterator it(source.absolutePath(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    it.next();
    files.append(it.filePath());
    total += it.fileInfo().size();
    // The size is checked before anything is copied, so a folder that is too big leaves no partial
    // copy. Exactly 31457280 bytes still pass.
    if (total > kMaxMapFolderBytes) return {};
  }
  if (!page.isFile()) return {};

  const QString target = root.filePath(QStringLiteral("map-") + now.toString(QStringLiteral("yyyy-MM-dd-hhmmss-")) +
                                                QString::number(ownPid));
  for (const QString &file : files) {
    // The path relative to the source keeps subfolders in place, so the page's relative references
    // still resolve in the copy.
    const QString copy = QDir(target).filePath(source.relativeFilePath(file));
    if (!QDir().mkpath(QFileInfo(copy).absolutePath())) return {};
    if (!CopyFileOver(file, copy)) return {};
  }
  return QDir(target).filePath(source.relativeFilePath(page.absoluteFilePath()));
}

void RewriteMapBodyLine(const QString &pageFile, std::uint32_t backgroundColor) {
  QFile in(pageFile);
  if (!in.open(QIODevice::ReadOnly)) return;
  QStringList lines = QString::fromUtf8(in.readAll()).split(QLatin1Char('\n'));
  in.close();
  // The first line containing "<body" is replaced whole and ends the loop; a page without one is
  // not written at all.
  for (QString &line : lines) {
    if (!line.trimmed().contains(QStringLiteral("<body"))) continue;
    line = QStringLiteral("<body onload=\"Load()\" scroll=\"no\" style=\"background-color:%1;\">")
               .arg(ColorToHtml(backgroundColor));
    QString error;
    if (!TryWriteFileSafely(pageFile, lines.join(QLatin1Char('\n')).toUtf8(), &error)) GLog(lcError, error);
    return;
  }
}

}  // namespace quorvel
