// The settings commands in the window: the page each opens on, Cancel taking back the theme, icon
// size and toolbar the dialog showed live, OK giving the commands their shortcuts and saving them.
#include "../../support/Catalogues.h"
#include "../../support/UnreadableFile.h"
#include "support/ReadFile.h"
#include "support/WriteFile.h"
#include "../../support/WidgetPictures.h"
#include "../../support/WindowTesting.h"
#include "common/files/TempFiles.h"
#include "common/interaction/Prompt.h"
#include "common/storage/IniFile.h"
#include "common/text/Translation.h"
#include "mainwindow/window/ui/MainWindow.h"
#include "preferences/ui/MiscPage.h"
#include "preferences/ui/SettingsDialog.h"
#include "preferences/ui/ShortcutsToolbarPage.h"
#include "support/TestMain.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QKeySequenceEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

using namespace quorvel;

namespace {

QStringList ToolbarItems(const QToolBar *toolbar) {
  QStringList names;
  for (const QAction *item : toolbar->actions()) names.append(item->isSeparator() ? QStringLiteral("|") : item->objectName());
  return names;
}

// Runs the command and hands its dialog to work once it is shown.
void RunSettings(TfrmQuorvelMain &window, const char *command, const std::function<void(TfrmSettings &)> &work) {
  bool seen = false;
  QTimer::singleShot(0, &window, [&] {
    auto *dialog = qobject_cast<TfrmSettings *>(QApplication::activeModalWidget());
    QVERIFY(dialog);
    seen = true;
    work(*dialog);
  });
  window.Action(QString::fromLatin1(command))->trigger();
  QVERIFY(seen);
}

}  // namespace

class SettingsWindowTest : public QObject {
  Q_OBJECT

  QTemporaryDir FHome;
  TScriptedPrompter FPrompter;

  TSettingsFolders Folders() const { return TestHomeFolders(FHome); }

 private Q_SLOTS:
  void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

