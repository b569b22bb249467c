// The window switched between its themes while it is open: every part takes the new colours at once
// and stays legible, judged from the pixels the parts draw.
#include "../../support/ColourContrast.h"
#include "../../support/SharedFixtures.h"
#include "../../support/WidgetPictures.h"
#include "../../support/WindowTesting.h"
#include "imagedata/record/ImageData.h"
#include "mainwindow/filelist/ui/FileListPanel.h"
#include "mainwindow/map/ui/MapWindowHost.h"
#include "mainwindow/metadata/ui/MetadataPanel.h"
#include "mainwindow/window/ui/MainWindow.h"
#include "map/page/GoogleMap.h"
#include "map/ui/MapLogPanel.h"
#include "map/ui/MapView.h"
#include "preferences/ui/InternetPage.h"
#include "preferences/ui/MiscPage.h"
#include "preferences/ui/SettingsDialog.h"
#include "settings/ui/AboutNew.h"
#include "support/TestMain.h"

#include <QAction>
#include <QApplication>
#include <QAbstractTextDocumentLayout>
#include <QComboBox>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QStandardPaths>
#include <QScrollBar>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <utility>
#include <vector>

using namespace quorvel;

namespace {

// The area of a button's picture, centred as a button without text draws it.
QRect IconArea(const QToolButton &button) {
  QRect area(QPoint(0, 0), button.iconSize());
  area.moveCenter(button.rect().center());
  return area;
}

// Chooses the theme in the settings dialog, as the user does, and closes it with OK.
void ChooseThemeInSettings(TfrmQuorvelMain &window, bool dark) {
  bool seen = false;
  QTimer::singleShot(0, &window, [&] {
    auto *dialog = qobject_cast<TfrmSettings *>(QApplication::activeModalWidget());
    QVERIFY(dialog);
    seen = true;
    dialog->MiscPage().coTheme->setCurrentIndex(dark ? 1 : 0);
    dialog->accept();
  });
  window.Action(QStringLiteral("acSettings"))->trigger();
  QVERIFY(seen);
}

// How well the link-coloured (blue) pixels of a label stand out from its background; 0 without any.
double LinkContrast(QWidget &label) {
  const QImage picture = label.grab().toImage();
  const QColor background = test::CommonColour(picture, picture.rect());
  double highest = 0;
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x) {
      const QColor colour = picture.pixelColor(x, y);
      if (colour.blue() > colour.red() + 60 && colour.blue() > colour.green() + 40)
        highest = std::max(highest, test::ContrastRatio(colour, background));
    }
  return highest;
}

}  // namespace

class ThemeSwitchWindowTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

  // The bars, the map panel's position button, the metadata panel's steps through the list and the
  // toolbars' extension arrows after each switch in
  // the settings, back to the light theme too: the bars' background is the theme's, texts and
  // pictures stand out from it.
  void everyPartFollowsASwitchAndStaysLegible() {
    QTemporaryDir home;
    TfrmQuorvelMain window(TestHomeFolders(home));
    ShowWindowReady(window);
    QCOMPARE(window.Settings().Theme, QStringLiteral("Light"));
    // The dialog's note on its first opening would wait for an answer.
    window.Settings().ShowOptionsInitially = false;
    auto *centerMarker = window.findChild<QToolButton *>(QStringLiteral("btnMapCenterPosMarker"));
    QVERIFY(centerMarker);
    QToolButton *nextFile = nullptr;
    for (QToolButton *button : window.MetadataPanel()->findChildren<QToolButton *>())
      if (button->defaultAction() && button->defaultAction()->objectName() == QLatin1String("acFilesNext")) nextFile = button;
    QVERIFY(nextFile);
    const std::pair<const char *, QWidget *> bars[] = {
        {"menu bar", window.menuBar()}, {"main toolbar", window.Toolbars().first()}, {"status bar", window.statusBar()}};
    for (const char *theme : {"Dark", "Light", "Dark"}) {
      const bool dark = QLatin1String(theme) == QLatin1String("Dark");
      ChooseThemeInSettings(window, dark);
      QCOMPARE(window.Settings().Theme, QString::fromLatin1(theme));
      QTest::qWait(50);
      for (const auto &[name, bar] : bars) {
        const QString what = QStringLiteral("%1 in %2").arg(QLatin1String(name), QLatin1String(theme));
        const QImage picture = bar->grab().toImage();
        const QColor background = test::CommonColour(picture, picture.rect());
        QVERIFY2((background.lightness() < 128) == dark, qPrintable(what + QStringLiteral(": ") + background.name()));
        const double contrast = test::HighestContrast(picture, picture.rect(), background);
        QVERIFY2(contrast >= 4.5, qPrintable(what + QStringLiteral(": contrast ") + QString::number(contrast)));
      }
      // Pictures want less contrast than texts. In an empty window without a map page the position
      // button and the metadata panel's step to the next file are disabled; they are judged as they
      // show when they have something to do.
      std::vector<QToolButton *> buttons{centerMarker, nextFile};
      for (QToolButton *button : buttons) button->defaultAction()->setEnabled(true);
      for (QToolButton *extension : window.findChildren<QToolButton *>(QStringLiteral("qt_toolbar_ext_button")))
        if (extension->isVisible()) buttons.push_back(extension);
      for (QToolButton *button : buttons) {
        const QImage picture = button->grab().toImage();
        const double contrast =
            test::HighestContrast(picture, IconArea(*button), test::CommonColour(picture, picture.rect()));
        QVERIFY2(contrast >= 3, qPrintable(QStringLiteral("%1 in %2: contrast %3")
                                               .arg(button->defaultAction() ? button->defaultAction()->objectName()
                                                                            : button->objectName(),
                                                    QLatin1String(theme))
                                               .arg(contrast)));
      }
      SaveWidgetPicture(&window, QStringLiteral("main_window_switched_") + QString::fromLatin1(theme).toLower());
    }
  }

  // A greyed-out command of a menu shows its text once, in the theme's grey: no pixel of it is
  // lighter than that grey and the menu's background (an etched light shadow doubles it).
  void disabledMenuItemsShowNoShadow() {
    QTemporaryDir home;
    TfrmQuorvelMain window(TestHomeFolders(home));
    ShowWindowReady(window);
    QMenu *menu = window.Menu(QStringLiteral("mnuEdit"));
    QVERIFY(menu);
    for (const char *theme : {"Dark", "Light"}) {
      window.SetTheme(QString::fromLatin1(theme));
      menu->popup(window.mapToGlobal(QPoint(20, 20)));
      QVERIFY(QTest::qWaitForWindowExposed(menu, test::kUiWaitMs));
      // A command without a picture: only its text is drawn, and a greyed picture has shades of its own.
      QAction *disabled = nullptr;
      for (QAction *action : menu->actions())
        if (!disabled && !action->isSeparator() && !action->isEnabled() && action->icon().isNull()) disabled = action;
      QVERIFY2(disabled, theme);
      const QImage picture = menu->grab().toImage();
      const QRect item = menu->actionGeometry(disabled);
      const QColor background = test::CommonColour(picture, item);
      const QColor grey = menu->palette().color(QPalette::Disabled, QPalette::Text);
      // The etching colour is the window's own, so that nothing shows of it.
      QCOMPARE(menu->palette().color(QPalette::Disabled, QPalette::Light), menu->palette().color(QPalette::Window));
      const double brightest = std::max(test::RelativeLuminance(background), test::RelativeLuminance(grey));
      QColor lightest = background;
      for (int y = item.top(); y <= item.bottom(); ++y)
        for (int x = item.left(); x <= item.right(); ++x) {
          const QColor colour = picture.pixelColor(x, y);
          if (test::RelativeLuminance(colour) > test::RelativeLuminance(lightest)) lightest = colour;
        }
      QVERIFY2(test::RelativeLuminance(lightest) <= brightest + 0.01,
               qPrintable(QStringLiteral("\"%1\" in %2: %3 over the grey %4 on %5")
                              .arg(disabled->text(), QLatin1String(theme), lightest.name(), grey.name(), background.name())));
      SaveWidgetPicture(menu, QStringLiteral("menu_disabled_items_") + QString::fromLatin1(theme).toLower());
      menu->hide();
    }
  }

  // Links read on either theme: in the about box and in the settings, opened in the dark theme, and in
  // the settings while their theme is switched there.
  void linksReadOnEitherTheme() {
    QTemporaryDir home;
    TfrmQuorvelMain window(TestHomeFolders(home));
    ShowWindowReady(window);
    window.Settings().ShowOptionsInitially = false;
    ChooseThemeInSettings(window, true);

    TfrmAboutNew about(&window, window.Settings());
    about.show();
    QVERIFY(QTest::qWaitForWindowExposed(&about, test::kUiWaitMs));
    for (QLabel *label : {about.lblCredits, about.lblUsedSoftware}) {
      const double contrast = LinkContrast(*label);
      QVERIFY2(contrast >= 4.5, qPrintable(QStringLiteral("%1: contrast %2").arg(label->objectName()).arg(contrast)));
    }
    SaveWidgetPicture(&about, QStringLiteral("about_box_dark"));
    about.close();

    bool seen = false;
    QTimer::singleShot(0, &window, [&] {
      auto *dialog = qobject_cast<TfrmSettings *>(QApplication::activeModalWidget());
      QVERIFY(dialog);
      seen = true;
      dialog->ShowPageByTag(7);
      QApplication::processEvents();
      QLabel *links[] = {dialog->InternetPage().lblGeonamesRegister, dialog->InternetPage().lblGeonamesMoreInfo};
      for (const bool dark : {true, false, true}) {
        dialog->MiscPage().coTheme->setCurrentIndex(dark ? 1 : 0);
        QApplication::processEvents();
        for (QLabel *label : links) {
          const double contrast = LinkContrast(*label);
          QVERIFY2(contrast >= 4.5, qPrintable(QStringLiteral("%1 in the %2 theme: contrast %3")
                                                   .arg(label->objectName(), dark ? QStringLiteral("dark") : QStringLiteral("light"))
                                                   .arg(contrast)));
        }
        SaveWidgetPicture(dialog, QStringLiteral("settings_links_") + (dark ? QStringLiteral("dark") : QStringLiteral("light")));
      }
      dialog->reject();
    });
    window.Action(QStringLiteral("acSettings"))->trigger();
    QVERIFY(seen);
  }

  // The map log's lines, written in one theme, read in the other after each switch: the calls in the
  // theme's text colour, the errors in red.
  void mapLogLinesFollowASwitch() {
    QTemporaryDir home;
    TfrmQuorvelMain window(TestHomeFolders(home));
    ShowWindowReady(window);
    window.Settings().ShowOptionsInitially = false;
    QDockWidget *dock = window.Dock(QStringLiteral("aqdockMapLog"));
    QVERIFY(dock && window.MapHost() && window.MapHost()->LogPanel());
    dock->show();
    QTRY_VERIFY_WITH_TIMEOUT(dock->isVisible(), test::kUiWaitMs);
    TMapLogPanel &log = *window.MapHost()->LogPanel();
    log.SetShowErrorsOnly(false);
    TGoogleMap &map = window.MapHost()->View().Map();
    map.ClearLog();
    map.AddLogItem(QStringLiteral("QVM.showScaleBar(true, true);"), QString());
    map.AddLogItem(QStringLiteral("TilesFailed [1]"), QStringLiteral("The map tiles could not be loaded"));
    QTextEdit *box = log.memMapLog();
    QVERIFY(box->toPlainText().contains(QStringLiteral("showScaleBar")));
    for (const char *theme : {"Dark", "Light"}) {
      ChooseThemeInSettings(window, QLatin1String(theme) == QLatin1String("Dark"));
      QTest::qWait(50);
      const QImage picture = box->viewport()->grab().toImage();
      const QColor background = test::CommonColour(picture, picture.rect());
      const QPoint scrolled(box->horizontalScrollBar()->value(), box->verticalScrollBar()->value());
      for (QTextBlock line = box->document()->begin(); line.isValid(); line = line.next()) {
        const QRect area = box->document()->documentLayout()->blockBoundingRect(line).toRect().translated(-scrolled);
        const double contrast = test::HighestContrast(picture, area, background);
        QVERIFY2(contrast >= 4.5, qPrintable(QStringLiteral("\"%1\" in %2: contrast %3")
                                                 .arg(line.text(), QLatin1String(theme))
                                                 .arg(contrast)));
      }
      SaveWidgetPicture(&window, QStringLiteral("map_log_switched_") + QString::fromLatin1(theme).toLower());
    }
  }

  // The map page's body, seen before its tiles, takes the panels' colour of the theme at its next load.
  void mapPageBodyFollowsTheTheme() {
    QTemporaryDir home;
    const TSettingsFolders folders = TestHomeFolders(home);
    QVERIFY(QDir().mkpath(folders.ProgramFolder + QStringLiteral("/map")));
    QFile html(folders.ProgramFolder + QStringLiteral("/map/map.html"));
    QVERIFY(html.open(QIODevice::WriteOnly));
    html.write("<html>\n<body>\n</body>\n</html>\n");
    html.close();
    TfrmQuorvelMain window(folders);
    ShowWindowReady(window);
    window.Settings().ShowOptionsInitially = false;
    TGoogleMap &map = window.MapHost()->View().Map();
    for (const auto &[theme, colour] : {std::pair{"Dark", "#2D2D2D;"}, std::pair{"Light", "white;"}}) {
      ChooseThemeInSettings(window, QLatin1String(theme) == QLatin1String("Dark"));
      window.Action(QStringLiteral("acMapRefresh"))->trigger();
      QVERIFY(map.PageUrl().isLocalFile());
      QFile page(map.PageUrl().toLocalFile());
      QVERIFY(page.open(QIODevice::ReadOnly));
      QString body;
      for (const QString &line : QString::fromUtf8(page.readAll()).split(u'\n'))
        if (line.contains(QLatin1String("<body"))) body = line;
      QVERIFY2(body.contains(QLatin1String("background-color:") + QLatin1String(colour)),
               qPrintable(QLatin1String(theme) + QLatin1String(": ") + body));
    }
  }

  // Two changed photos selected, a.jpg focused: the changed city and the file name under each read on
  // the selection's colour of either theme.
  void aChangedValueInASelectedThumbnailReadsOnTheSelection() {
    QTemporaryDir home;
    QTemporaryDir photos;
    QVERIFY(!test::CopyPhotos(photos.path(), {QStringLiteral("a.jpg"), QStringLiteral("b.jpg")}).isEmpty());
    TfrmQuorvelMain window(TestHomeFolders(home));
    QVERIFY(OpenFolderInWindow(window, photos.path(), 2));
    TFileListPanel &list = window.FileList();
    list.SetViewMode(1);
    list.SetThumbnailCaptionFields({Ord(TImageDataItemType::IptcCity)}, 1);
    std::vector<TMyExplorerItem *> items;
    for (const char *name : {"b.jpg", "a.jpg"}) {
      TMyExplorerItem *item = list.FocusFileByPath(photos.filePath(QLatin1String(name)));
      QVERIFY(item);
      item->GetImageData().SetValue(TImageDataItemType::IptcCity, Variant(QStringLiteral("Ravenna")));
      items.push_back(item);
    }
    list.SelectRows({list.RowOfItem(items[0])}, false);
    QCOMPARE(list.FocusedItem(), items[1]);
    for (const char *theme : {"Dark", "Light"}) {
      window.SetTheme(QString::fromLatin1(theme));
      QTest::qWait(50);
      const QImage picture = list.ThumbnailView()->viewport()->grab().toImage();
      const int lineHeight = list.ThumbnailView()->fontMetrics().height();
      for (TMyExplorerItem *item : items) {
        const QRect cell = list.ThumbnailView()->visualRect(list.Proxy().IndexOf(item));
        // The city's line and the name's, inside the cell's frame.
        const QRect captions(cell.left() + 1, cell.bottom() - 2 * lineHeight - 6, cell.width() - 2, 2 * lineHeight + 5);
        const QColor selection = test::CommonColour(picture, captions);
        const double contrast = test::HighestContrast(picture, captions, selection);
        QVERIFY2(contrast >= 4.5, qPrintable(QStringLiteral("%1 in %2: contrast %3 on %4")
                                                 .arg(item->FileName(), QLatin1String(theme))
                                                 .arg(contrast)
                                                 .arg(selection.name())));
      }
      SaveWidgetPicture(list.ThumbnailView(), QStringLiteral("thumbnails_changed_selected_") +
                                                  QString::fromLatin1(theme).toLower());
    }
  }
};

QUORVEL_TEST_MAIN(ThemeSwitchWindowTest)
#include "ThemeSwitchWindowTest.moc"
