#pragma once

#include "exiftool/ExifToolCommandExecute.h"
#include "exiftool/ExifToolCommandExpand.h"

#include <QString>
#include <QStringList>

class QWidget;

namespace quorvel {

class TExifToolCommandSettings;

// What a run of a user command needs of the window.
struct TExifToolCommandRunContext {
  QString ExifToolPath;
  TExifToolCommandSettings *Settings = nullptr;
  TExifToolCommandFields Fields;
  QString Masks;               // the file filter's masks for the files of folders; empty: every file
  TExifToolFileAccept Accept;  // the file filter; null takes every file
};

// true when the run may start: unknown parameters refuse it with a message; otherwise the execute
// dialog confirms it (a test run without inputs needs none). The files may have been changed.
bool ConfirmExifToolCommand(QWidget *owner, const TExifToolCommandRunContext &context, QStringList &files, bool test,
                            TExifToolCommand &command);
// Confirms, then runs with the runner window and shows the result; true when the run came to its end
// (also after a cancel).
bool RunExifToolCommandForFiles(QWidget *owner, const TExifToolCommandRunContext &context, QStringList files,
                                TExifToolCommand &command, bool test = false);

}  // namespace quorvel
