/*
 * Brings the page's edited file types back into the store and words what was refused. The store's
 * custom types are emptied, then rebuilt entry by entry, so a type removed on the page does not
 * survive.
 */
#include "preferences/CustomFileTypes.h"

#include "common/base/SafeFormat.h"
#include "common/text/Translation.h"
#include "preferences/FileOptionsEditor.h"
#include "settings/Settings.h"

namespace quorvel {

QStringList ApplyFileOptionsToStore(TSettings &settings, const TFileOptionsEditor &editor) {
  QStringList refused;
  settings.DeleteAllCustomFileTypes();
  for (int i = 0; i < editor.Count(); ++i) {
    const TFileFormatOptions &entry = editor.Entry(i);
    TFileFormatOptions *stored = settings.FindFileFormatOptionsByName(entry.GetKey());
    // A record is created for a custom entry alone; any other entry the store has no record for is
    // passed over and not reported as refused.
    if (!stored && editor.IsCustom(i)) {
      const QString extension = entry.GetExtension(0);
      if (!settings.AddCustomFileType(extension)) {
        refused << extension;
        continue;
      }
      // Looked up again so that the record just created takes the entry's options below.
      stored = settings.FindFileFormatOptionsByName(entry.GetKey());
    }
    if (stored) stored->Assign(entry);
  }
  return refused;
}

QString CustomFileTypesText(const TSettings &settings) { return settings.GetCustomFileTypes().join(u','); }

QString RefusedCustomTypesText(const QStringList &refused) {
  if (refused.isEmpty()) return QString();
  return SafeWideFormat(TranslateText(QStringLiteral("The following custom file types have not been added, because "
                                                     "the program knows them already: %s")),
                        refused.join(QStringLiteral(", ")));
}

}  // namespace quorvel
