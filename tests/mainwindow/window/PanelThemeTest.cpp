#include "../../support/WidgetPictures.h"
#include "../../support/WindowTesting.h"
#include "mainwindow/metadata/ui/MetadataPanel.h"
#include "mainwindow/window/ThemeColours.h"
#include "mainwindow/window/ui/MainWindow.h"
#include "support/TestMain.h"

#include <QLineEdit>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

using namespace quorvel;

class PanelThemeTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void theMetadataPanelsBoxesFollowTheTheme() {
    QStandardPaths::setTestModeEnabled(true);
    QTemporaryDir home;
    TfrmQuorvelMain window(TestHomeFolders(home));
    ShowWindowReady(window);
    TMetadataPanel *panel = window.MetadataPanel();
    QVERIFY(panel);
    // Each theme, also after switching from the other one.
    for (const char *theme : {"Dark", "Light", "Dark"}) {
      window.SetTheme(QString::fromLatin1(theme));
      QTest::qWait(10);
      const QColor base = ThemeColoursFor(QLatin1String(theme) == QLatin1String("Dark") ? thDark : thLight).TreeBackground;
      for (QWidget *box : {static_cast<QWidget *>(panel->edImageInfoSearch), static_cast<QWidget *>(panel->tvImageData)}) {
        const QColor shown = box->palette().color(QPalette::Base);
        QVERIFY2(shown == base, qPrintable(QStringLiteral("%1 %2: %3 for %4")
                                               .arg(QString::fromLatin1(theme), box->metaObject()->className(),
                                                    shown.name(), base.name())));
      }
    }
    SaveWidgetPicture(panel, QStringLiteral("metadata_panel_dark"));
  }
};

QUORVEL_TEST_MAIN(PanelThemeTest)
#include "PanelThemeTest.moc"
