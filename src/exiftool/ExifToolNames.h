#pragma once

#include <QString>

namespace quorvel {

class TExifToolLanguageItems;

// Stored names (the metadata panel's field lists, its language) go onto ExifTool's command line as
// arguments of their own. A settings file or a backup holds whatever its author wrote, and ExifTool
// takes "-if" with the next argument as Perl: such a name must reach it only as what it stands for.

// Whether ExifTool reads "-word" as one of its options (they ignore case; any single character is one).
bool IsExifToolOption(const QString &word);

// Whether "-name" (with ":all" after it for a group entry) reads a tag or a group and nothing else: a
// tag name the database lists, after group prefixes ("XMP-dc:", "1IFD0:") of groups it lists, no
// option word and nothing but letters, digits, "_" and "-". Without a database no name passes: the
// front end reads only after its initialisation has brought one.
bool IsExifToolFieldName(const QString &name, bool group, const TExifToolLanguageItems *database);

// Logs a stored name of a kind ("tag", "group", "language") that was left out, once a run of the
// program: reads repeat at every selection.
void LogUnknownName(const QString &kind, const QString &name);

// The database's spelling of the language code when it lists it ("-" and "_" alike, any case), else
// empty: the program's default.
QString KnownExifToolLanguage(const QString &code, const TExifToolLanguageItems *database);

}  // namespace quorvel
