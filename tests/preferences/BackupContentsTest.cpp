#include "preferences/BackupContents.h"

#include "imagedata/formats/FileFormat.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace quorvel {
namespace {

void Write(const QString &path, const QByteArray &bytes) {
  QDir().mkpath(QFileInfo(path).path());
  QFile file(path);
  file.open(QIODevice::WriteOnly);
  file.write(bytes);
}

TEST(BackupContents, CountsEachPartAndZeroForWhatIsMissingOrBroken) {
  QTemporaryDir dir;
  Write(dir.filePath("config.ini"), "[Misc]\r\n");
  Write(dir.filePath("templates/a.xmp"), "");
  Write(dir.filePath("templates/b.XMP"), "");
  Write(dir.filePath("templates/old/c.xmp"), "");
  Write(dir.filePath("templates/notes.txt"), "");
  Write(dir.filePath("favorites.xml"),
        "<Configuration><quorvelpositions><version_info cp=\"1252\"/><item1 name=\"Home\" lat=\"1\" lng=\"2\"/>"
        "<item2 lat=\"3\"/><item3 name=\"Work\"/></quorvelpositions></Configuration>");
  Write(dir.filePath("search.xml"), "<searchitems><item><name>A</name>");
  TFileFormatGroups formats;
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
  Write(empty.filePath("favorites.xml"), "<Configuration><broken");
  EXPECT_EQ(CountLocationFavorites(empty.filePath("favorites.xml")), 0);
}

}  // namespace
}  // namespace quorvel
