#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace quorvel {

// What a save says of a write that failed for a reason of the file system rather than of ExifTool, or that
// ExifTool did only in part.

// The file the save was to write is no longer there.
QString FileGoneMessage(const QString &file);

// Whether ExifTool's failure to write its new copy of a file came from a full disk: it said it could not
// create or write the copy, and the file system of the file's folder has less room left than such a copy
// takes. bytesAvailable -1 (not known) is no full disk.
bool IsFullDiskFailure(const QString &exifToolMessage, qint64 bytesAvailable, qint64 bytesNeeded);
// The room the file system of the folder has left for this user; -1 when it cannot be told.
qint64 BytesAvailable(const QString &folder);
// The most a new copy of the file takes: ExifTool writes the whole file anew beside the old one before
// it replaces it, with the values and the XMP packet built around them (which may copy the file's EXIF
// and IPTC blocks, 64 KiB each at most).
qint64 BytesForNewCopy(qint64 fileBytes, qint64 valueBytes);
// unchanged: the file was found as it was before the save.
QString FullDiskMessage(const QString &file, bool unchanged);

// Whether ExifTool's standard output of a run over one file says that no command changed it ("0 image
// files updated", "1 image files unchanged"); a run that printed no counts (told "-q") says nothing.
bool ReportsFileUnchanged(const QByteArray &exifToolOutput);
// A save that asked ExifTool to write values and was told the file stayed unchanged: none were written.
QString UnchangedFileMessage(const QString &file);

// Changes that the write options of the file's type give no place: fields, the captions of their fields;
// xmpWithheld, the file holds no XMP and its options keep the save from making one. nothingWritten: the
// save found no file for any of its changes (an error), else it wrote the others (a warning).
QString UnwrittenChangesMessage(const QString &file, const QStringList &fields, bool xmpWithheld, bool nothingWritten);

// Unless told to ignore minor errors, ExifTool leaves a block in which it met a defect it marks "[Minor]"
// (a duplicate XMP property, stray bytes in the IPTC padding) as it was, writes the rest and ends as if
// all went well; an error it marks "[minor]" (XMP it does not handle) makes it write nothing. Its message
// with such a warning gets a line that makes it an error, one with such an error a line that says why;
// both tell how to have it all written. Any other comes back as it is.
QString WithMinorErrorsLeftOut(const QString &exifToolMessage);

}  // namespace quorvel
