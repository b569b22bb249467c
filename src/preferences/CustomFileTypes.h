#pragma once

#include <QString>
#include <QStringList>

namespace quorvel {

class TFileOptionsEditor;
class TSettings;

// OK for the write options: the store's custom types are replaced by those of the list, and every
// record takes the options of its entry. Returns the custom extensions the store refused (a format it
// knows holds them); they are not stored. The caller holds the store's lock.
QStringList ApplyFileOptionsToStore(TSettings &settings, const TFileOptionsEditor &editor);

// The store's custom types as one text, to see whether a dialog changed them.
QString CustomFileTypesText(const TSettings &settings);

// The message that names refused custom types; empty when none was refused.
QString RefusedCustomTypesText(const QStringList &refused);

}  // namespace quorvel
