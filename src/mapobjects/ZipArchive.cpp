/*
 * Unpacks KMZ files and updates ZIP archives through libzip. UnpackKmz makes two passes: the first
 * checks names, links, depth and declared sizes before a file is written, the second writes the
 * accepted entries through UnpackZipEntry, which counts the bytes that really come out.
 * TZipArchive collects changes that reach the disk in Close, and its ExtractEntry shares
 * UnpackZipEntry.
 */
#include "mapobjects/ZipArchive.h"

#include <QDir>
#include <QFile>
#include <zip.h>

#include <memory>
#include <vector>

#include "common/base/Errors.h"
#include "common/files/ArchiveBudget.h"
#include "common/files/ZipEntries.h"
#include "common/files/Files.h"

namespace quorvel {

namespace {

// Closes without writing, which fits an archive opened for reading and also drops pending changes.
struct TZipCloser {
  void operator()(zip_t *archive) const { zip_discard(archive); }
};
using TZipHandle = std::unique_ptr<zip_t, TZipCloser>;

struct TEntryCloser {
  void operator()(zip_file_t *entry) const { zip_fclose(entry); }
};

TZipHandle OpenZip(const QString &fileName, int flags) {
  int error = 0;
  zip_t *archive = zip_open(QFile::encodeName(fileName).constData(), flags, &error);
  if (!archive) {
    zip_error_t details;
    zip_error_init_with_code(&details, error);
    // The text belongs to the error structure, so it is copied before zip_error_fini frees it.
    const QString reason = QString::fromUtf8(zip_error_strerror(&details));
    zip_error_fini(&details);
    throw Error(QStringLiteral("The archive \"%1\" cannot be opened: %2").arg(fileName, reason));
  }
  return TZipHandle(archive);
}

// The entry's relative path with "/" separators, or empty when it would leave the target folder.
QString SafeRelativeName(const QString &name) {
  // Separators are unified before the checks, so "a\..\b.kml" is refused like "a/../b.kml". Only a
  // whole part ".." counts: "a..b/c.kml" passes. A colon in second place refuses drive names such
  // as "C:/x.kml".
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

}  // namespace

// The folder is ours and temporary: the file needs no sync to disk, which made an archive of many
// small entries take minutes.
void UnpackZipEntry(zip *archive, quint64 index, const QString &target, quint64 maxBytes, TArchiveBudget &budget) {
  const std::unique_ptr<zip_file_t, TEntryCloser> entry(zip_fopen_index(archive, index, 0));
  if (!entry) throw Error(QStringLiteral("An entry of the archive cannot be read: %1").arg(target));
  // An existing file is emptied first, so of two entries with the same path the later one stays.
  QFile out(target);
  if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
    throw Error(QStringLiteral("The file \"%1\" cannot be written: %2").arg(target, out.errorString()));
  char buffer[65536];
  quint64 written = 0;
  zip_int64_t got = 0;
  while ((got = zip_fread(entry.get(), buffer, sizeof buffer)) > 0) {
    // Counted before writing, so the file never grows past maxBytes; exactly maxBytes still
    // passes. The message rounds down: a limit of 1,500,000 bytes is told as 1 MiB.
    written += static_cast<quint64>(got);
    if (written > maxBytes)
      throw Error(QStringLiteral("The archive's entry \"%1\" unpacks to more than %2 MiB.")
                      .arg(target)
                      .arg(maxBytes / (1024 * 1024)));
    // The budget is shared by the entries of one unpacking and counts real bytes, as a declared
    // size may be absent or wrong.
    budget.Spend(static_cast<quint64>(got));
    if (out.write(buffer, got) != got)
      throw Error(QStringLiteral("The file \"%1\" cannot be written: %2").arg(target, out.errorString()));
  }
  // zip_fread gives 0 at the end of the entry and a negative value on failure, a wrong checksum
  // included.
  if (got < 0) throw Error(QStringLiteral("An entry of the archive is damaged: %1").arg(target));
  // QFile buffers its writes; without this a full disk could go unnoticed, since closing in the
  // destructor reports nothing.
  if (!out.flush()) throw Error(QStringLiteral("The file \"%1\" cannot be written: %2").arg(target, out.errorString()));
}

TKmzUnpackResult UnpackKmz(const QString &archiveFile, const QString &folder, const TUnpackProgress &progress) {
  TZipHandle archive = OpenZip(archiveFile, ZIP_RDONLY);
  const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
  TArchiveBudget::CheckEntryCount(count);

  TKmzUnpackResult result;
  struct TEntry {
    zip_uint64_t Index;
    QString Path;
  };
  std::vector<TEntry> wanted;
  // Kept apart from the budget of the second pass, or each byte would count twice.
  TArchiveBudget declared;
  for (zip_int64_t i = 0; i < count; ++i) {
    const auto index = static_cast<zip_uint64_t>(i);
    zip_stat_t stat;
    if (zip_stat_index(archive.get(), index, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_NAME)) continue;
    const QString name = QString::fromUtf8(stat.name);
    const QString path = SafeRelativeName(name);
    // A refused entry is left out and reported under its stored name, while a passed limit below
    // ends the whole unpacking.
    if (path.isEmpty() || IsZipEntryLink(archive.get(), index)) {
      result.Refused.append(name);
      continue;
    }
    TArchiveBudget::CheckDepth(path);
    if (stat.valid & ZIP_STAT_SIZE) declared.Spend(stat.size);
    wanted.push_back({index, path});
  }

  const QString root = QDir(folder).absolutePath() + QLatin1Char('/');
  TArchiveBudget budget;
  QString firstKml;
  const auto total = static_cast<qint64>(wanted.size());
  for (qint64 done = 0; done < total; ++done) {
    const TEntry &entry = wanted[static_cast<size_t>(done)];
    // Asked before the entry is written: three entries give 0, 1 and 2 of 3, never 3 of 3.
    if (progress && !progress(done, total))
      throw TUnpackCancelled(QStringLiteral("The unpacking of \"%1\" was cancelled.").arg(archiveFile));
    const QString target = root + entry.Path;
    if (entry.Path.endsWith(QLatin1Char('/'))) {
      ForceDirectories(target);
      continue;
    }
    // An archive need not list its folders, so the file's own folder is made here.
    if (!ForceDirectories(ExtractFilePath(target)))
      throw Error(QStringLiteral("The folder \"%1\" cannot be created.").arg(ExtractFilePath(target)));
    UnpackZipEntry(archive.get(), entry.Index, target, TArchiveBudget::kMaxBytes, budget);
    if (!IsKml(entry.Path)) continue;
    // For "files/a.kml", "doc.kml", "b.kml" the main document is "doc.kml", the first without a
    // folder. Were there only "files/a.kml", firstKml would supply it after the loop.
    if (result.MainDocument.isEmpty() && !entry.Path.contains(QLatin1Char('/'))) result.MainDocument = target;
    if (firstKml.isEmpty()) firstKml = target;
  }
  if (result.MainDocument.isEmpty()) result.MainDocument = firstKml;
  return result;
}

TZipArchive::TZipArchive(const QString &fileName) : FFileName(fileName) {
  // Held as a plain pointer because zip_close frees the archive itself on success.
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

// Gives the entry's index, or -1 when there is none.
qint64 TZipArchive::Find(const QString &name) const {
  // ZIP_FL_NOCASE compares ASCII letters only; names of this program are ASCII.
  return zip_name_locate(FZip, EntryName(name).toUtf8().constData(), ZIP_FL_NOCASE);
}

QStringList TZipArchive::EntryNames() const {
  QStringList names;
  const zip_int64_t count = zip_get_num_entries(FZip, 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    // libzip still counts entries deleted since opening and gives null as their name, so they are
    // skipped.
    if (const char *name = zip_get_name(FZip, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_GUESS))
      names.append(QString::fromUtf8(name));
  }
  return names;
}

bool TZipArchive::HasEntry(const QString &name) const { return Find(name) >= 0; }

// maxBytes must not be negative: the cast to unsigned would turn -1 into the largest limit there
// is.
void TZipArchive::ExtractEntry(const QString &name, const QString &targetFile, qint64 maxBytes) const {
  const qint64 index = Find(name);
  if (index < 0) throw Error(QStringLiteral("The archive holds no entry \"%1\".").arg(name));
  TArchiveBudget budget;
  UnpackZipEntry(FZip, static_cast<quint64>(index), targetFile, static_cast<quint64>(maxBytes), budget);
}

void TZipArchive::AddFile(const QString &name, const QString &sourceFile) {
  // Start 0 and length -1 take the whole file. It must stay in place until Close, which reads it.
  zip_source_t *source = zip_source_file(FZip, QFile::encodeName(sourceFile).constData(), 0, -1);
  if (!source) throw Error(QStringLiteral("The file \"%1\" cannot be added to the archive.").arg(sourceFile));
  const qint64 existing = Find(name);
  const bool done = existing >= 0
                        ? zip_file_replace(FZip, static_cast<zip_uint64_t>(existing), source, 0) == 0
                        : zip_file_add(FZip, EntryName(name).toUtf8().constData(), source, ZIP_FL_ENC_UTF_8) >= 0;
  // On success the archive owns the source; on failure it is still ours and has to be freed.
  if (!done) {
    zip_source_free(source);
    throw Error(QStringLiteral("The file \"%1\" cannot be added to the archive.").arg(sourceFile));
  }
}

void TZipArchive::DeleteEntriesNotIn(const QStringList &keep) {
  QStringList kept;
  for (const QString &name : keep) kept.append(EntryName(name).toLower());
  const zip_int64_t count = zip_get_num_entries(FZip, 0);
  // zip_delete just marks an entry, so the indexes and the count hold throughout the loop.
  for (zip_int64_t i = 0; i < count; ++i) {
    const char *name = zip_get_name(FZip, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_GUESS);
    if (!name || !kept.contains(EntryName(QString::fromUtf8(name)).toLower()))
      zip_delete(FZip, static_cast<zip_uint64_t>(i));
  }
}

// After a failure the archive stays open and the destructor discards it. After success FZip is
// null, so no entry method may be called any more.
void TZipArchive::Close() {
  if (zip_close(FZip) != 0) {
    const QString reason = QString::fromUtf8(zip_strerror(FZip));
    throw Error(QStringLiteral("The archive \"%1\" cannot be written: %2").arg(FFileName, reason));
  }
  FZip = nullptr;
}

}  // namespace quorvel
