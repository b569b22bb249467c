#pragma once

#include <QString>
#include <functional>

namespace quorvel {

class TFileFormatGroups;

// What an extracted settings backup holds, part by part.
struct TBackupContents {
  bool HasConfiguration = false;  // config.ini is there (it is not read)
  int LocationFavorites = 0;
  int SearchTemplates = 0;
  int DataTemplates = 0;  // *.xmp directly in templates/
  int Layouts = 0;
};

// Counts the parts of the backup in the folder; a missing or unreadable part counts 0. The named
// window layouts are counted by the caller's function (none: 0).
TBackupContents CountBackupContents(const QString &folder, TFileFormatGroups *fileFormatGroups,
                                    const std::function<int(const QString &layoutsFile)> &countLayouts = {});

// The named favourites of a favorites.xml; 0 when it is missing or unreadable.
int CountLocationFavorites(const QString &fileName);

}  // namespace quorvel
