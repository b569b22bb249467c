/*
 * Builds small backup folders and checks how many items of each part are counted in them. A
 * missing or malformed file gives zero for its own part and leaves the figures of the others
 * alone.
 */
#include "preferences/BackupContents.h"

#include "imagedata/formats/FileFormat.h"
#include "support/WriteFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace quorvel {
namespace {

TEST(BackupContents, CountsEachPartAndZeroForWhatIsMissingOrBroken) {
  QTemporaryDir dir;
  test::WriteFile(dir.filePath("config.ini"), "[Misc]\r\n");
  // Two of these four count: the extension matches in either case, while the file in the subfolder
  // and the one with another extension are left out.
  test::WriteFile(dir.filePath("templates/a.xmp"), "");
  test::WriteFile(dir.filePath("templates/b.XMP"), "");
  test::WriteFile(dir.filePath("templates/old/c.xmp"), "");
  test::WriteFile(dir.filePath("templates/notes.txt"), "");
  // Of the three items the one without a name does not count, which leaves 2.
  test::WriteFile(dir.filePath("favorites.xml"),
                  "<Configuration><quorvelpositions><version_info cp=\"1252\"/><item1 name=\"Home\" lat=\"1\" lng=\"2\"/>"
                  "<item2 lat=\"3\"/><item3 name=\"Work\"/></quorvelpositions></Configuration>");
  // The text ends inside the item, so even the complete name A does not count.
  test::WriteFile(dir.filePath("search.xml"), "<searchitems><item><name>A</name>");
  TFileFormatGroups formats;
  // Layouts are counted by the function passed in; it would say 3 for a file that exists, but no
  // layouts were written here.
  const TBackupContents contents =
      CountBackupContents(dir.path(), &formats, [](const QString &file) { return QFileInfo::exists(file) ? 3 : 0; });
  EXPECT_TRUE(contents.HasConfiguration);
  EXPECT_EQ(contents.DataTemplates, 2);
  EXPECT_EQ(contents.LocationFavorites, 2);
  EXPECT_EQ(contents.SearchTemplates, 0);
  EXPECT_EQ(contents.Layouts, 0);

  QTemporaryDir empty;
  const TBackupContents none = CountBackupContents(empty.path(), &formats);
  EXPECT_FALSE(none.HasConfiguration);
  EXPECT_EQ(none.LocationFavorites + none.SearchTemplates + none.DataTemplates + none.Layouts, 0);
  test::WriteFile(empty.filePath("favorites.xml"), "<Configuration><broken");
  EXPECT_EQ(CountLocationFavorites(empty.filePath("favorites.xml")), 0);
}

}  // namespace
}  // namespace quorvel
