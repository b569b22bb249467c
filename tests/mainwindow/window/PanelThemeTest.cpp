#include "../../support/SharedFixtures.h"
#include "../../support/UiClicks.h"
#include "../../support/WidgetPictures.h"
#include "../../support/WindowTesting.h"
#include "mainwindow/filelist/ui/FileListPanel.h"
#include "mainwindow/filelist/ui/FolderTreePanel.h"
#include "mainwindow/metadata/ui/MetadataPanel.h"
#include "mainwindow/window/ThemeColours.h"
#include "mainwindow/window/ui/MainWindow.h"
#include "mainwindow/window/ui/Themes.h"
#include "support/TestMain.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QHash>
#include <QLineEdit>
#include <QListView>
#include <QMainWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QStringListModel>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <QVBoxLayout>

#include <cmath>
#include <functional>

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

  // Of the file list, the folder tree and the metadata tree, the one with the keyboard shows its
  // selection in the theme's selection colour and its current item framed; the others show theirs
  // muted. In both themes, in either view of the list.
  void theListWithTheKeyboardShowsItsFocus() {
    QStandardPaths::setTestModeEnabled(true);
    QTemporaryDir home;
    QTemporaryDir photos;
    for (const char *name : {"Canon.jpg", "Nikon.jpg", "GPS.jpg"})
      QVERIFY(QFile::copy(test::Fixture(QString::fromLatin1(name)), photos.filePath(QString::fromLatin1(name))));
    TfrmQuorvelMain window(TestHomeFolders(home));
    QVERIFY(OpenFolderInWindow(window, photos.path(), 3));
    TFileListPanel &list = window.FileList();
    auto *tree = dynamic_cast<TFolderTreePanel *>(window.PanelWidget(QStringLiteral("aqdockFolderTree")));
    QVERIFY(tree && tree->isVisible());
    QTreeView *folders = tree->Tree();
    QTreeView *rows = list.ReportView();
    // The colour that covers most of an item's shown part: its selection's, around text and icon.
    const auto selection = [](QAbstractItemView *view, const QModelIndex &index) {
      const QImage shown = view->viewport()->grab().toImage();
      const QRect item = view->visualRect(index) & shown.rect();
      QHash<QRgb, int> counts;
      for (int y = item.top(); y <= item.bottom(); ++y)
        for (int x = item.left(); x <= item.right(); ++x) ++counts[shown.pixel(x, y)];
      QRgb most = 0;
      for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > counts.value(most)) most = it.key();
      return QColor(most).name();
    };
    for (const char *theme : {"Light", "Dark"}) {
      window.SetTheme(QString::fromLatin1(theme));
      list.SetViewMode(0);
      const QModelIndex file = rows->currentIndex();
      const QModelIndex folder = folders->currentIndex();
      QVERIFY(file.isValid() && folder.isValid());
      const QPalette colours = QApplication::palette();
      const QColor active = colours.color(QPalette::Active, QPalette::Highlight);
      const QColor muted = colours.color(QPalette::Inactive, QPalette::Highlight);
      QVERIFY2(active != muted, theme);
      QCOMPARE(window.MetadataPanel()->tvImageData->palette().color(QPalette::Inactive, QPalette::Highlight), muted);

      test::ClickIndex(rows, file);
      QTRY_VERIFY_WITH_TIMEOUT(rows->hasFocus(), test::kUiWaitMs);
      SaveWidgetPicture(&window, QStringLiteral("focus_in_file_list_%1").arg(QString::fromLatin1(theme).toLower()));
      // The row's focus frame tints the selection colour.
      const QString mutedRow = rows->palette().color(QPalette::Inactive, QPalette::Highlight).name();
      QVERIFY2(selection(rows, file) != mutedRow, theme);
      QCOMPARE(selection(folders, folder), muted.name());

      // The tree's rows move while it reads folders: it is given the keyboard as a click would.
      folders->setFocus(Qt::MouseFocusReason);
      QTRY_VERIFY_WITH_TIMEOUT(folders->hasFocus(), test::kUiWaitMs);
      SaveWidgetPicture(&window, QStringLiteral("focus_in_folder_tree_%1").arg(QString::fromLatin1(theme).toLower()));
      QCOMPARE(selection(folders, folder), active.name());
      QCOMPARE(selection(rows, file), mutedRow);

      // A thumbnail cell shows the style's focus frame while its list has the keyboard.
      list.SetViewMode(1);
      QAbstractItemView *cells = list.CurrentView();
      const QModelIndex cell = cells->currentIndex();
      // Just inside the cell's own border the frame's line, else the cell's background.
      const auto framed = [cells, cell] {
        const QImage shown = cells->viewport()->grab().toImage();
        const QRect item = cells->visualRect(cell);
        return shown.pixel(item.center().x(), item.top() + 1) != shown.pixel(item.center().x(), item.top() + 4);
      };
      QVERIFY2(!framed(), theme);
      test::ClickIndex(cells, cell);
      QTRY_VERIFY_WITH_TIMEOUT(cells->hasFocus(), test::kUiWaitMs);
      QVERIFY2(framed(), theme);
      SaveWidgetPicture(&list, QStringLiteral("focus_in_thumbnails_%1").arg(QString::fromLatin1(theme).toLower()));
    }
  }

  // In the dark theme the control with the keyboard is framed as in the light theme, in its colour: a
  // button, a choice, the path box and the current item of a list. (Its colour differs from the grey
  // around it in hue more than in lightness, so the pixels are told by their hue.)
  void theDarkThemeFramesTheKeyboardFocus() {
    QMainWindow window;
    auto *panel = new QWidget(&window);
    auto *layout = new QVBoxLayout(panel);
    auto *start = new QLineEdit(panel);
    auto *button = new QPushButton(QStringLiteral("Refresh Folders"), panel);
    auto *choice = new QRadioButton(QStringLiteral("Use following time zone"), panel);
    auto *pathBox = new QComboBox(panel);
    pathBox->setEditable(true);
    pathBox->setEditText(QStringLiteral("/home/photos"));
    QStringListModel names(QStringList{QStringLiteral("a.jpg"), QStringLiteral("b.jpg"), QStringLiteral("c.jpg")});
    auto *list = new QListView(panel);
    list->setModel(&names);
    list->selectionModel()->setCurrentIndex(names.index(1), QItemSelectionModel::NoUpdate);
    for (QWidget *control : {static_cast<QWidget *>(start), static_cast<QWidget *>(button), static_cast<QWidget *>(choice),
                             static_cast<QWidget *>(pathBox), static_cast<QWidget *>(list)})
      layout->addWidget(control);
    window.setCentralWidget(panel);
    ApplyTheme(window, thDark);
    window.resize(400, 300);
    QVERIFY(test::ShowActive(window));
    const QColor frame = ThemeColoursFor(thLight).FocusFrame;
    // A pixel of the frame: of its hue, and not washed out into the grey around it.
    const auto framing = [&frame](QRgb pixel) {
      const QColor colour = QColor::fromRgb(pixel);
      return std::abs(colour.hsvHue() - frame.hsvHue()) <= 15 && colour.hsvSaturation() >= 100 && colour.value() >= 80;
    };
    struct Case {
      const char *name;
      QWidget *control;
      std::function<QRect()> area;  // where the frame is drawn, in the control
    } cases[] = {
        {"button", button, [button] { return button->rect(); }},
        {"choice", choice, [choice] { return choice->rect(); }},
        {"path box", pathBox, [pathBox] { return pathBox->rect(); }},
        {"list", list, [list] { return list->visualRect(list->currentIndex()).translated(list->viewport()->pos()); }},
    };
    for (const Case &c : cases) {
      start->setFocus(Qt::MouseFocusReason);
      QTRY_VERIFY_WITH_TIMEOUT(start->hasFocus(), test::kUiWaitMs);
      const QImage without = c.control->grab().toImage();
      // Tab: the frame shows for the keyboard's focus.
      for (int tab = 0; tab < 6 && !c.control->hasFocus(); ++tab) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      QVERIFY2(c.control->hasFocus(), c.name);
      const QImage with = c.control->grab().toImage();
      SaveWidgetPicture(c.control, QStringLiteral("dark_focus_%1").arg(QString::fromLatin1(c.name).replace(u' ', u'_')));
      int framed = 0;
      const QRect area = c.area() & with.rect();
      for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
          if (framing(with.pixel(x, y)) && !framing(without.pixel(x, y))) ++framed;
      // At least a side's worth of a line.
      QVERIFY2(framed >= area.height(), qPrintable(QStringLiteral("%1: %2 pixels").arg(QLatin1String(c.name)).arg(framed)));
    }
  }
};

QUORVEL_TEST_MAIN(PanelThemeTest)
#include "PanelThemeTest.moc"
