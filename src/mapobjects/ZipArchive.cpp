#include "mapobjects/ZipArchive.h"

#include <QDir>
#include <QFile>
#include <zip.h>

#include <memory>
#include <vector>

#include "common/base/Errors.h"
#include "common/files/Files.h"
#include "common/files/SafeFileWriter.h"
#include "common/files/ZipEntries.h"

namespace quorvel {

namespace {

constexpr zip_uint64_t kMaxUnpackedBytes = 256ull * 1024 * 1024;
constexpr zip_int64_t kMaxEntries = 10000;

struct TZipCloser {
  void operator()(zip_t *archive) const { zip_discard(archive); }
};
using TZipHandle = std::unique_ptr<zip_t, TZipCloser>;

TZipHandle OpenZip(const QString &fileName, int flags) {
  int error = 0;
  zip_t *archive = zip_open(QFile::encodeName(fileName).constData(), flags, &error);
  if (!archive) {
    zip_error_t details;
    zip_error_init_with_code(&details, error);
    const QString reason = QString::fromUtf8(zip_error_strerror(&details));
    zip_error_fini(&details);
    throw Error(QStringLiteral("The archive \"%1\" cannot be opened: %2").arg(fileName, reason));
  }
  return TZipHandle(archive);
}

// The entry's relative path with "/" separators, or empty when it would leave the target folder.
QString SafeRelativeName(const QString &name) {
  QString path = name;
  path.replace(QLatin1Char('\\'), QLatin1Char('/'));
  if (path.isEmpty() || path.startsWith(QLatin1Char('/'))) return {};
  if (path.size() > 1 && path.at(1) == QLatin1Char(':')) return {};
  for (const QString &part : path.split(QLatin1Char('/'))) {
    if (part == QLatin1String("..")) return {};
  }
  return path;
}

bool IsKml(const QString &name) { return name.endsWith(QLatin1String(".kml"), Qt::CaseInsensitive); }

// Copies one entry into the file; returns the bytes written, counting against the budget left.
zip_uint64_t WriteEntry(zip_t *archive, zip_uint64_t index, const QString &target, zip_uint64_t budget) {
  zip_file_t *entry = zip_fopen_index(archive, index, 0);
  if (!entry) throw Error(QStringLiteral("An entry of the archive cannot be read: %1").arg(target));
  TSafeFileWriter out(target, kSharedFileMode);
  if (!out.Open()) {
    zip_fclose(entry);
    throw Error(out.ErrorMessage());
  }
  char buffer[65536];
  zip_uint64_t written = 0;
  zip_int64_t got = 0;
  while ((got = zip_fread(entry, buffer, sizeof buffer)) > 0) {
    written += static_cast<zip_uint64_t>(got);
    if (written > budget || !out.Write(buffer, got)) {
      zip_fclose(entry);
      throw Error(written > budget ? QStringLiteral("The archive unpacks to more than 256 MiB.") : out.ErrorMessage());
    }
  }
  zip_fclose(entry);
  if (got >= 0 && !out.Commit()) throw Error(out.ErrorMessage());
  if (got < 0) throw Error(QStringLiteral("An entry of the archive is damaged: %1").arg(target));
  return written;
}

}  // namespace

TKmzUnpackResult UnpackKmz(const QString &archiveFile, const QString &folder) {
  TZipHandle archive = OpenZip(archiveFile, ZIP_RDONLY);
  const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
  if (count > kMaxEntries) throw Error(QStringLiteral("The archive holds more than 10,000 entries."));

  TKmzUnpackResult result;
  struct TEntry {
    zip_uint64_t Index;
    QString Path;
  };
  std::vector<TEntry> wanted;
  zip_uint64_t declared = 0;
  for (zip_int64_t i = 0; i < count; ++i) {
    const auto index = static_cast<zip_uint64_t>(i);
    zip_stat_t stat;
    if (zip_stat_index(archive.get(), index, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_NAME)) continue;
    const QString name = QString::fromUtf8(stat.name);
    const QString path = SafeRelativeName(name);
    if (path.isEmpty() || IsZipEntryLink(archive.get(), index)) {
      result.Refused.append(name);
      continue;
    }
    if (stat.valid & ZIP_STAT_SIZE) declared += stat.size;
    if (declared > kMaxUnpackedBytes) throw Error(QStringLiteral("The archive unpacks to more than 256 MiB."));
    wanted.push_back({index, path});
  }

  const QString root = QDir(folder).absolutePath() + QLatin1Char('/');
  zip_uint64_t budget = kMaxUnpackedBytes;
  QString firstKml;
  for (const TEntry &entry : wanted) {
    const QString target = root + entry.Path;
    if (entry.Path.endsWith(QLatin1Char('/'))) {
      ForceDirectories(target);
      continue;
    }
    if (!ForceDirectories(ExtractFilePath(target)))
      throw Error(QStringLiteral("The folder \"%1\" cannot be created.").arg(ExtractFilePath(target)));
    budget -= WriteEntry(archive.get(), entry.Index, target, budget);
    if (!IsKml(entry.Path)) continue;
    if (result.MainDocument.isEmpty() && !entry.Path.contains(QLatin1Char('/'))) result.MainDocument = target;
    if (firstKml.isEmpty()) firstKml = target;
  }
  if (result.MainDocument.isEmpty()) result.MainDocument = firstKml;
  return result;
}

TZipArchive::TZipArchive(const QString &fileName) : FFileName(fileName) {
  FZip = OpenZip(fileName, ZIP_CREATE).release();
}

TZipArchive::~TZipArchive() {
  if (FZip) zip_discard(FZip);
}

QString TZipArchive::EntryName(const QString &name) {
  QString result = name;
  result.replace(QLatin1Char('\\'), QLatin1Char('/'));
  return result;
}

qint64 TZipArchive::Find(const QString &name) const {
  // ZIP_FL_NOCASE compares ASCII letters only; names of this program are ASCII.
  return zip_name_locate(FZip, EntryName(name).toUtf8().constData(), ZIP_FL_NOCASE);
}

QStringList TZipArchive::EntryNames() const {
  QStringList names;
  const zip_int64_t count = zip_get_num_entries(FZip, 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    if (const char *name = zip_get_name(FZip, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_GUESS))
      names.append(QString::fromUtf8(name));
  }
  return names;
}

bool TZipArchive::HasEntry(const QString &name) const { return Find(name) >= 0; }

void TZipArchive::ExtractEntry(const QString &name, const QString &targetFile, qint64 maxBytes) const {
  const qint64 index = Find(name);
  if (index < 0) throw Error(QStringLiteral("The archive holds no entry \"%1\".").arg(name));
  WriteEntry(FZip, static_cast<zip_uint64_t>(index), targetFile, static_cast<zip_uint64_t>(maxBytes));
}

void TZipArchive::AddFile(const QString &name, const QString &sourceFile) {
  zip_source_t *source = zip_source_file(FZip, QFile::encodeName(sourceFile).constData(), 0, -1);
  if (!source) throw Error(QStringLiteral("The file \"%1\" cannot be added to the archive.").arg(sourceFile));
  const qint64 existing = Find(name);
  const bool done = existing >= 0
                        ? zip_file_replace(FZip, static_cast<zip_uint64_t>(existing), source, 0) == 0
                        : zip_file_add(FZip, EntryName(name).toUtf8().constData(), source, ZIP_FL_ENC_UTF_8) >= 0;
  if (!done) {
    zip_source_free(source);
    throw Error(QStringLiteral("The file \"%1\" cannot be added to the archive.").arg(sourceFile));
  }
}

void TZipArchive::DeleteEntriesNotIn(const QStringList &keep) {
  QStringList kept;
  for (const QString &name : keep) kept.append(EntryName(name).toLower());
  const zip_int64_t count = zip_get_num_entries(FZip, 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    const char *name = zip_get_name(FZip, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_GUESS);
    if (!name || !kept.contains(EntryName(QString::fromUtf8(name)).toLower()))
      zip_delete(FZip, static_cast<zip_uint64_t>(i));
  }
}

void TZipArchive::Close() {
  if (zip_close(FZip) != 0) {
    const QString reason = QString::fromUtf8(zip_strerror(FZip));
    throw Error(QStringLiteral("The archive \"%1\" cannot be written: %2").arg(FFileName, reason));
  }
  FZip = nullptr;
}

}  // namespace quorvel
