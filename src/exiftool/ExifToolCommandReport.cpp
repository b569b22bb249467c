/*
 * Builds the texts shown during and after a command's run, saves ExifTool's output and splits
 * paths for the files grid. The functions keep no state and can be called in any order. Times in
 * the texts go through Duration, which takes whole seconds.
 */
#include "exiftool/ExifToolCommandReport.h"

#include "common/base/Errors.h"
#include "common/base/SafeFormat.h"
#include "common/files/SafeFileWriter.h"
#include "common/text/Formatting.h"
#include "common/text/Translation.h"

#include <QFileInfo>

#include <cmath>

namespace quorvel {

namespace {

QString Duration(qint64 seconds) {
  return FormatDuration(static_cast<int>(seconds), TranslateText(QStringLiteral("Hours")),
                        TranslateText(QStringLiteral("Minutes")), TranslateText(QStringLiteral("Seconds")));
}

}  // namespace

QString ExifToolRunningText(int files, const QString &commandName) {
  return SafeWideFormat(TranslateText(QStringLiteral("ExifTool processing %d files with command \"%s\"")), files,
                        commandName);
}

QString RemainingTimeText(qint64 seconds) {
  // An estimate of exactly 0 is still shown.
  if (seconds < 0) return QString();
  return u'(' + TranslateText(QStringLiteral("Estimated remaining time")) + QStringLiteral(": ") + Duration(seconds) + u')';
}

QString ProcessedInfoText(bool cancelled, int files, qint64 elapsedMs) {
  const qint64 seconds = std::llround(static_cast<double>(elapsedMs) / 1000.0);
  if (cancelled)
    return SafeWideFormat(TranslateText(QStringLiteral("Execution of ExifTool has been canceled after %s ...")),
                          Duration(seconds));
  // Uses the unrounded time: 2500 ms for 4 files show as 3 seconds in all but 0.625 per image. No
  // files give 0 instead of a division by zero.
  const double perImage = files > 0 ? static_cast<double>(elapsedMs) / 1000.0 / files : 0.0;
  return SafeWideFormat(TranslateText(QStringLiteral("ExifTool processed %d image files in %s (%f seconds per image)")),
                        files, Duration(seconds), perImage);
}

void SaveExifToolOutput(const QString &fileName, const QByteArray &output) {
  const QString text = QString::fromUtf8(output);
  QByteArray bytes("\xFF\xFE", 2);
  // Each QChar is one UTF-16 unit, written low byte first: U+00E9 becomes E9 00. A character
  // beyond U+FFFF comes as two units.
  for (const QChar c : text) {
    bytes += static_cast<char>(c.unicode() & 0xFF);
    bytes += static_cast<char>(c.unicode() >> 8);
  }
  WriteFileSafely(fileName, bytes, kSharedFileMode);
}

std::pair<QString, QString> FilesGridRow(const QString &path) {
  const QFileInfo info(path);
  return {info.absolutePath(), info.fileName()};
}

}  // namespace quorvel
