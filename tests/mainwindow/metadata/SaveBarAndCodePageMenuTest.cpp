/*
 * Drives the save progress bar and the IPTC code page menu as real widgets, and saves a picture of
 * each. The bar is handed a progress object again after each step and must follow its state. The
 * menu is filled from a built list of pages and reports the chosen page through a callback.
 */
#include "mainwindow/metadata/ui/IptcCodePageMenuFill.h"
#include "mainwindow/metadata/ui/SaveProgressBar.h"

#include "../../support/WidgetPictures.h"
#include "imagedata/codepages/CodePages.h"
#include "settings/SettingsData.h"
#include "support/TestMain.h"

#include <QAction>
#include <QMenu>
#include <QProgressBar>
#include <QtTest>

using namespace quorvel;

class SaveBarAndCodePageMenuTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void theSaveBarShowsAdvancesAndHides() {
    TSaveProgressBar bar;
    bar.resize(400, 32);
    TSaveProgress progress;
    // Progress that was never started keeps the bar hidden.
    bar.ShowProgress(progress);
    QVERIFY(!bar.isVisible());
    progress.Started(3, 0);
    bar.ShowProgress(progress);
    QVERIFY(bar.isVisible());
    progress.Saved(0);
    progress.Saved(0);
    bar.ShowProgress(progress);
    QCOMPARE(bar.pbSave->value(), 2);
    QCOMPARE(bar.pbSave->maximum(), 3);
    SaveWidgetPicture(&bar, QStringLiteral("save_progress"));
    progress.Finished();
    bar.ShowProgress(progress);
    QVERIFY(!bar.isVisible());
  }

  void theCodePageMenuChoosesAPage() {
    TDataKeys recent;
    recent.AddRecentIptcCodePage(1252);
    recent.AddRecentIptcCodePage(1250);
    QMenu menu;
    int chosen = 0;
    FillIptcCodePageMenu(&menu, BuildIptcCodePageMenu(recent, GCodePages(), 1250), true,
                         [&chosen](int codePage) { chosen = codePage; });
    // 1250 was added last and is also the current page, so it leads the menu checked. 1252 comes
    // second, which is why action 1 is triggered below.
    QAction *first = menu.actions().front();
    QVERIFY(first->isChecked());
    QCOMPARE(first->data().toInt(), 1250);
    menu.actions().at(1)->trigger();
    QCOMPARE(chosen, 1252);
    menu.popup(QPoint(0, 0));
    QTest::qWait(50);
    SaveWidgetPicture(&menu, QStringLiteral("iptc_codepage_menu"));

    // Filling the same menu again with false leaves its first entry disabled.
    FillIptcCodePageMenu(&menu, BuildIptcCodePageMenu(recent, GCodePages(), 1250), false, [](int) {});
    QVERIFY(!menu.actions().front()->isEnabled());
  }
};

QUORVEL_TEST_MAIN(SaveBarAndCodePageMenuTest)
#include "SaveBarAndCodePageMenuTest.moc"
