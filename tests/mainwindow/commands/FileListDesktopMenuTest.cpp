// The file list's context menu with the desktop's menu in its place, over a real list, a private
// desktop of stand-in applications and a stand-in file manager on a bus of the test's own.
#include "mainwindow/filelist/ui/DesktopFileMenu.h"

#include "../../support/FakeFileManager.h"
#include "../../support/PrivateDesktop.h"
#include "../../support/WidgetPictures.h"
#include "FileListBench.h"
#include "common/interaction/Prompt.h"
#include "mainwindow/commands/ui/FileListMenu.h"
#include "mainwindow/commands/ui/FileShellCommands.h"
#include "mainwindow/filelist/ui/FileListPanel.h"
#include "settings/Settings.h"
#include "support/TestMain.h"

#include <QApplication>
#include <QMenu>
#include <QtTest>

#include <memory>

namespace quorvel {

namespace {

QAction *DesktopMenuEntry(const QMenu &menu, const QString &name) {
  for (QAction *entry : menu.findChildren<QAction *>())
    if (entry->objectName() == name) return entry;
  return nullptr;
}

// A list of the desktop's files with the list's own menu; the list's commands show the menu the
// settings choose.
struct TDesktopMenuBench {
  bool Make(const QStringList &names) {
    Folder = test::TPrivateDesktop::Get().FilesFolder() + QStringLiteral("/list ") + QString::number(++Made);
    for (const QString &name : names)
      if (!test::TPrivateDesktop::WriteDesktopFile(Folder + QLatin1Char('/') + name)) return false;
    if (!List.Show(Folder)) return false;
    Shell = std::make_unique<TFileShellCommands>(List.Bench.Context);
    OwnMenu = std::make_unique<TFileListMenu>(List.Bench.Context, nullptr, nullptr);
    return List.Bench.Panel->ItemRowCount() == names.size();
  }
  // The selected rows' paths.
  QStringList Select(const std::vector<int> &rows) const {
    List.Bench.Panel->SelectRows(rows, true);
    QStringList paths;
    for (const int row : rows) paths.append(List.Bench.Panel->ItemAtRow(row)->GetFilePath());
    return paths;
  }
  // The menu a right click on the list opens; null when none opens.
  QMenu *OpenMenu() const {
    List.Bench.Panel->OnContextMenu(QPoint(40, 40));
    return qobject_cast<QMenu *>(QApplication::activePopupWidget());
  }

