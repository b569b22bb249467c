#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>
#include <sys/stat.h>
#include <zip.h>

#include <vector>

namespace quorvel::test {

struct ZipEntry {
  QString Name;
  QByteArray Content;
  bool Link = false;
};

// Writes a ZIP archive with the entries as given, hostile names included.
inline bool MakeZip(const QString &fileName, const std::vector<ZipEntry> &entries) {
  int error = 0;
  zip_t *archive = zip_open(QFile::encodeName(fileName).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  if (!archive) return false;
  for (const ZipEntry &entry : entries) {
    auto *copy = static_cast<char *>(malloc(static_cast<size_t>(entry.Content.size()) + 1));
    memcpy(copy, entry.Content.constData(), static_cast<size_t>(entry.Content.size()));
    zip_source_t *source = zip_source_buffer(archive, copy, static_cast<zip_uint64_t>(entry.Content.size()), 1);
    const zip_int64_t index = zip_file_add(archive, entry.Name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
      zip_source_free(source);
      zip_discard(archive);
      return false;
    }
    if (entry.Link)
      zip_file_set_external_attributes(archive, static_cast<zip_uint64_t>(index), 0, ZIP_OPSYS_UNIX,
                                       static_cast<zip_uint32_t>(S_IFLNK | 0777) << 16);
  }
  return zip_close(archive) == 0;
}

// Writes a ZIP archive whose entries each unpack to that many zero bytes: a small archive that claims
// a lot, made from a sparse file without holding it in memory.
inline bool MakeZipOfZeros(const QString &fileName, const QStringList &names, qint64 bytesEach) {
  const QString zeros = fileName + QStringLiteral(".zeros");
  {
    QFile sparse(zeros);
    if (!sparse.open(QIODevice::WriteOnly) || !sparse.resize(bytesEach)) return false;
  }
  int error = 0;
  zip_t *archive = zip_open(QFile::encodeName(fileName).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  if (!archive) return false;
  for (const QString &name : names) {
    zip_source_t *source = zip_source_file(archive, QFile::encodeName(zeros).constData(), 0, -1);
    if (!source || zip_file_add(archive, name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8) < 0) {
      if (source) zip_source_free(source);
      zip_discard(archive);
      return false;
    }
  }
  const bool written = zip_close(archive) == 0;
  if (!written) zip_discard(archive);
  return QFile::remove(zeros) && written;
}

}  // namespace quorvel::test
