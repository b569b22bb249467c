// The metadata panel's host built without the window, over a stand-in list of copied photos.
#include "mainwindow/metadata/ui/MetadataPanelHost.h"

#include "../../support/SharedFixtures.h"
#include "../../support/UiWait.h"
#include "../../support/WidgetPictures.h"
#include "mainwindow/context/ActionRules.h"
#include "mainwindow/metadata/ui/MetadataPanel.h"
#include "support/HostBench.h"
#include "support/WriteFile.h"
#include "support/TestMain.h"

#include <QAction>
#include <QDir>
#include <QDockWidget>
#include <QLabel>
#include <QMenu>
#include <QtTest>

namespace quorvel {

namespace {

// The dock the host puts its panel into, shown as the window shows it.
void ShowMetadataDock(test::THostBench &bench, QDockWidget &dock) {
  bench.Window.AddDock(QStringLiteral("aqdockMetadata"), &dock);
  dock.show();
}

}  // namespace

class MetadataPanelHostTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // The panel shows the list's focused file (else its first selected file) while its dock is shown, and reads it again when that
  // file's record changed; a change of another record leaves it as it is.
  void thePanelShowsTheFocusedFileAndFollowsOnlyItsRecord() {
    test::THostBench bench;
    const QStringList files = bench.ListPhotos({QStringLiteral("a.jpg"), QStringLiteral("b.jpg")});
    QVERIFY(!files.isEmpty());
    QDockWidget dock;
    ShowMetadataDock(bench, dock);
    TMetadataPanelHost host(bench.Context);
    QVERIFY(host.Panel());
    TMetadataPanel &panel = *host.Panel();
    test::TFakeFileSelection &list = *bench.Files;

    QVERIFY(!panel.GetFocusedRecord());
    host.ShowFocused();
    QVERIFY(panel.ShownFile().isEmpty());

    // Without a focused file the first selected file is shown.
    list.SelectRows({1}, true);
    QCOMPARE(panel.GetFocusedRecord(), list.ItemAtRow(1)->GetImageDataPtr());
    list.ClearFileSelection();

    list.SelectFileByIndex(1);
    QCOMPARE(panel.GetFocusedRecord(), list.ItemAtRow(1)->GetImageDataPtr());
    host.ShowFocused();
    QCOMPARE(panel.ShownFile(), files[1]);

    // The focus moved without the host hearing of it: only a change of the focused record reads again.
    list.SelectFileByIndex(0);
    bench.Context.RecordsChanged({{list.ItemAtRow(1)->GetImageDataPtr()}, TRecordChange::Texts, {}});
    QCOMPARE(panel.ShownFile(), files[1]);
    bench.Context.RecordsChanged({{list.ItemAtRow(0)->GetImageDataPtr()}, TRecordChange::Texts, {}});
    QCOMPARE(panel.ShownFile(), files[0]);

    // A hidden dock's panel is not read.
    dock.hide();
    list.SelectFileByIndex(1);
    host.ShowFocused();
    QCOMPARE(panel.ShownFile(), files[0]);
    QTRY_VERIFY_WITH_TIMEOUT(panel.IsSettled(), test::kUiWaitMs);
  }

  // Without ExifTool every read comes back empty: the panel's bar says that ExifTool was not found or
  // does not start instead of counting no items, and its tip says where it was looked for and how to
  // get it.
  void thePanelSaysWhyItShowsNothingWithoutExifTool() {
    struct Case {
      const char *name;
      QByteArray script;  // the program in the folder named for ExifTool; empty: none
      const char *status;
      const char *tip;
    };
    const Case cases[] = {
        {"missing", "", "ExifTool was not found", "sudo apt install libimage-exiftool-perl"},
        {"without its modules", "#!/bin/sh\necho \"Can't locate Image/ExifTool.pm in @INC\" >&2\nexit 2\n",
         "ExifTool does not start", "Can't locate Image/ExifTool.pm"},
    };
    for (const Case &c : cases) {
      test::THostBench bench;
      const QStringList files = bench.ListPhotos({QStringLiteral("a.jpg")});
      QVERIFY(!files.isEmpty());
      const QString tools = bench.Home.Path(QStringLiteral("tools %1").arg(&c - cases));
      QDir().mkpath(tools);
      if (!c.script.isEmpty()) QVERIFY(test::WriteExecutable(tools + QStringLiteral("/exiftool"), c.script));
      bench.Settings->ExifToolCustomPath = tools;
      QDockWidget dock;
      ShowMetadataDock(bench, dock);
      TMetadataPanelHost host(bench.Context);
      QVERIFY(host.Panel());
      TMetadataPanel &panel = *host.Panel();
      QTRY_VERIFY_WITH_TIMEOUT(panel.IsSettled(), test::kUiWaitMs);
      bench.Files->SelectFileByIndex(0);
      host.ShowFocused();
      QTRY_VERIFY_WITH_TIMEOUT(panel.IsSettled(), test::kUiWaitMs);
      QVERIFY2(panel.StatusText() == QLatin1String(c.status), qPrintable(panel.StatusText()));
      const QString tip = panel.lblInfoStatus->toolTip();
      QVERIFY2(tip.contains(QLatin1String(c.tip)) && tip.contains(tools), qPrintable(tip));
      SaveWidgetPicture(&panel, QStringLiteral("metadata_panel_without_exiftool_%1").arg(&c - cases));
    }
  }

  // The window's rules reach the panel's submenus: the language menu is greyed while a read is
  // pending and while the hex dump is shown.
  void theRulesGreyTheLanguageMenuWhileAReadIsPendingAndInHexDumpMode() {
    test::THostBench bench;
    QVERIFY(!bench.ListPhotos({QStringLiteral("a.jpg")}).isEmpty());
    QDockWidget dock;
    ShowMetadataDock(bench, dock);
    TMetadataPanelHost host(bench.Context);
    QVERIFY(host.Panel());
    TMetadataPanel &panel = *host.Panel();
    auto *language = panel.findChild<QMenu *>(QStringLiteral("subImageInfoLanguage"));
    QVERIFY(language);
    const auto languageEnabled = [&bench, language] {
      TActionRuleInput in;
      in.Created = in.Ready = true;
      bench.Context.Commands().ApplyStates(in);
      return language->menuAction()->isEnabled();
    };
    QTRY_VERIFY_WITH_TIMEOUT(panel.IsSettled(), test::kUiWaitMs);
    QVERIFY(languageEnabled());
    bench.Files->SelectFileByIndex(0);
    host.ShowFocused();
    QVERIFY(!panel.IsSettled());
    QVERIFY(!languageEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(panel.IsSettled(), test::kUiWaitMs);
    QVERIFY(languageEnabled());
    panel.acImageInfoShowHexdump->setChecked(true);
    QVERIFY(!languageEnabled());
  }
};

QUORVEL_TEST_MAIN(MetadataPanelHostTest)

}  // namespace quorvel
#include "MetadataPanelHostTest.moc"