  // The file toolbar shows its commands' pictures, drawn at the chosen icon size, beside their captions.
  void theFileToolbarShowsPicturesOfTheChosenSize() {
    TfrmQuorvelMain window(Folders());
    window.show();
    WaitWindowReady(window);
    QToolBar *toolbar = window.Toolbars().first();
    QCOMPARE(toolbar->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
    const auto drawn = [](const QPixmap &picture) {
      const QImage image = picture.toImage().convertToFormat(QImage::Format_ARGB32);
      for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
          if (qAlpha(image.pixel(x, y)) > 0) return true;
      return false;
    };
    for (const int size : {2, 1}) {
      window.SetToolbarIconSize(size);
      const int pixels = size == 1 ? 16 : 24;
      QCOMPARE(toolbar->iconSize(), QSize(pixels, pixels));
      for (const char *name : {"acFilesRefresh", "acFilesRename", "acFilesEditLocation", "acSaveChanges"}) {
        auto *button = qobject_cast<QToolButton *>(toolbar->widgetForAction(window.Action(QString::fromLatin1(name))));
        QVERIFY2(button, name);
        QCOMPARE(button->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
        const QPixmap picture = button->icon().pixmap(button->iconSize());
        QVERIFY2(!picture.isNull() && drawn(picture), name);
        QCOMPARE(picture.size(), QSize(pixels, pixels));
      }
      SaveWidgetPicture(toolbar, QStringLiteral("file_toolbar_%1").arg(pixels));
    }
  }

  void cancelTakesBackWhatTheDialogShowedLive() {
    TfrmQuorvelMain window(Folders());
    window.show();
    WaitWindowReady(window);
    QVERIFY(window.Action(QStringLiteral("acSettings"))->isVisible());
    QVERIFY(window.Action(QStringLiteral("acExifToolCommandsSettings"))->isVisible());
    window.Settings().ShowOptionsInitially = false;
    window.SetTheme(QStringLiteral("Light"));
    window.SetToolbarIconSize(1);
    QToolBar *toolbar = window.Toolbars().first();
    const QStringList before = ToolbarItems(toolbar);
    RunSettings(window, "acExifToolCommandsSettings", [&](TfrmSettings &dialog) {
      QCOMPARE(dialog.GetActivePageTag(), 8);
      dialog.MiscPage().coTheme->setCurrentIndex(1);
      QCOMPARE(window.Settings().Theme, QStringLiteral("Dark"));
      dialog.ShortcutsPage().cbtnToolbarLargeIcons->click();
      QCOMPARE(window.Settings().ToolbarsIconSize, quint8(2));
      dialog.ShowPageByTag(6);
      dialog.ShortcutsPage().lbToolbarGroups->setCurrentRow(0);
      dialog.ShortcutsPage().btnToolbarControlsCheckNone->click();
      QVERIFY(ToolbarItems(toolbar) != before);
      SaveWidgetPicture(&dialog, QStringLiteral("settings_in_window_dark"));
      dialog.reject();
    });
    QCOMPARE(window.Settings().Theme, QStringLiteral("Light"));
    QCOMPARE(window.Settings().ToolbarsIconSize, quint8(1));
    QCOMPARE(ToolbarItems(toolbar), before);
    // The page shown last is where the next opening starts.
    QCOMPARE(window.Settings().SettingsPageIdx, 6);
    RunSettings(window, "acSettings", [](TfrmSettings &dialog) {
      QCOMPARE(dialog.GetActivePageTag(), 6);
      dialog.reject();
    });
  }

  void okGivesTheCommandsTheirShortcutsAndSavesThem() {
    {
      TfrmQuorvelMain window(Folders());
      window.show();
      WaitWindowReady(window);
      // The write options are explained once until the dialog was confirmed.
      window.Settings().ShowOptionsInitially = true;
      FPrompter.Answer(mrOk);
      RunSettings(window, "acSettingsToolbar", [](TfrmSettings &dialog) {
        QCOMPARE(dialog.GetActivePageTag(), 6);
        QTreeWidgetItem *node = nullptr;
        for (QTreeWidgetItemIterator it(dialog.ShortcutsPage().tvMainMenu); *it; ++it)
          if ((*it)->data(0, Qt::UserRole).toString() == QLatin1String("acFilesSearch")) node = *it;
        QVERIFY(node);
        // Commands the panels add have their built shortcuts too: not shown as changed.
        for (QTreeWidgetItemIterator it(dialog.ShortcutsPage().tvMainMenu); *it; ++it)
          if ((*it)->data(0, Qt::UserRole).toString() == QLatin1String("acFilesDirectoryUp")) QVERIFY(!(*it)->font(1).bold());
        dialog.ShortcutsPage().tvMainMenu->setCurrentItem(node);
        dialog.ShortcutsPage().edMenuHotkey->setKeySequence(QKeySequence(Qt::ALT | Qt::Key_U));
        QVERIFY(dialog.ShortcutsPage().btnMenuHotkeyAssign->isEnabled());
        dialog.ShortcutsPage().btnMenuHotkeyAssign->click();
        dialog.accept();
      });
      QCOMPARE(window.Action(QStringLiteral("acFilesSearch"))->shortcut(), QKeySequence(Qt::ALT | Qt::Key_U));
      QVERIFY(!window.Settings().ShowOptionsInitially);
      const TIniFile ini(window.Settings().SettingsFile());
      QCOMPARE(ini.ReadInteger(QStringLiteral("Shortcuts"), QStringLiteral("acFilesSearch"), 0), qint64(0x8055));
    }
    TfrmQuorvelMain window(Folders());
    window.show();
    WaitWindowReady(window);
    QCOMPARE(window.Action(QStringLiteral("acFilesSearch"))->shortcut(), QKeySequence(Qt::ALT | Qt::Key_U));
  }

  // Ctrl+Shift+Alt+F9 in a dialog pictures the window at the settings' screenshot size into the
  // temporary folder, named by the dialog and the language the settings hold at that moment, and says
  // where the picture went.
  void screenshotKeysInADialogSaveAPicture() {
    TfrmQuorvelMain window(Folders());
    window.show();
    WaitWindowReady(window);
    window.Settings().ShowOptionsInitially = false;
    window.Settings().ScreenshotSizeX = 1120;
    window.Settings().ScreenshotSizeY = 700;
    for (const char *language : {"de", "fr"}) {
      window.Settings().Language = QString::fromLatin1(language);
      const QString expected = GetTempFolder() + QStringLiteral("frmSettings_%1.bmp").arg(QLatin1String(language));
      QFile::remove(expected);
      const qsizetype before = FPrompter.Requests().size();
      FPrompter.Answer(mrOk);
      RunSettings(window, "acSettings", [](TfrmSettings &dialog) {
        const auto close = qScopeGuard([&dialog] { dialog.reject(); });
        // The keys reach the active window's commands.
        dialog.activateWindow();
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::activeWindow(), static_cast<QWidget *>(&dialog), test::kUiWaitMs);
        QTest::keyClick(&dialog, Qt::Key_F9, Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
      });
      QCOMPARE(FPrompter.Requests().size(), before + 1);
      QCOMPARE(FPrompter.Requests().last().Text, QStringLiteral("Screenshot saved:\n") + expected);
      const QImage picture(expected);
      QFile::remove(expected);
      QCOMPARE(picture.size(), QSize(1120, 700));
    }
  }

  // The toolbar page lists the file toolbar's groups by their captions, in the language of the moment.
  void theToolbarPageShowsTheGroupsCaptions() {
    TfrmQuorvelMain window(Folders());
    window.show();
    WaitWindowReady(window);
    window.Settings().ShowOptionsInitially = false;
    const auto groups = [&window](const char *picture) {
      QStringList captions;
      RunSettings(window, "acSettingsToolbar", [&](TfrmSettings &dialog) {
        const QListWidget *list = dialog.ShortcutsPage().lbToolbarGroups;
        for (int i = 0; i < list->count(); ++i) captions << list->item(i)->text();
        if (picture) SaveWidgetPicture(&dialog, QString::fromLatin1(picture));
        dialog.reject();
      });
      return captions;
    };
    QCOMPARE(groups("settings_toolbar_groups"),
             (QStringList{"View", "Data Refresh", "Search and Filter", "Tools", "Edit Data and Synchronize",
                          "Save, Undo and Redo", "Export"}));
    QCOMPARE(test::CompileCatalogue(window.Settings().LocaleFolder(), QStringLiteral("xx"), QStringLiteral("default"),
                                    "msgid \"Data Refresh\"\nmsgstr \"[xx] Data Refresh\"\n"),
             QString());
    window.SetLanguage(QStringLiteral("xx"));
    const QStringList translated = groups(nullptr);
    window.SetLanguage(QString());
    UseLanguage(QStringLiteral("en"));
    QCOMPARE(translated.value(1), QStringLiteral("[xx] Data Refresh"));
  }

  // A settings file the program cannot use is set aside and the user told where it went; settings that
  // cannot be written when the window closes are told once it has written all it can.
  void settingsFilesThatFailAreTold() {
    QTemporaryDir home;
    const TSettingsFolders folders = TestHomeFolders(home);
    const QString data = home.filePath(QStringLiteral("data/Quorvel_beta"));
    QVERIFY(QDir().mkpath(data));
    QFile config(data + QStringLiteral("/config.ini"));
    QVERIFY(config.open(QIODevice::WriteOnly));
    config.write(QByteArray("\x00\x01\x02\xFF no settings", 16));
    config.close();
    const qsizetype before = FPrompter.Requests().size();
    FPrompter.Answer(mrOk);
    {
      TfrmQuorvelMain window(folders);
      window.show();
      WaitWindowReady(window);
      QCOMPARE(FPrompter.Requests().size(), before + 1);
      const TPromptRequest told = FPrompter.Requests().at(before);
      QCOMPARE(told.Kind, mtWarning);
      QVERIFY2(told.Text.contains(u'"' + data + QStringLiteral("/config.ini.old\"")), qPrintable(told.Text));
      // A folder where the settings file was: nothing can replace it any more.
      QVERIFY(QFile::remove(data + QStringLiteral("/config.ini")));
      QVERIFY(QDir().mkdir(data + QStringLiteral("/config.ini")));
      FPrompter.Answer(mrOk);
    }
    QCOMPARE(FPrompter.Requests().size(), before + 2);
    const TPromptRequest closing = FPrompter.Requests().last();
    QCOMPARE(closing.Kind, mtError);
    QVERIFY2(closing.Text.contains(data + QStringLiteral("/config.ini")), qPrintable(closing.Text));
  }

  // The dialog closed with OK without a change writes back every value as it was stored, also those its
  // fields show rounded, in another unit or at the end of their range.
  void okWithoutAChangeKeepsTheStoredValues() {
    struct Case {
      const char *Section;
      const char *Key;
      const char *Value;
    };
    const Case cases[] = {
        {"Internet", "Timeout", "5500"},
        {"Misc", "LengthUnit", "1"},
        {"Tracks", "SplitMeters", "2000"},
        {"Tracks", "SplitSeconds", "1234567"},
        {"Tracks", "MaxVisiblePoints", "20000"},
        {"Tracks", "MaxLoadDirTracksCount", "5000"},
        {"Map", "TrackWidth", "40"},
        {"GeoNames", "PublicUrl2", "http://127.0.0.1:9/geo//"},
    };
    QTemporaryDir home;
    QByteArray text = "[Misc]\nLastStartVersion=Quorvel 0.0.9 beta\n[Files]\nShowOptionsInitially=0\n";
    for (const Case &c : cases)
      text += QByteArray("[") + c.Section + "]\n" + c.Key + '=' + c.Value + '\n';
    const QString config = home.filePath(QStringLiteral("data/Quorvel_beta/config.ini"));
    QVERIFY(test::WriteFile(config, text));
    TfrmQuorvelMain window(TestHomeFolders(home));
    window.show();
    WaitWindowReady(window);
    RunSettings(window, "acSettings", [](TfrmSettings &dialog) {
      dialog.ShowPageByTag(10);
      SaveWidgetPicture(&dialog, QStringLiteral("settings_tracks_as_stored"));
      dialog.accept();
    });
    const TIniFile written(config);
    for (const Case &c : cases)
      QCOMPARE(written.ReadString(QString::fromLatin1(c.Section), QString::fromLatin1(c.Key)), QByteArray(c.Value));
  }

  // A settings file of an older format (no [Misc] LastStartVersion) is set aside and written anew; the
  // window keeps the shortcuts and the toolbar arrangement it held, and so does the file in its place.
  void anOlderSettingsFileKeepsItsShortcutsAndToolbar() {
    QTemporaryDir home;
    const TSettingsFolders folders = TestHomeFolders(home);
    const QString config = home.filePath(QStringLiteral("data/Quorvel_beta/config.ini"));
    QVERIFY(test::WriteFile(config, "[Shortcuts]\nacFilesSearchNext=16454\n"
                                    "[Toolbar.Files.Groups]\n1=Save\n"
                                    "[Toolbar.Files.Controls.Refresh]\n1=acFilesRefresh,0\n"));
    FPrompter.Answer(mrOk);
    for (const char *start : {"the start that sets the file aside", "the next start"}) {
      TfrmQuorvelMain window(folders);
      window.show();
      WaitWindowReady(window);
      window.Settings().ShowOptionsInitially = false;
      QVERIFY2(QFileInfo::exists(config + QStringLiteral(".old")), start);
      QCOMPARE(window.Action(QStringLiteral("acFilesSearchNext"))->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F));
      const QStringList items = ToolbarItems(window.Toolbars().first());
      QVERIFY2(!items.contains(QStringLiteral("acFilesRefresh")), start);
      QVERIFY2(items.indexOf(QStringLiteral("acSaveChanges")) < items.indexOf(QStringLiteral("acFilesViewMode")),
               qPrintable(items.join(u' ')));
      const TIniFile written(config);
      QVERIFY2(!written.ReadString(QStringLiteral("Misc"), QStringLiteral("LastStartVersion")).isEmpty(), start);
      QCOMPARE(written.ReadInteger(QStringLiteral("Shortcuts"), QStringLiteral("acFilesSearchNext"), 0), qint64(16454));
      QCOMPARE(written.ReadString(QStringLiteral("Toolbar.Files.Groups"), QStringLiteral("1")), QByteArray("Save"));
    }
    QVERIFY(!QFileInfo::exists(config + QStringLiteral(".old-2")));
  }

  // A settings file the user cannot read (mode 000, or root's after one `sudo` run) stays byte for byte
  // through a start, the settings dialog and a close; the user is told it is left as it is.
  void anUnreadableSettingsFileIsLeftAsItIs() {
    for (const test::TUnreadable kind : {test::TUnreadable::NoPermission, test::TUnreadable::OtherOwner}) {
      QTemporaryDir home;
      const TSettingsFolders folders = TestHomeFolders(home);
      const QString config = home.filePath(QStringLiteral("data/Quorvel_beta/config.ini"));
      {
        TfrmQuorvelMain window(folders);
        window.show();
        WaitWindowReady(window);
        window.Settings().ShowOptionsInitially = false;
      }
      QVERIFY(QFileInfo(config).size() > 1000);
      if (!test::MakeUnreadable(config, kind)) {
        qInfo("%s: another user's file needs root", test::UnreadableName(kind));
        continue;
      }
      const QByteArray before = test::ReadFile(config);
      TScriptedPrompter prompter;
      for (int i = 0; i < 10; ++i) prompter.Answer(mrOk);
      {
        const test::TReadAsUser asUser;
        TfrmQuorvelMain window(folders);
        window.show();
        WaitWindowReady(window);
        RunSettings(window, "acSettings", [](TfrmSettings &dialog) { dialog.accept(); });
      }
      QCOMPARE(test::ReadFile(config), before);
      QStringList told;
      for (const TPromptRequest &request : prompter.Requests()) told.append(request.Text);
      QVERIFY2(told.join(u'\n').contains(QStringLiteral("could not be read")), qPrintable(told.join(u'\n')));
      QVERIFY2(!told.isEmpty() && told.first().contains(config), qPrintable(told.join(u'\n')));
    }
  }
};

QUORVEL_TEST_MAIN(SettingsWindowTest)
#include "SettingsWindowTest.moc"
