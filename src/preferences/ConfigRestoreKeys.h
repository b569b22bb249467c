#pragma once

#include <QString>

namespace quorvel {

// How the restore of a settings backup treats a key of its config.ini.
enum class TRestoreKeyKind {
  Quiet,      // restored without a question
  Asked,      // listed in the restore question with its value
  FieldList,  // field names given to ExifTool, stored as a blob under the key and its numbered pieces
  Secret,     // asked, its values never shown
};

// What an asked value can do, in the order the question lists them: what runs first.
enum class TRestoreRisk {
  CommandLine,  // a program, its arguments or the folder its tools come from
  FieldList,    // field names given to ExifTool
  Proxy,        // the proxy all traffic goes through
  Server,       // a service or map page address and the account used with it
  Other,        // any other asked key
};

struct TRestoreKey {
  QString Key;  // the key that stands for the value: a blob's first key for each of its pieces
  TRestoreKeyKind Kind = TRestoreKeyKind::Asked;
  TRestoreRisk Risk = TRestoreRisk::Other;
};

// Every key of a section that holds a program, an ExifTool argument or field name, a server or page
// address, the proxy or the data folder is asked about, unless it is known to hold none of these; so is
// every key of a section not known here. Sections that hold only window and dialog state, display
// options, folders to browse and histories of typed values are restored without a question. Names
// compare ignoring ASCII case, as the settings file's do.
TRestoreKey ClassifyRestoreKey(const QString &section, const QString &key);

// A section or key name as the settings file compares it: only ASCII letters fold, so a name that
// Unicode folds to another (the long s to "s") stays a name of its own.
QString FoldedSettingsName(const QString &name);

// The place of a section in the question: the known sections that are asked about in a fixed order
// (programs first), then every other section, all with the same larger number.
int RestoreSectionOrder(const QString &section);

}  // namespace quorvel
