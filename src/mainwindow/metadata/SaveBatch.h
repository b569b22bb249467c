#pragma once

#include "imagedata/record/ImageData.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <vector>

namespace quorvel {

class TImageDataSaveSettings;

// One ExifTool run a save would make: the file it writes, the command line (its argument file being
// standard input, "-@ -") and the argument file's text.
struct TPlannedSave {
  QString Target;
  QStringList Arguments;
  QByteArray ArgsText;
};

// The runs that saving the records would make, from a dry run of each with the settings' save
// options. A record whose values its IPTC code page cannot hold has no runs; its file goes to
// leftOut.
std::vector<TPlannedSave> PlanSaves(const std::vector<TImageDataPtr> &records, const TImageDataSaveSettings &settings,
                                    QStringList &leftOut);

// A shell script that writes the planned changes: one ExifTool run per planned save, each argument
// quoted for the shell and the argument file's lines given as a quoted here-document, so nothing of a
// value or a file name is read by the shell.
QByteArray SaveBatchScript(const QString &exifToolPath, const std::vector<TPlannedSave> &saves, const QDateTime &written);

}  // namespace quorvel
