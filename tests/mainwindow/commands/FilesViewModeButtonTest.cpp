// The file toolbar's view button built without the window, over a real list and its commands.
#include "mainwindow/commands/ui/FilesViewModeButton.h"

#include "../../support/WriteFile.h"
#include "FileListBench.h"
#include "support/TestMain.h"

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QMenu>
#include <QPixmap>
#include <QToolBar>
#include <QToolButton>
#include <QWidgetAction>
#include <QtTest>

#include <memory>

namespace quorvel {

namespace {

const QString kViewMode = QStringLiteral("acFilesViewMode");

// A toolbar with the view button between two others, the list's commands, and the button made before
// them as the window makes it; each toolbar image is a square of its own colour.
struct TButtonBench {
  bool Make() {
    const QString folder = List.Bench.Home.Path(QStringLiteral("photos"));
    if (!test::WriteFile(folder + QStringLiteral("/a.jpg"), {}) || !List.Bench.BrowsePanel(folder)) return false;
    for (const char *name : {"acFilesRefresh", "acFilesViewMode", "acFilesSearch"})
      Toolbar.addAction(List.Action(QString::fromLatin1(name)));
    Button = std::make_unique<TFilesViewModeButton>(List.Bench.Context, Toolbar, [](int index, int) {
      QPixmap image(16, 16);
      image.fill(QColor::fromRgb(static_cast<QRgb>(index)));
      return image;
    });
    List.MakeCommands();
    Button->AddSortMenu(List.Bench.Context.Menu(QStringLiteral("msubFilesSort")));
    return true;
  }

  QAction *SizeControl() const {
    return List.Bench.Panel->findChild<QWidgetAction *>(QStringLiteral("tbctrlThumbsSizes"));
  }
  // The size control is on the toolbar and shown.
  bool SizeControlShown() const {
    QAction *control = SizeControl();
    return control && Toolbar.actions().contains(control) && control->isVisible();
  }
  QStringList Items() const {
    QStringList names;
    for (const QAction *item : Toolbar.actions()) names.append(item->objectName());
    return names;
  }

  test::TFileListBench List;
  QToolBar Toolbar;
  std::unique_ptr<TFilesViewModeButton> Button;
};

QRgb IconColour(const QIcon &icon) { return icon.pixmap(16, 16).toImage().pixel(0, 0); }

}  // namespace

class FilesViewModeButtonTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // The button's menu offers both views, the columns and hints, then the sort menu once; a click on
  // the button switches the view, the arrow beside it opens the menu.
  void theMenuOffersTheViewsAndTheSortMenu() {
    TButtonBench bench;
    QVERIFY(bench.Make());
    bench.Button->AddSortMenu(bench.List.Bench.Context.Menu(QStringLiteral("msubFilesSort")));
    bench.Button->AddSortMenu(nullptr);
    QAction *viewMode = bench.List.Action(kViewMode);
    QMenu *menu = viewMode->menu();
    QVERIFY(menu);
    QCOMPARE(menu, bench.List.Bench.Context.Menu(QStringLiteral("subTBFilesViewMode")));
    QStringList entries;
    for (const QAction *entry : menu->actions())
      entries.append(entry->isSeparator() ? QStringLiteral("-")
                     : entry->menu()      ? entry->menu()->objectName()
                                          : entry->objectName());
    QCOMPARE(entries, QStringList({"acFilesViewReport", "acFilesViewThumbnails", "-", "acFilesSetColumnsAndCaptions",
                                   "acFilesShowHint", "-", "msubFilesSort"}));
    QVERIFY(viewMode->isVisible());
    auto *button = qobject_cast<QToolButton *>(bench.Toolbar.widgetForAction(viewMode));
    QVERIFY(button);
    QCOMPARE(button->popupMode(), QToolButton::MenuButtonPopup);

    QCOMPARE(bench.List.Bench.Panel->ViewMode(), 0);
    viewMode->trigger();
    QCOMPARE(bench.List.Bench.Panel->ViewMode(), 1);
    viewMode->trigger();
    QCOMPARE(bench.List.Bench.Panel->ViewMode(), 0);
  }

  // The thumbnail-size control stands right behind the button, also after the toolbar was arranged
  // anew, and shows while the button shows and the list shows thumbnails; one the user took off the
  // toolbar stays off.
  void theSizeControlFollowsTheButtonAndTheView() {
    struct Case {
      const char *name;
      QStringList commands;
      bool buttonMoved;      // to the toolbar's end, then the groups applied again
      bool controlTakenOff;  // by the user, before the groups are applied again
      bool buttonHidden;
      bool shown;
    };
    const QString thumbs = QStringLiteral("acFilesViewThumbnails");
    const QString report = QStringLiteral("acFilesViewReport");
    const Case cases[] = {
        {"the report", {}, false, false, false, false},
        {"thumbnails", {thumbs}, false, false, false, true},
        {"thumbnails, then the report", {thumbs, report}, false, false, false, false},
        {"switched by the button", {kViewMode}, false, false, false, true},
        {"thumbnails after the button moved", {thumbs}, true, false, false, true},
        {"taken off the toolbar", {thumbs}, true, true, false, false},
        {"the button hidden", {thumbs}, false, false, true, false},
    };
    for (const Case &c : cases) {
      TButtonBench bench;
      QVERIFY2(bench.Make(), c.name);
      QAction *viewMode = bench.List.Action(kViewMode);
      QCOMPARE(bench.Items(), QStringList({"acFilesRefresh", "acFilesViewMode", "tbctrlThumbsSizes", "acFilesSearch"}));
      if (c.buttonHidden) viewMode->setVisible(false);
      for (const QString &command : c.commands) bench.List.Trigger(command);
      if (c.buttonMoved) {
        if (c.controlTakenOff) bench.Toolbar.removeAction(bench.SizeControl());
        bench.Toolbar.removeAction(viewMode);
        bench.Toolbar.insertAction(bench.Toolbar.actions().first(), viewMode);
        bench.Button->ToolbarGroupsChanged();
        const QStringList moved = c.controlTakenOff
                                      ? QStringList{"acFilesViewMode", "acFilesRefresh", "acFilesSearch"}
                                      : QStringList{"acFilesViewMode", "tbctrlThumbsSizes", "acFilesRefresh", "acFilesSearch"};
        QVERIFY2(bench.Items() == moved, c.name);
      }
      QVERIFY2(bench.SizeControlShown() == c.shown, c.name);
    }
  }

  // The sort menu's picture shows the list's sort direction when the button's menu opens.
  void theSortMenuShowsTheDirection() {
    TButtonBench bench;
    QVERIFY(bench.Make());
    QMenu *menu = bench.List.Action(kViewMode)->menu();
    QAction *sort = bench.List.Bench.Context.Menu(QStringLiteral("msubFilesSort"))->menuAction();
    Q_EMIT menu->aboutToShow();
    const QRgb ascending = IconColour(sort->icon());
    QVERIFY(!sort->icon().isNull());
    bench.List.Trigger(QStringLiteral("acFilesSortDirectionDescending"));
    QVERIFY(bench.List.Bench.Panel->SortState().Descending);
    Q_EMIT menu->aboutToShow();
    const QRgb descending = IconColour(sort->icon());
    QVERIFY(descending != ascending);
    bench.List.Trigger(QStringLiteral("acFilesSortDirectionAscending"));
    Q_EMIT menu->aboutToShow();
    QCOMPARE(IconColour(sort->icon()), ascending);
  }
};

QUORVEL_TEST_MAIN(FilesViewModeButtonTest)

}  // namespace quorvel
#include "FilesViewModeButtonTest.moc"
