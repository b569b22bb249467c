#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <utility>

namespace quorvel {

// The runner's and the result window's texts of a user command's run.
QString ExifToolRunningText(int files, const QString &commandName);
// "(Estimated remaining time: ...)"; empty once the estimate has passed.
QString RemainingTimeText(qint64 seconds);
QString ProcessedInfoText(bool cancelled, int files, qint64 elapsedMs);

// Writes ExifTool's output as UTF-16 LE text with a byte-order mark, replacing the file at once.
// Throws Error when it cannot be written.
void SaveExifToolOutput(const QString &fileName, const QByteArray &output);

// A row of the files grid: the folder without its final separator, the file name.
std::pair<QString, QString> FilesGridRow(const QString &path);

}  // namespace quorvel
