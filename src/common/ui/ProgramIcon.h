#pragma once

#include <QIcon>
#include <QImage>
#include <QString>

namespace quorvel {

// The program's icon, drawn as SVG and laid into the program folder's "icons" at build.
QString ProgramIconFile(const QString &programFolder);
// The icon at the size in pixels; a transparent picture when the file is missing.
QImage ProgramIconImage(const QString &programFolder, int size);
QIcon ProgramIcon(const QString &programFolder);

}  // namespace quorvel
