/*
 * Takes stock of an extracted settings backup by looking for fixed file names in its folder.
 * CountBackupContents fills one field per part, independently of the others, so a missing part
 * does not stop the rest from being counted. Favourites are counted straight from their XML,
 * search templates by loading them, and layouts by the caller's function.
 */
#include "preferences/BackupContents.h"

#include "common/files/FileSearch.h"
#include "common/files/Logger.h"
#include "common/storage/IniXml.h"
#include "search/ImageSearchTemplates.h"

#include <QDir>
#include <QFileInfo>
#include <exception>

namespace quorvel {

int CountLocationFavorites(const QString &fileName) {
  // A backup without favourites is normal, so this case returns before anything is logged; a file
  // that exists but cannot be read is logged below.
  if (!QFileInfo(fileName).isFile()) return 0;
  try {
    TINIXML xml(fileName);
    xml.SelectInternalFile(QStringLiteral("QuorvelPositions"));
    const QStringList sections = xml.ReadSections();
    // The first missing number ends the count. With Item1, Item2 and Item4 present and Item2
    // unnamed, the result is 1.
    int count = 0;
    // Items are numbered from 1; one without a name is skipped like the favourites list skips it.
    for (int number = 1; sections.contains(TINIXML::NormalisedName(QStringLiteral("Item%1").arg(number))); ++number) {
      if (!xml.ReadString(QStringLiteral("Item%1").arg(number), QStringLiteral("Name"), QByteArray()).isEmpty())
        ++count;
    }
    return count;
  } catch (const std::exception &e) {
    GLog(lcError, QStringLiteral("Counting the favourites of %1").arg(fileName), &e);
    return 0;
  }
}

TBackupContents CountBackupContents(const QString &folder, TFileFormatGroups *fileFormatGroups,
                                    const std::function<int(const QString &layoutsFile)> &countLayouts) {
  const QDir dir(folder);
  TBackupContents contents;
  contents.HasConfiguration = QFileInfo(dir.filePath(QStringLiteral("config.ini"))).isFile();
  if (countLayouts) contents.Layouts = countLayouts(dir.filePath(QStringLiteral("layouts.dat")));
  contents.LocationFavorites = CountLocationFavorites(dir.filePath(QStringLiteral("favorites.xml")));
  // A temporary object, used only for its loader, so the count is that of the templates actually
  // loaded.
  TImageSearch templates(fileFormatGroups);
  templates.LoadFromFile(dir.filePath(QStringLiteral("search.xml")));
  contents.SearchTemplates = templates.GetTemplateCount();
  QStringList files;
  FindFiles(files, dir.filePath(QStringLiteral("templates")), QStringLiteral("*.xmp"), false);
  contents.DataTemplates = static_cast<int>(files.size());
  return contents;
}

}  // namespace quorvel
