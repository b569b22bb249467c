// Runs the real exiftool with an argument list the way a save does: the list as an argument file,
// the image on the command line.
#pragma once

#include "../../support/ChildRun.h"
#include "common/files/Process.h"
#include "imagedata/saving/ExifToolParams.h"

#include <QFile>

namespace quorvel::test {

// A run that never started when the argument file could not be written.
inline TRunResult RunArgumentFile(const TExifToolParams &params, const QString &argFile, const QString &image) {
  QFile file(argFile);
  if (!file.open(QIODevice::WriteOnly) || file.write(params.GetArgsText()) < 0) return {};
  file.close();
  return RunAndCapture(QStringLiteral("exiftool"),
                       BuildSaveCommandLine(argFile, "", "", false, params, image).Arguments, quorvel::test::kChildWaitMs);
}

}  // namespace quorvel::test
