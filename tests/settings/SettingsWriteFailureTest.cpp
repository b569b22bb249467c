// The settings written by a child process that no file may grow past a limit, as on a full disk: the
// settings file and the XML stores keep their bytes, and the failure is reported. A store that could not
// be read is never written over.
#include "../support/FileSizeLimit.h"
#include "../support/StoreChildHome.h"
#include "../support/UnreadableFile.h"

#include "locations/LocationFavorites.h"
#include "mainwindow/commands/DockingLayouts.h"
#include "mapobjects/MapObjects.h"
#include "search/ImageSearch.h"
#include "search/ImageSearchTemplates.h"
#include "settings/Settings.h"
#include "support/SettingsHome.h"
#include "support/ReadFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace quorvel {
namespace {

using test::ReadFile;

// A first save without a limit creates the files and gives their sizes, from which the limits are
// worked out. The child process then saves the same home twice, once stopped at the settings file
// and once at the favourites.
TEST(SettingsWrites, AWriteThatFailsKeepsEveryFileAndIsReported) {
  const test::TSettingsHome home(test::kStoreChildHome);
  qint64 configSize = 0;
  qint64 favoritesSize = 0;
  {
    // Settings the child will write again: a current settings file and a favourites store larger than it.
    TSettings settings(home.Folders(), MakeSettingsLists);
    settings.Load();
    // The number and length of the entries only serve the size: the favourites must outgrow the
    // settings file by more than four times.
    for (int i = 0; i < 400; ++i) {
      settings.LocationFavorites().Add(QStringLiteral("Place %1 with a long name to make the store large").arg(i), 25,
                                       10 + i / 100.0, 20, true, false, 0, "Europe/Oslo", "NO", "Norway", "Oslo",
                                       "Oslo", "Centre", nullptr);
    }
    settings.Save();
    configSize = QFileInfo(settings.SettingsFile()).size();
    favoritesSize = QFileInfo(settings.LocationFavoritesFile()).size();
  }
  const QString config = home.Path("Quorvel_beta/config.ini");
  const QString favorites = home.Path("Quorvel_beta/favorites.xml");
  // The second limit depends on this gap. With a settings file of 1000 bytes the limits are 500
  // and 2000: the first stops the settings file, the second lets it through and stops the
  // favourites, which are over 4000.
  ASSERT_GT(favoritesSize, 4 * configSize);

  struct Case {
    const char *name;
    rlim_t limit;
    QString failing;  // the file the report names
  } const cases[] = {
      {"the settings file", static_cast<rlim_t>(configSize / 2), config},
      {"an XML store", static_cast<rlim_t>(2 * configSize), favorites},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // Read again for each case, since the second run may rewrite the settings file before it
    // fails.
    const QByteArray configBefore = ReadFile(config);
    const QByteArray favoritesBefore = ReadFile(favorites);
    // The limit applies to a child process, so the test itself can still write its files and
    // results.
    const TRunResult run =
        test::RunWithFileSizeLimit(QStringLiteral(QUORVEL_STORE_CHILD), {"settings", home.Root()}, c.limit);
    // Going past a file size limit raises SIGXFSZ, which by default ends the process. The child
    // has to survive that and exit by itself with code 1, or no report could be made.
    ASSERT_TRUE(run.Exited());
    EXPECT_EQ(run.ExitCode, 1u) << run.Output.toStdString() << run.Errors.toStdString();
    const QString report = QString::fromUtf8(run.Output);
    EXPECT_TRUE(report.contains(c.failing)) << report.toStdString();
    // The system's own reason has to reach the user, not just the name of the file.
    EXPECT_TRUE(report.contains(qt_error_string(EFBIG))) << report.toStdString();
    EXPECT_EQ(ReadFile(c.failing), c.failing == config ? configBefore : favoritesBefore);
    // Holds in both cases: the first limit, half the settings file, is far too small for the
    // favourites as well.
    EXPECT_EQ(ReadFile(favorites), favoritesBefore);
    // Hidden files are listed too, so that no half-written temporary file goes unnoticed.
    const QStringList names = QDir(home.Path("Quorvel_beta")).entryList({"*.tmp"}, QDir::Files | QDir::Hidden);
    EXPECT_TRUE(names.isEmpty()) << names.join(u' ').toStdString();
  }
}

TEST(SettingsWrites, AFirstSaveThatFailsLeavesNoEmptySettingsFile) {
  QTemporaryDir root;
  // A limit of 0 lets no file take a single byte, and the new folder holds no earlier settings to
  // fall back on.
  const TRunResult run = test::RunWithFileSizeLimit(QStringLiteral(QUORVEL_STORE_CHILD), {"settings", root.path()}, 0);
  ASSERT_TRUE(run.Exited());
  EXPECT_EQ(run.ExitCode, 1u) << run.Output.toStdString() << run.Errors.toStdString();
  const QString config = root.filePath("Quorvel_beta/config.ini");
  EXPECT_TRUE(QString::fromUtf8(run.Output).contains(config)) << run.Output.toStdString();
  // A later start reads defaults, not an empty file that hides the failure.
  EXPECT_FALSE(QFileInfo::exists(config));
}

// Every store of the data folder, each in turn unreadable in each way: the settings and the layouts
// read, change and save everything, and the store stays byte for byte.
TEST(SettingsWrites, AStoreThatCouldNotBeReadIsNeverWrittenOver) {
  const QString stores[] = {"config.ini", "search.xml", "map_layers.xml", "favorites.xml", "custom_objects.xml",
                            "layouts.dat"};
  for (const test::TUnreadable kind :
       {test::TUnreadable::NoPermission, test::TUnreadable::OtherOwner, test::TUnreadable::Folder}) {
    for (const QString &store : stores) {
      SCOPED_TRACE(store.toStdString() + ", " + test::UnreadableName(kind));
      // A new home for each of the 18 pairs of store and kind, because each pass spoils one of its
      // stores.
      const test::TSettingsHome home({.Pictures = true});
      const QString file = home.Path(QStringLiteral("appdata/Quorvel_beta")) + u'/' + store;
      {
        // The first pass puts something into the stores, so that there is content to lose.
        TSettings settings(home.Folders(), MakeSettingsLists);
        settings.Load();
        settings.LocationFavorites().Add(QStringLiteral("Home"), 25, 10, 20, true, false, 0, "Europe/Oslo", "NO",
                                         "Norway", "Oslo", "Oslo", "Centre", nullptr);
        settings.MapObjects().Add(QStringLiteral("Track"), -1, true, QStringLiteral("{}"), QString(), nullptr,
                                  QStringLiteral("#FF0000"));
        settings.ImageSearch().Current->ParseText("Rating >= 3");
        settings.ImageSearch().StoreTemplate(QStringLiteral("Good"));
        settings.Save();
        TDockingLayouts layouts;
        layouts.AddOrReplaceLayout(QStringLiteral("Mine"), "arrangement", true);
        layouts.SaveLayouts(QFileInfo(file).path() + QStringLiteral("/layouts.dat"));
      }
      // Without a file in place there would be nothing to protect, and the rest would pass for no
      // reason.
      ASSERT_TRUE(QFileInfo(file).isFile());
      if (!test::MakeUnreadable(file, kind)) continue;  // another user's file needs root
      const QByteArray before = test::ReadFile(file);
      {
        // Lasts for the whole block and is gone before the bytes are compared below.
        const test::TReadAsUser asUser;
        TSettings settings(home.Folders(), MakeSettingsLists);
        try {
          // Only an unreadable config.ini makes Load throw. For any other store it returns
          // normally, and the damage has to be remembered until the save.
          settings.Load();
          EXPECT_NE(store, QStringLiteral("config.ini"));
        } catch (const TSettingsFileError &error) {
          EXPECT_EQ(store, QStringLiteral("config.ini"));
          EXPECT_TRUE(error.Message().contains(file)) << error.what();
        }
        // Changes both the settings and the searches, so that the save has new content it could
        // wrongly put over the old.
        settings.Theme = QStringLiteral("Dark");
        settings.ImageSearch().StoreTemplate(QStringLiteral("Another"));
        try {
          // The save may throw or return, and both are accepted. What counts is that an error
          // names the right file and that the store is untouched afterwards.
          settings.Save();
        } catch (const TSettingsFileError &error) {
          EXPECT_TRUE(error.Message().contains(file)) << error.what();
        }
        TDockingLayouts layouts;
        // Stands outside the try on purpose: loading unreadable layouts must not throw. The
        // refusal comes at SaveLayouts, and only when layouts.dat is the spoiled store.
        layouts.LoadLayouts(QFileInfo(file).path() + QStringLiteral("/layouts.dat"));
        layouts.AddOrReplaceLayout(QStringLiteral("Other"), "arrangement", true);
        try {
          layouts.SaveLayouts(QFileInfo(file).path() + QStringLiteral("/layouts.dat"));
          EXPECT_NE(store, QStringLiteral("layouts.dat"));
        } catch (const TUnreadableFileError &error) {
          EXPECT_EQ(store, QStringLiteral("layouts.dat"));
        }
      }
      // For this kind the path is now a folder with no bytes to compare; it must not have been
      // replaced by a new file.
      if (kind == test::TUnreadable::Folder)
        EXPECT_TRUE(QFileInfo(file).isDir());
      else
        EXPECT_EQ(test::ReadFile(file), before);
    }
  }
}

}  // namespace
}  // namespace quorvel
