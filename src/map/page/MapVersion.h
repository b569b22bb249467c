#pragma once

#include <QString>

namespace quorvel {

class IMapBridge;

// The oldest page and script versions this program works with.
inline const QString kMinimumMapVersion = QStringLiteral("4.0.39");

// The text of a version element; "'UNDEFINED'" when it is empty or could not be read.
QString MapFileVersionText(const QString &elementText);

// Compatible when neither version is older than kMinimumMapVersion. The message names each version
// that is too old and, when the loaded page is not the one supplied with the program, asks the user
// to keep a custom page up to date.
bool CheckMapVersion(const QString &htmlVersion, const QString &jsVersion, const QString &currentMapFile,
                     const QString &defaultMapFile, QString &message);

// The same with the versions read from the page's "html_file_version" and "js_file_version".
bool CheckMapVersion(IMapBridge &bridge, const QString &currentMapFile, const QString &defaultMapFile,
                     QString &message);

}  // namespace quorvel
