// The file list's context menu built without the window, over a real list and its commands.
#include "mainwindow/commands/ui/FileListMenu.h"

#include "../../support/WriteFile.h"
#include "FileListBench.h"
#include "mainwindow/commands/ui/FileShellCommands.h"
#include "locations/LocationFavorites.h"
#include "settings/Settings.h"
#include "support/TestMain.h"

#include <QMenu>
#include <QPixmap>
#include <QtTest>

#include <memory>
#include <vector>

namespace quorvel {

namespace {

// The list's commands, the Images menu with the ratings among its commands as the window fills it,
// and the menu made last; the favourites it assigns are noted.
struct TMenuBench {
  bool Make(bool withPositionMenu) {
    const QString folder = List.Bench.Home.Path(QStringLiteral("photos"));
    if (!test::WriteFile(folder + QStringLiteral("/a.jpg"), {}) || !List.Show(folder)) return false;
    Shell = std::make_unique<TFileShellCommands>(List.Bench.Context);
    QMenu *images = List.Bench.Context.Menu(QStringLiteral("mnuImages"));
    images->addAction(List.Action(QStringLiteral("acSynchronizeGPS")));
    for (int stars = 0; stars <= 5; ++stars) images->addAction(List.Action(QStringLiteral("acFilesRating%1").arg(stars)));
    images->addAction(List.Action(QStringLiteral("acShowSyncGpsReport")));
    if (withPositionMenu) {
      PositionMenu = new QMenu(&List.Bench.Owner);
      PositionMenu->setObjectName(QStringLiteral("psubOpenImagePositionInBrowser"));
    }
    Menu = std::make_unique<TFileListMenu>(List.Bench.Context, PositionMenu,
                                           [this](int favoriteId) { Assigned.push_back(favoriteId); });
    return true;
  }
  QMenu &Named(const char *name) const { return *List.Bench.Context.Menu(QString::fromLatin1(name)); }

  test::TFileListBench List;
  std::unique_ptr<TFileShellCommands> Shell;
  QMenu *PositionMenu = nullptr;
  std::unique_ptr<TFileListMenu> Menu;
  std::vector<int> Assigned;
};

}  // namespace

class FileListMenuTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // The list's menu holds the list's commands and the submenus of the other topics; the web maps of
  // the focused image's position only with a map. The ratings move into their submenu, which takes
  // their place in the Images menu.
  void theMenuHoldsTheListsCommandsAndTheRatings() {
    for (const bool withPositionMenu : {true, false}) {
      TMenuBench bench;
      QVERIFY(bench.Make(withPositionMenu));
      QStringList expected = {"acFilesOpenWithStandardApp", "acFilesOpenInExplorer", "-", "acFilesRename", "-",
                              "acFilesPrevTreeFolder", "acFilesNextTreeFolder", "-",
                              "acFilesSelectAll", "acFilesOrTracksInvertSelection", "acFilesOrTracksSelectNone", "-",
                              "subImagesRating", "psubLocationFavorites", "psubOpenImagePositionInBrowser", "-",
                              "subFilesFoldersFavorites", "msubFilesSort", "-", "-", "acFilesRefresh"};
      if (!withPositionMenu) expected.removeAll(QStringLiteral("psubOpenImagePositionInBrowser"));
      // A submenu no topic made is left out.
      QVERIFY(!bench.List.Bench.Context.Menu(QStringLiteral("psubExifToolCommands")));
      QCOMPARE(test::MenuEntries(bench.Named("popupmnuFiles")), expected);
      QCOMPARE(bench.List.Bench.Context.Menu(QStringLiteral("psubOpenImagePositionInBrowser")), bench.PositionMenu);
      QCOMPARE(test::MenuEntries(bench.Named("mnuImages")),
               QStringList({"acSynchronizeGPS", "subImagesRating", "acShowSyncGpsReport"}));
      QCOMPARE(test::MenuEntries(bench.Named("subImagesRating")),
               QStringList({"acFilesRating0", "acFilesRating1", "acFilesRating2", "acFilesRating3", "acFilesRating4",
                            "acFilesRating5"}));
      QCOMPARE(bench.Named("subImagesRating").title(), QStringLiteral("Rating"));
    }
  }

  // The location favourites are listed each time the submenu opens, with their image when the window
  // gave one; an entry gives the selected images that favourite's position.
  void theFavouritesSubmenuAssignsTheChosenFavourite() {
    struct Case {
      const char *name;
      QStringList favorites;
      bool withImages;
      int chosen;  // -1: none
    };
    const Case cases[] = {
        {"no favourites", {}, true, -1},
        {"the second of two", {"Harbour", "Summit"}, true, 1},
        {"without images", {"Harbour"}, false, 0},
    };
    for (const Case &c : cases) {
      TMenuBench bench;
      QVERIFY2(bench.Make(true), c.name);
      if (c.withImages) bench.Menu->ToolbarImage = [](int) {
          QPixmap image(16, 16);
          image.fill(Qt::red);
          return image;
        };
      TLocationFavorites &favorites = bench.List.Bench.Settings->LocationFavorites();
      std::vector<int> ids;
      for (const QString &name : c.favorites) ids.push_back(favorites.GetItem(favorites.AddPosition(name, 54.3, 10.1))->Id);
      QMenu &menu = bench.Named("psubLocationFavorites");
      QVERIFY2(menu.title() == QStringLiteral("Location Favorites"), c.name);
      // Opened twice: the list is made anew, not added to.
      Q_EMIT menu.aboutToShow();
      Q_EMIT menu.aboutToShow();
      QVERIFY2(test::MenuEntries(menu) == c.favorites, c.name);
      for (const QAction *entry : menu.actions()) QVERIFY2(entry->icon().isNull() != c.withImages, c.name);
      if (c.chosen >= 0) menu.actions().at(c.chosen)->trigger();
      QVERIFY2(bench.Assigned == (c.chosen >= 0 ? std::vector<int>{ids[static_cast<size_t>(c.chosen)]} : std::vector<int>{}),
               c.name);
    }
  }
};

QUORVEL_TEST_MAIN(FileListMenuTest)

}  // namespace quorvel
#include "FileListMenuTest.moc"
