#pragma once

#include <QString>
#include <QStringList>

#include <functional>

#include "common/base/Errors.h"

struct zip;

namespace quorvel {

class TArchiveBudget;

// Told before each entry is unpacked, with the entries done and those in all; false stops the unpacking.
using TUnpackProgress = std::function<bool(qint64 done, qint64 total)>;

// The unpacking was given up before its end: cancelled, or asked for again while it ran.
class TUnpackCancelled : public Error {
 public:
  using Error::Error;
};

// What unpacking a KMZ archive gave: the main KML document and the entries left out.
struct TKmzUnpackResult {
  QString MainDocument;  // full path of the KML document, empty when the archive holds none
  QStringList Refused;   // entries not written: "..", absolute names, links
};

// Unpacks a KMZ archive into an existing temporary folder. Entries that would land outside the folder
// and links are skipped and reported. The main document is the first ".kml" at the archive's root, else
// the first ".kml" in archive order. Throws Error when the archive cannot be read or passes a limit of
// TArchiveBudget (nothing is written when its entries say so, else the unpacking stops there), and
// TUnpackCancelled when the progress function says stop; what was written stays for the caller to remove.
TKmzUnpackResult UnpackKmz(const QString &archiveFile, const QString &folder, const TUnpackProgress &progress = {});

// Writes one entry of an open archive into a new file of a temporary folder, counting its bytes against
// the budget. Throws Error when it cannot be read or written, or unpacks to more than maxBytes or the
// budget allows; the file may then hold a part of the entry.
void UnpackZipEntry(zip *archive, quint64 index, const QString &target, quint64 maxBytes, TArchiveBudget &budget);

// A ZIP archive opened for update: changes are written by Close(); destroying it unclosed discards
// them. Entry names are compared without regard to case, "\" and "/" alike.
class TZipArchive {
 public:
  // Opens the file, or starts a new archive when it is missing. Throws Error when it is no archive.
  explicit TZipArchive(const QString &fileName);
  ~TZipArchive();
  TZipArchive(const TZipArchive &) = delete;
  TZipArchive &operator=(const TZipArchive &) = delete;

  QStringList EntryNames() const;
  bool HasEntry(const QString &name) const;
  // Writes the entry's content to the file; throws Error when it is missing or larger than maxBytes.
  void ExtractEntry(const QString &name, const QString &targetFile, qint64 maxBytes) const;
  // Adds the file under the name, replacing an entry of that name. The file is read at Close().
  void AddFile(const QString &name, const QString &sourceFile);
  // Deletes every entry whose name is not in the list.
  void DeleteEntriesNotIn(const QStringList &keep);
  // Writes the archive; throws Error on failure.
  void Close();

  // The name as the archive stores it: "/" separators.
  static QString EntryName(const QString &name);

 private:
  qint64 Find(const QString &name) const;

  zip *FZip = nullptr;
  QString FFileName;
};

}  // namespace quorvel