  static inline int Made = 0;
  test::TFileListBench List;
  QString Folder;
  std::unique_ptr<TFileShellCommands> Shell;
  std::unique_ptr<TFileListMenu> OwnMenu;
};

void CloseDesktopMenu(QMenu *menu) {
  if (menu) menu->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace

class FileListDesktopMenuTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void initTestCase() {
    QVERIFY(test::TPrivateDesktop::Get().IsValid());
    FBus = std::make_unique<test::TFileManagerBus>();
    QVERIFY2(FBus->Failure().isEmpty(), qPrintable(FBus->Failure()));
  }
  void cleanupTestCase() { FBus.reset(); }

  // With the setting the list opens the desktop's menu for the selected items, else its own; the
  // setting takes effect at the next click. Nothing selected, the desktop's menu has nothing to show.
  void theSettingChoosesTheDesktopsMenuOrTheListsOwn() {
    // The list's own menu looks for the neighbour folders with images as it opens: there are some.
    const QString files = test::TPrivateDesktop::Get().FilesFolder();
    for (const char *neighbour : {"/aaa/x.jpg", "/zzz/x.jpg"})
      QVERIFY(test::TPrivateDesktop::WriteDesktopFile(files + QLatin1String(neighbour)));
    TDesktopMenuBench bench;
    QVERIFY(bench.Make({QStringLiteral("a.jpg"), QStringLiteral("b.tif")}));
    QVERIFY(FBus->Register());
    const struct {
      const char *name;
      bool desktop;
      std::vector<int> selected;
      const char *expected;  // null: no menu
      const char *picture;   // null: none
    } cases[] = {
        {"the list's own", false, {0}, "popupmnuFiles", "file_list_menu_setting_off"},
        {"the desktop's", true, {0}, "popupmnuDesktopFiles", "file_list_menu_setting_on"},
        {"nothing selected", true, {}, nullptr, nullptr},
        {"the list's own again", false, {}, "popupmnuFiles", nullptr},
    };
    for (const auto &c : cases) {
      bench.List.Bench.Settings->ShowShellMenuOnFiles = c.desktop;
      bench.Select(c.selected);
      QMenu *menu = bench.OpenMenu();
      QVERIFY2(c.expected ? menu && menu->objectName() == QLatin1String(c.expected) : !menu, c.name);
      if (c.picture) SaveWidgetPicture(menu, QString::fromLatin1(c.picture));
      CloseDesktopMenu(menu);
    }
    FBus->Unregister();
  }

  // "Open" names the default application when the files share one; "Open With" lists the
  // applications of all the selected types; the properties only while a file manager serves the bus.
  void theDesktopsMenuOffersTheSelectionsApplications() {
    TDesktopMenuBench bench;
    QVERIFY(bench.Make({QStringLiteral("a.jpg"), QStringLiteral("b.tif"), QStringLiteral("c.jpg"),
                        QStringLiteral("x.heic")}));
    bench.List.Bench.Settings->ShowShellMenuOnFiles = true;
    const struct {
      const char *name;
      std::vector<int> selected;  // rows in name order
      bool fileManager;
      const char *open;
      bool openEnabled;
      QStringList openWith;
    } cases[] = {
        {"one type", {0, 2}, true, "Open with Editor", true, {"editor.desktop", "viewer.desktop", "rawdev.desktop"}},
        {"two types", {0, 1}, true, "Open", true, {"viewer.desktop"}},
        {"without a file manager", {1}, false, "Open with Viewer", true, {"viewer.desktop"}},
        {"a type without applications", {3}, true, "Open", false, {}},
    };
    for (const auto &c : cases) {
      if (c.fileManager) QVERIFY(FBus->Register());
      bench.Select(c.selected);
      QMenu *menu = bench.OpenMenu();
      QVERIFY2(menu, c.name);
      QStringList expected = {"acDesktopOpen", "subDesktopOpenWith", "-", "acDesktopShowInFileManager"};
      if (c.fileManager) expected.append(QStringLiteral("acDesktopProperties"));
      QCOMPARE(test::MenuEntries(*menu), expected);
      QAction *open = DesktopMenuEntry(*menu, QStringLiteral("acDesktopOpen"));
      QCOMPARE(open->text(), QString::fromLatin1(c.open));
      QCOMPARE(open->isEnabled(), c.openEnabled);
      QMenu *openWith = menu->findChild<QMenu *>(QStringLiteral("subDesktopOpenWith"));
      QCOMPARE(test::MenuEntries(*openWith), c.openWith);
      QCOMPARE(openWith->isEnabled(), !c.openWith.isEmpty());
      QCOMPARE(openWith->title(), QStringLiteral("Open With"));
      CloseDesktopMenu(menu);
      FBus->Unregister();
    }
  }

  // Each entry hands the selected files on: to the chosen application, to each file's default one, to
  // the file manager; what failed is said.
  void theEntriesHandTheFilesOn() {
    const test::TPrivateDesktop &desktop = test::TPrivateDesktop::Get();
    TDesktopMenuBench bench;
    QVERIFY(bench.Make({QStringLiteral("a $b.jpg"), QStringLiteral("c \"d\".tif"), QStringLiteral("e.heic")}));
    bench.List.Bench.Settings->ShowShellMenuOnFiles = true;
    QVERIFY(FBus->Register());
    const QStringList both = bench.Select({0, 1});
    const auto choose = [&bench](const QString &entry) {
      QMenu *menu = bench.OpenMenu();
      QVERIFY2(menu, qPrintable(entry));
      QAction *action = DesktopMenuEntry(*menu, entry);
      QVERIFY2(action, qPrintable(entry));
      action->trigger();
      CloseDesktopMenu(menu);
    };

    desktop.ForgetStarts();
    choose(QStringLiteral("viewer.desktop"));
    QCOMPARE(desktop.WaitForStart(QStringLiteral("viewer")), std::optional<QStringList>(both));

    desktop.ForgetStarts();
    choose(QStringLiteral("acDesktopOpen"));
    QCOMPARE(desktop.WaitForStart(QStringLiteral("editor")), std::optional<QStringList>(QStringList{both[0]}));
    QCOMPARE(desktop.WaitForStart(QStringLiteral("viewer")), std::optional<QStringList>(QStringList{both[1]}));

    const QStringList uris = {QUrl::fromLocalFile(both[0]).toString(), QUrl::fromLocalFile(both[1]).toString()};
    choose(QStringLiteral("acDesktopShowInFileManager"));
    QTRY_COMPARE_WITH_TIMEOUT(FBus->Fake().Shown(), uris, 30000);
    choose(QStringLiteral("acDesktopProperties"));
    QTRY_COMPARE_WITH_TIMEOUT(FBus->Fake().Properties(), uris, 30000);
    FBus->Unregister();

    // The file with an application is opened all the same.
    desktop.ForgetStarts();
    const QStringList mixed = bench.Select({0, 2});
    TScriptedPrompter prompter;
    prompter.Answer(mrOk);
    choose(QStringLiteral("acDesktopOpen"));
    QCOMPARE(desktop.WaitForStart(QStringLiteral("editor")), std::optional<QStringList>(QStringList{mixed[0]}));
    QCOMPARE(prompter.Requests().size(), 1);
    const QString said = prompter.Requests().front().Text;
    QVERIFY2(said.contains(mixed[1]) && !said.contains(mixed[0]), qPrintable(said));
    QCOMPARE(prompter.Requests().front().Kind, mtError);
  }

 private:
  std::unique_ptr<test::TFileManagerBus> FBus;
};

QUORVEL_TEST_MAIN(FileListDesktopMenuTest)

}  // namespace quorvel
#include "FileListDesktopMenuTest.moc"
