/*
 * Judges a failed or partial write from ExifTool's printed text and the state of the disk, and
 * words the messages for it. BytesAvailable and BytesForNewCopy yield the two figures that
 * IsFullDiskFailure compares, and FullDiskMessage tells the outcome. The judgements match
 * ExifTool's English wording literally, so they hold only while that wording does. The functions
 * share no state and write to no file.
 */
#include "imagedata/saving/FailedWrite.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QStorageInfo>
#include <QStringList>

#include <algorithm>

namespace quorvel {

QString FileGoneMessage(const QString &file) {
  return QStringLiteral("Error: \"%1\" is gone: it was deleted, moved or renamed since it was read, and its changes "
                        "were not written")
      .arg(file);
}

bool IsFullDiskFailure(const QString &exifToolMessage, qint64 bytesAvailable, qint64 bytesNeeded) {
  // ExifTool's words when it cannot make or fill the temporary file that becomes the new copy.
  const bool copyFailed = exifToolMessage.contains(QLatin1String("Error writing output file")) ||
                          exifToolMessage.contains(QLatin1String("Error creating temporary file"));
  // The wording alone does not prove a full disk, so the room must also be too small. Without the
  // check for 0 or more, the unknown value -1 would pass as less than any need. Room equal to the
  // need is enough.
  return copyFailed && bytesAvailable >= 0 && bytesAvailable < bytesNeeded;
}

qint64 BytesAvailable(const QString &folder) {
  const QStorageInfo storage(folder);
  // bytesAvailable can be lower than the free space, since a file system may reserve blocks that
  // an ordinary user cannot fill.
  return storage.isValid() && storage.isReady() ? storage.bytesAvailable() : -1;
}

// A file of 1000000 bytes with 500 bytes of values needs 1000000 + 500 + 131072 = 1131572 bytes.
qint64 BytesForNewCopy(qint64 fileBytes, qint64 valueBytes) { return fileBytes + valueBytes + 2 * 64 * 1024; }

QString FullDiskMessage(const QString &file, bool unchanged) {
  const QString folder = QFileInfo(file).absolutePath();
  QString message = QStringLiteral("Error: the disk of the folder \"%1\" is full: there is no room to write \"%2\"")
                        .arg(folder, QFileInfo(file).fileName());
  if (unchanged) message += QStringLiteral("; the file is as it was before the save");
  return message;
}

bool ReportsFileUnchanged(const QByteArray &exifToolOutput) {
  // With the multiline option the anchors apply to each line, so a count is taken only when it
  // fills a line of its own.
  static const QRegularExpression count(QStringLiteral(R"(^\s*(\d+) image files (updated|unchanged)\s*$)"),
                                        QRegularExpression::MultilineOption);
  // The counts are summed over all commands of the run. One command that updated the file and one
  // that left it give 1 and 1, which is not unchanged; "0 image files updated" with "1 image files
  // unchanged" gives 0 and 1, which is.
  qint64 updated = 0;
  qint64 unchanged = 0;
  for (const QRegularExpressionMatch &match : count.globalMatch(QString::fromUtf8(exifToolOutput))) {
    (match.captured(2) == QLatin1String("updated") ? updated : unchanged) += match.captured(1).toLongLong();
  }
  // Output without counts leaves both sums at 0, and the second test keeps that from passing as
  // unchanged.
  return updated == 0 && unchanged > 0;
}

QString UnchangedFileMessage(const QString &file) {
  return QStringLiteral("Error: ExifTool wrote none of the changes into \"%1\" and reported it unchanged; it may "
                        "not be able to write these values into a file of this type")
      .arg(file);
}

QString UnwrittenChangesMessage(const QString &file, const QStringList &fields, bool xmpWithheld, bool nothingWritten) {
  const QString head = nothingWritten ? QStringLiteral("Error: nothing was written into \"%1\": ")
                                      : QStringLiteral("Warning: not every change was written into \"%1\": ");
  // The head holds %1 and the rest %2, so they are joined before the single arg call fills both.
  QString message = (head + QStringLiteral("the write options of its file type give no place to the changes of %2"))
                        .arg(file, fields.join(QStringLiteral(", ")));
  if (!nothingWritten) message += QStringLiteral("; they stay unsaved");
  if (xmpWithheld) {
    message += QStringLiteral("\nThe file holds no XMP, and \"Don't Create Internal XMP Data if it Doesn't Exist "
                              "Already\" is on for its file type: turning it off (Settings > File Options) has "
                              "them written into an XMP block of the file, turning on \"Save data in XMP sidecar "
                              "files\" into a sidecar file beside it");
  } else {
    message += QStringLiteral("\nThe write options are in Settings > File Options");
  }
  return message;
}

QString WithMinorErrorsLeftOut(const QString &exifToolMessage) {
  // "[minor]" in small letters is a defect ExifTool let pass. An IPTC value it cut or padded to its
  // dataset's length went in so, and the save warns of the cut itself.
  const auto leftOut = [](const QString &line) {
    // The comparison is case-sensitive, which is what keeps "[Minor]" apart from "[minor]".
    return line.startsWith(QLatin1String("Warning: [Minor]")) && !line.contains(QLatin1String("(truncated)")) &&
           !line.contains(QLatin1String("(padded)"));
  };
  // A defect that would only be a warning under "-m" made ExifTool refuse the file as a whole.
  const auto refused = [](const QString &line) { return line.startsWith(QLatin1String("Error: [minor]")); };
  const QString hint = QStringLiteral("turning on \"Ignore Minor Errors\" for this file type (Settings > File "
                                      "Options) has the changes written");
  const QStringList lines = exifToolMessage.split(u'\n');
  if (std::any_of(lines.begin(), lines.end(), leftOut))
    return exifToolMessage + QStringLiteral("\nError: ExifTool left a block of the file unwritten because of the "
                                            "[Minor] warning; ") + hint;
  // The added line needs no "Error:" of its own, because the line that led here already begins
  // with it.
  if (std::any_of(lines.begin(), lines.end(), refused))
    return exifToolMessage + QStringLiteral("\nExifTool wrote nothing because of the [minor] error; ") + hint;
  return exifToolMessage;
}

}  // namespace quorvel
