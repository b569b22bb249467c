/*
 * Supplies the tag database, from a cache file if that was made for the same ExifTool program,
 * otherwise by running ExifTool and parsing its lists. LoadTagDatabase makes the key, tries Load,
 * and after a complete build calls Store. The file holds a magic number, the key, a digest and the
 * payload; Load and Store must agree on this order and on the stream version. There is one file
 * per folder, so storing under a new key replaces the old content.
 */
#include "exiftool/ExifToolTagCache.h"

#include "common/base/Errors.h"
#include "common/files/Logger.h"
#include "common/files/Process.h"
#include "common/files/SafeFileWriter.h"
#include "exiftool/ExifToolLists.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace quorvel {

namespace {

constexpr quint32 kFileMagic = 0x51564B43;  // "QVKC"
constexpr int kListTimeoutMs = 5 * 60 * 1000;

QByteArray Digest(const QByteArray &payload) {
  return QCryptographicHash::hash(payload, QCryptographicHash::Sha1);
}

}  // namespace

// A path with a slash is made absolute, and a bare name is searched for in the executable path. If
// that finds nothing, the name is returned unchanged.
QString ResolveExifToolPath(const QString &exifToolPath) {
  if (exifToolPath.contains(QLatin1Char('/'))) return QFileInfo(exifToolPath).absoluteFilePath();
  const QString found = QStandardPaths::findExecutable(exifToolPath);
  return found.isEmpty() ? exifToolPath : found;
}

TExifToolTagCache::TExifToolTagCache(const QString &folder) {
  QString base = folder;
  if (base.isEmpty())
    base = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QStringLiteral("/quorvel");
  FFileName = base + QStringLiteral("/exiftool-tags.bin");
}

// Size and modification time are part of the key, so a program replaced at the same path is
// noticed even if it reports the same version.
QString TExifToolTagCache::MakeKey(const QString &exifToolPath, const QString &versionText) {
  const QFileInfo program(ResolveExifToolPath(exifToolPath));
  return versionText.trimmed() + QLatin1Char('\n') + program.absoluteFilePath() + QLatin1Char('\n') +
         QString::number(program.size()) + QLatin1Char('\n') +
         QString::number(program.lastModified().toMSecsSinceEpoch());
}

TExifToolLanguageItemsPtr TExifToolTagCache::Load(const QString &key) const {
  QFile file(FFileName);
  if (!file.open(QIODevice::ReadOnly)) return nullptr;
  QDataStream stream(&file);
  // A fixed format keeps the file readable when the program runs with a newer Qt; Store has to set
  // the same one.
  stream.setVersion(QDataStream::Qt_6_4);
  quint32 magic = 0;
  QString storedKey;
  QByteArray digest, payload;
  stream >> magic;
  // The magic number is checked before the key is read, so a file of another kind is turned down
  // without a log entry.
  if (stream.status() != QDataStream::Ok || magic != kFileMagic) return nullptr;
  stream >> storedKey;
  if (stream.status() != QDataStream::Ok || storedKey != key) return nullptr;  // made for another ExifTool
  // From here the file claims to be this ExifTool's cache: a fault in it is damage, told once in the
  // log, and the database is built again as if there were no cache.
  stream >> digest >> payload;
  auto items = std::make_shared<TExifToolLanguageItems>();
  try {
    // Bytes left after the payload count as damage too. Errors thrown by Deserialize end in the
    // same handler, so the caller gets a null pointer and no exception.
    if (stream.status() != QDataStream::Ok || !stream.atEnd() || digest != Digest(payload))
      throw Error(QStringLiteral("the tag database cache is damaged"));
    items->Deserialize(payload);
  } catch (const std::exception &error) {
    GLog(lcError, QStringLiteral("Tag database cache %1 left unused (%2); built again from ExifTool")
                      .arg(FFileName, QString::fromUtf8(error.what())));
    return nullptr;
  }
  return items;
}

// A failed write is only logged: the database in memory stays usable, and a later load builds it
// again.
void TExifToolTagCache::Store(const QString &key, const TExifToolLanguageItems &items) const {
  QDir().mkpath(QFileInfo(FFileName).absolutePath());
  const QByteArray payload = items.Serialize();
  QByteArray bytes;
  QDataStream stream(&bytes, QIODevice::WriteOnly);
  stream.setVersion(QDataStream::Qt_6_4);
  stream << kFileMagic << key << Digest(payload) << payload;
  QString error;
  if (stream.status() == QDataStream::Ok && !TryWriteFileSafely(FFileName, bytes, &error)) GLog(lcError, error);
}

// The result is never null: without a version text, or when the tag listing fails, it is an empty
// database. The call blocks while ExifTool runs, for up to five minutes per listing.
TExifToolLanguageItemsPtr LoadTagDatabase(const QString &exifToolPath, const QString &versionText,
                                          const TExifToolTagCache &cache, const std::atomic<bool> &cancel,
                                          TTagDatabaseSource *source) {
  if (source) *source = {false, cache.FileName()};
  auto items = std::make_shared<TExifToolLanguageItems>();
  if (versionText.trimmed().isEmpty()) return items;  // no ExifTool to ask
  const QString key = TExifToolTagCache::MakeKey(exifToolPath, versionText);
  if (TExifToolLanguageItemsPtr cached = cache.Load(key)) {
    if (source) source->FromCache = true;
    return cached;
  }
  const TRunResult run = RunAndCapture(exifToolPath, {QStringLiteral("-listx")}, kListTimeoutMs, &cancel);
  if (!run.Exited() || run.ExitCode != 0) return items;
  const bool complete = items->LoadFromXml(run.Output) && !items->IsEmpty();
  const TRunResult groups = RunAndCapture(
      exifToolPath, {QStringLiteral("-listg0"), QStringLiteral("-listg1"), QStringLiteral("-listg2")}, kListTimeoutMs,
      &cancel);
  const bool listed = groups.Exited() && groups.ExitCode == 0;
  if (listed) items->AddListedGroups(ParseExifToolGroupFamilies(groups.Output));
  // Only a database with both tags and groups is stored. A partial one would be found under its
  // key at each later start and stay in use until the program file changed.
  if (complete && listed) cache.Store(key, *items);
  return items;
}

}  // namespace quorvel
