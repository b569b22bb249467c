#pragma once

#include "common/files/Process.h"

#include <QString>
#include <QStringList>

namespace quorvel {

// Where ExifTool is looked for: in the folder the user named ([ExifTool] CustomPath), and only there
// when one is named; else in the tools folder of the data folder, then of the program folder, then on
// the system's PATH, where the Debian package puts it.
struct TExifToolSearch {
  QString CustomFolder;
  QString DataFolder;     // with a trailing "/"
  QString ProgramFolder;  // with a trailing "/"
  QString SettingsFile;   // the config.ini that holds CustomPath

  // The first program found; the named folder's whether it is there or not; the program folder's
  // (which is not there) when none is found.
  QString Program() const;
};

// What the user is told of an ExifTool that does not answer, from the run that tried to start it: it
// is not there, said with where it was looked for; or it is there and could not be run or ended before
// it answered, said with what it wrote. Both say how to get it and how to name another copy.
QString ExifToolNotRunningText(const QString &program, const TExifToolSearch &search, const TRunResult &start);

}  // namespace quorvel
