#pragma once

#include "exiftool/ExifToolCommand.h"
#include "settings/InfoFieldSets.h"

#include <QString>
#include <QStringList>
#include <QVector>

namespace quorvel {

class TExifToolLanguageItems;

// What the tag parameters of a command stand for in one run.
struct TExifToolCommandFields {
  QVector<int> EditFields;           // the edit dialog's fields
  QVector<int> BrowserFields;        // the file list's fields
  QStringList InfoPanelArguments;    // the metadata panel's own list, ready as arguments
};

// The arguments ExifTool gets for a command, its lines joined: split where blanks separate (double
// quotes group and are removed, \" is a quote), a parameter's value put literally into the argument
// it stands in, a tag parameter that is a whole argument giving one argument per tag, and one inside
// an argument its tags joined by the separator. Unknown parameters, and input parameters without
// withInputs, stay as written.
QStringList ExpandExifToolCommand(const TExifToolCommand &command, bool withInputs, const QString &separator,
                                  const TExifToolCommandFields &fields);

// The metadata panel's own field list as arguments: "-GROUP:all" per group, "-TAG" per tag; a name
// the database does not show to be a tag or group is left out (IsExifToolFieldName).
QStringList InfoPanelTagArguments(const TCustomFieldList &fields, const TExifToolLanguageItems *database);

// The arguments as one line to read: those with blanks or quotes in double quotes.
QString QuoteArgumentsForDisplay(const QStringList &arguments);

}  // namespace quorvel
