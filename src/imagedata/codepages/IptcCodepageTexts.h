#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include "imagedata/formats/FileFormat.h"

namespace quorvel {

class TCodePages;

// What the IPTC code-page dialogs show, apart from their widgets.

// "Setting IPTC Character Coding (<name>, CP<number>)".
QString IptcCodepageInfoCaption(const TCodePages &codePages, int codePage);

// The captions of the file types that save IPTC in a code page rather than as UTF-8.
QStringList CodepageFileTypes(const TFileFormatOptionsList &options);

// The code-page selector's entries in list order: "<name> (CP<number>)" and the number.
QList<QPair<QString, int>> CodepageSelectorEntries(const TCodePages &codePages);

}  // namespace quorvel
