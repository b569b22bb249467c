// The settings backup's commands built without the main window, over the layouts and searches they
// restore into.
#include "mainwindow/commands/ui/SettingsBackupCommands.h"

#include "../../support/ReadFile.h"
#include "../../support/UnreadableFile.h"
#include "../../support/WriteFile.h"
#include "common/interaction/Prompt.h"
#include "locations/LocationFavorites.h"
#include "mainwindow/commands/DockingLayouts.h"
#include "mainwindow/commands/SettingsBackup.h"
#include "mainwindow/commands/ui/FilterCommands.h"
#include "mainwindow/commands/ui/FlatModeCommands.h"
#include "mainwindow/commands/ui/LayoutCommands.h"
#include "mainwindow/commands/ui/SearchCommands.h"
#include "common/storage/IniFile.h"
#include "preferences/ConfigRestoreCheck.h"
#include "preferences/ui/BackupSettings.h"
#include "search/ImageSearchTemplates.h"
#include "settings/actions/ActionShortcuts.h"
#include "support/HostBench.h"
#include "support/ModalTesting.h"
#include "support/TestMain.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QStatusBar>
#include <QtTest>

#include <optional>

#include <zip.h>

namespace quorvel {

namespace {

// The hosts the backup restores into, over a bench of its own, and what the window is asked to do.
struct TBackupBench {
  TBackupBench() {
    Backup.StoreAndSaveSettings = [this] {
      ++Stored;
      Bench.Settings->Save();
    };
    Backup.ApplySettingsToUI = [this] { ++Applied; };
    Backup.FavoritesChanged = [this] { ++FavoritesShown; };
    Layouts.LoadSettings();
  }

  // The archive of another home's settings: a favourite folder in the settings file, the layout
  // "Wide", the location favourite "Harbour", the named search "Raw files" and the template Beach.
  QString MakeArchive() {
    test::TSettingsHome source;
    const std::unique_ptr<TSettings> settings = source.MakeSettings();
    settings->FavoriteFolders = QStringList{QStringLiteral("/kept/folder")};
    settings->LocationFavorites().AddPosition(QStringLiteral("Harbour"), 54.3, 10.1);
    settings->Save();
    TDockingLayouts layouts;
    layouts.AddOrReplaceLayout(QStringLiteral("Wide"), Window.saveState(kDockStateVersion), true);
    layouts.SaveLayouts(settings->DataFolder() + QStringLiteral("layouts.dat"));
    const QString zip = Bench.Home.Path(QStringLiteral("backups/backup.zip"));
    QDir().mkpath(QFileInfo(zip).absolutePath());
    if (!test::WriteFile(settings->SearchFileName(), "<searchitems><item><name>Raw files</name><condition>"
                                                      "(FILE_TYPE = Raw)</condition></item></searchitems>") ||
        !test::WriteFile(settings->DataFolder() + QStringLiteral("templates/Beach.xmp"),
                         "<x:xmpmeta xmlns:x='adobe:ns:meta/'/>"))
      return {};
    BackupToZip(settings->SettingsFile(), zip);
    return zip;
  }

  // Which of the archive's parts the settings and hosts hold.
  TRestoreChoice Held() {
    TRestoreChoice held;
    held.Configuration = Bench.Settings->FavoriteFolders.contains(QStringLiteral("/kept/folder"));
    held.Layouts = Layouts.Layouts().GetCount() == 1 && Window.findChild<QAction *>(QStringLiteral("acLayout0"));
    held.Favorites = Bench.Settings->LocationFavorites().IndexOfName(QStringLiteral("Harbour")) >= 0;
    held.Searches = Bench.Settings->ImageSearch().GetTemplateCount() == 1 &&
                    Bench.Context.Action(NamedSearchActionName(QStringLiteral("Filter"), QStringLiteral("Raw files")));
    held.Templates = QFileInfo::exists(Bench.Settings->DataFolder() + QStringLiteral("templates/Beach.xmp"));
    return held;
  }

  test::THostBench Bench;
  QMainWindow Window;
  QStatusBar StatusBar;
  QLabel FilesStatus;
  TFilterCommands Filter{Bench.Context};
  TFlatModeCommands FlatMode{Bench.Context, Filter, StatusBar, FilesStatus};
  TLayoutCommands Layouts{Bench.Context, Window, nullptr, {}};
  TSearchCommands Search{Bench.Context, Filter, FlatMode, Layouts};
  TSettingsBackupCommands Backup{Bench.Context, Layouts, Search};
  int Stored = 0;
  int Applied = 0;
  int FavoritesShown = 0;
};

// A backup as the program wrote it before it left the token out: another home's settings file as it
// stands, its token enciphered under a passphrase of its own.
QString OlderBackup(TBackupBench &bench, const QString &token) {
  test::TSettingsHome source;
  const std::unique_ptr<TSettings> settings = source.MakeSettings();
  settings->CredentialKey = QStringLiteral("their passphrase");
  settings->GeoNamesCommercialToken = token;
  settings->Save();
  const QString zip = bench.Bench.Home.Path(QStringLiteral("backups/older.zip"));
  int error = 0;
  zip_t *archive = zip_open(QFile::encodeName(zip).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  if (!archive) return {};
  zip_source_t *file = zip_source_file(archive, QFile::encodeName(settings->SettingsFile()).constData(), 0, -1);
  if (!file || zip_file_add(archive, "config.ini", file, 0) < 0 || zip_close(archive) != 0) {
    zip_discard(archive);
    return {};
  }
  return zip;
}

bool operator==(const TRestoreChoice &a, const TRestoreChoice &b) {
  return a.Configuration == b.Configuration && a.Layouts == b.Layouts && a.Favorites == b.Favorites &&
         a.Searches == b.Searches && a.Templates == b.Templates;
}

// Chooses the file in the next file dialog, or cancels it.
void WhenFileDialog(const QString &objectName, const QString &file, std::function<void()> then = {}) {
  WhenModal<QFileDialog>([objectName, file, then](QFileDialog &dialog) {
    QCOMPARE(dialog.objectName(), objectName);
    if (then) then();
    if (file.isEmpty()) {
      dialog.reject();
      return;
    }
    // Typed, as the list of the folder's files may not be read yet.
    auto *name = dialog.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    QVERIFY(name);
    name->setText(file);
    static_cast<QDialog &>(dialog).accept();
  });
}

}  // namespace

class SettingsBackupCommandsTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // The backup command stores the window's state and writes the settings with the layouts into the
  // chosen archive; an existing one is replaced after Yes, No asks for another name, Cancel writes
  // nothing. A file that cannot be written is reported.
  void theBackupWritesTheChosenArchive() {
    struct Case {
      const char *name;
      bool exists;
      std::optional<int> answer;  // none: not asked
      bool otherName;             // the dialog asks again and the other name is chosen
      bool dialogCancelled;
      bool written;
    };
    const Case cases[] = {
        {"a new archive", false, std::nullopt, false, false, true},
        {"replaced", true, mrYes, false, false, true},
        {"another name", true, mrNo, true, false, true},
        {"cancelled at the question", true, mrCancel, false, false, false},
        {"the dialog cancelled", false, std::nullopt, false, true, false},
    };
    for (const Case &c : cases) {
      TBackupBench bench;
      const QString folder = bench.Bench.Home.Path(QStringLiteral("backups"));
      const QString chosen = folder + QStringLiteral("/mine.zip");
      const QString other = folder + QStringLiteral("/other.zip");
      QVERIFY2(test::WriteFile(folder + QStringLiteral("/keep.txt"), {}), c.name);
      if (c.exists) QVERIFY2(test::WriteFile(chosen, "old"), c.name);
      TScriptedPrompter prompter;
      if (c.answer) prompter.Answer(*c.answer);
      WhenFileDialog(QStringLiteral("dlgSave"), c.dialogCancelled ? QString() : chosen, [&c, other] {
        if (c.otherName) WhenFileDialog(QStringLiteral("dlgSave"), other);
      });

      bench.Bench.Context.Action(QStringLiteral("acBackupSettings"))->trigger();
      QVERIFY2(prompter.Requests().size() == (c.answer ? 1 : 0), c.name);
      const QString written = c.otherName ? other : chosen;
      QVERIFY2(bench.Stored == (c.written ? 1 : 0), c.name);
      QVERIFY2(bench.Bench.Window.Errors.isEmpty(), c.name);
      if (!c.written) {
        QVERIFY2(test::ReadFile(chosen) == (c.exists ? "old" : QByteArray()), c.name);
        continue;
      }
      QVERIFY2(bench.Bench.Settings->BackupPath == folder, c.name);
      const QString extracted = ExtractBackup(written);
      QVERIFY2(ListExtractedFiles(extracted).contains(QStringLiteral("config.ini")), c.name);
      QVERIFY2(ListExtractedFiles(extracted).contains(QStringLiteral("layouts.dat")), c.name);
      QDir(extracted).removeRecursively();
      if (c.otherName) QVERIFY2(test::ReadFile(chosen) == "old", c.name);
    }

    // A folder the user may not write to.
    TBackupBench bench;
    const QString locked = bench.Bench.Home.Path(QStringLiteral("locked"));
    QVERIFY(QDir().mkpath(locked));
    QVERIFY(QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    WhenFileDialog(QStringLiteral("dlgSave"), locked + QStringLiteral("/mine.zip"));
    {
      const test::TReadAsUser asUser;
      bench.Bench.Context.Action(QStringLiteral("acBackupSettings"))->trigger();
    }
    QVERIFY(QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    QCOMPARE(bench.Bench.Window.Errors.size(), 1);
    QVERIFY(!QFileInfo::exists(locked + QStringLiteral("/mine.zip")));
  }

  // Each chosen part of an archive is taken and nothing else; the window shows the settings read
  // again, the map the favourites. The extracted files go in every case, and a refused archive is
  // reported and changes nothing.
  void aRestoreTakesTheChosenParts() {
    struct Case {
      const char *name;
      std::optional<TRestoreChoice> choice;
      bool applied;
      bool favoritesShown;
    };
    const auto only = [](bool TRestoreChoice::*part) {
      TRestoreChoice choice;
      choice.*part = true;
      return choice;
    };
    const Case cases[] = {
        {"the configuration", only(&TRestoreChoice::Configuration), true, true},
        {"the layouts", only(&TRestoreChoice::Layouts), false, false},
        {"the favourites", only(&TRestoreChoice::Favorites), false, true},
        {"the searches", only(&TRestoreChoice::Searches), false, false},
        {"the templates", only(&TRestoreChoice::Templates), false, false},
        {"every part", TRestoreChoice{true, true, true, true, true}, true, true},
        {"nothing chosen", std::nullopt, false, false},
    };
    for (const Case &c : cases) {
      TBackupBench bench;
      const QString zip = bench.MakeArchive();
      QVERIFY2(!zip.isEmpty(), c.name);
      QVERIFY2(bench.Held() == TRestoreChoice(), c.name);
      QString extracted;
      bench.Backup.RestoreSettingsBackup(zip, [&](const QString &folder) {
        extracted = folder;
        return c.choice;
      });
      QVERIFY2(bench.Held() == c.choice.value_or(TRestoreChoice()), c.name);
      QVERIFY2(bench.Applied == (c.applied ? 1 : 0), c.name);
      QVERIFY2(bench.FavoritesShown == (c.favoritesShown ? 1 : 0), c.name);
      QVERIFY2(!extracted.isEmpty() && !QFileInfo::exists(extracted), c.name);
      // The settings read again bring their own.
      if (!c.choice || !c.choice->Configuration)
        QVERIFY2(bench.Bench.Settings->BackupPath == QFileInfo(zip).absolutePath(), c.name);
      QVERIFY2(bench.Bench.Window.Errors.isEmpty(), c.name);
      // The restored searches are kept in this home's file.
      if (c.choice && c.choice->Searches)
        QVERIFY2(test::ReadFile(bench.Bench.Settings->SearchFileName()).contains("Raw files"), c.name);
    }

    TBackupBench bench;
    const QString bad = bench.Bench.Home.Path(QStringLiteral("bad.zip"));
    QVERIFY(test::WriteFile(bad, "not an archive"));
    bool asked = false;
    bench.Backup.RestoreSettingsBackup(bad, [&asked](const QString &) {
      asked = true;
      return std::optional<TRestoreChoice>(TRestoreChoice{true, true, true, true, true});
    });
    QVERIFY(!asked);
    QCOMPARE(bench.Bench.Window.Errors.size(), 1);
    QVERIFY(bench.Bench.Window.Errors[0].contains(QStringLiteral("bad.zip")));
    QVERIFY(bench.Bench.Settings->BackupPath != bench.Bench.Home.Root());
    QVERIFY(bench.Held() == TRestoreChoice());
  }

  // A backup gets shared: it holds no commercial token of the web service, and the command says so when
  // the settings hold one. The rest of the settings is in it.
  void theBackupLeavesTheTokenOut() {
    for (const QString &token : {QStringLiteral("my-token"), QString()}) {
      TBackupBench bench;
      TSettings &settings = *bench.Bench.Settings;
      settings.GeoNamesCommercialToken = token;
      settings.GeoNamesCommercialUser = QStringLiteral("me");
      settings.Save();
      // No keyring answers here: the file holds the token.
      QCOMPARE(test::ReadFile(settings.SettingsFile()).contains("CommercialToken="), !token.isEmpty());
      const QString zip = bench.Bench.Home.Path(QStringLiteral("backups/mine.zip"));
      QVERIFY(QDir().mkpath(QFileInfo(zip).absolutePath()));
      TScriptedPrompter prompter;
      if (!token.isEmpty()) prompter.Answer(mrOk);
      WhenFileDialog(QStringLiteral("dlgSave"), zip);
      bench.Bench.Context.Action(QStringLiteral("acBackupSettings"))->trigger();
      QVERIFY(bench.Bench.Window.Errors.isEmpty());
      QCOMPARE(prompter.Requests().size(), token.isEmpty() ? 0 : 1);
      if (!token.isEmpty()) {
        QCOMPARE(prompter.Requests()[0].Kind, mtInformation);
        QVERIFY(prompter.Requests()[0].Text.contains(QStringLiteral("no token")));
      }

      const QString extracted = ExtractBackup(zip);
      const QByteArray config = test::ReadFile(extracted + QStringLiteral("config.ini"));
      QDir(extracted).removeRecursively();
      QVERIFY(!config.contains("CommercialToken"));
      QVERIFY(config.contains("CommercialUser=me"));
      test::TSettingsHome elsewhere;
      const QString copy = elsewhere.Path(QStringLiteral("config.ini"));
      QVERIFY(test::WriteFile(copy, config));
      const std::unique_ptr<TSettings> read = elsewhere.MakeSettings();
      read->Load(copy);
      QCOMPARE(read->GeoNamesCommercialToken, QString());
      QCOMPARE(read->GeoNamesCommercialUser, QStringLiteral("me"));
    }
  }

  // A restore keeps the token in use, and the question about the restored values names no token then;
  // the token an older backup holds, enciphered under a passphrase of its own, comes back only where
  // none is in use.
  void aRestoreKeepsTheTokenInUse() {
    const struct {
      const char *name;
      QString current;
      QString backup;  // the token of an older backup; empty: a backup of today
      QString restored;
    } cases[] = {
        {"today's backup", QStringLiteral("my-token"), QString(), QStringLiteral("my-token")},
        {"today's backup, no token", QString(), QString(), QString()},
        {"an older backup", QStringLiteral("my-token"), QStringLiteral("their-token"), QStringLiteral("my-token")},
        {"an older backup, no token in use", QString(), QStringLiteral("their-token"), QStringLiteral("their-token")},
    };
    for (const auto &c : cases) {
      TBackupBench bench;
      TSettings &settings = *bench.Bench.Settings;
      settings.GeoNamesCommercialToken = c.current;
      settings.Save();
      QString zip = bench.MakeArchive();
      QVERIFY2(!zip.isEmpty(), c.name);
      if (!c.backup.isEmpty()) zip = OlderBackup(bench, c.backup);
      QStringList asked;
      bench.Backup.RestoreSettingsBackup(zip, [&](const QString &folder) {
        const TIniFile restored(folder + QStringLiteral("config.ini"));
        for (const TConfigRestoreChange &change : FindRiskyConfigChanges(TIniFile(settings.SettingsFile()), restored))
          asked << change.Section + u'/' + change.Key;
        TRestoreChoice choice;
        choice.Configuration = true;
        return std::optional<TRestoreChoice>(choice);
      });
      QVERIFY2(bench.Bench.Window.Errors.isEmpty(), c.name);
      QVERIFY2(bench.Held().Configuration == c.backup.isEmpty(), c.name);
      QVERIFY2(settings.GeoNamesCommercialToken == c.restored, c.name);
      QVERIFY2(test::ReadFile(settings.SettingsFile()).contains("CommercialToken=") == !c.restored.isEmpty(), c.name);
      if (!c.current.isEmpty())
        QVERIFY2(!asked.join(u' ').contains(QStringLiteral("Token")) && !asked.contains(QStringLiteral("Internet/CredentialKey")),
                 qPrintable(asked.join(u' ')));
    }
  }

  // The restore command: the archive from the open dialog, the parts from the restore dialog.
  void theRestoreCommandAsksForTheArchiveAndTheParts() {
    for (const bool cancelled : {false, true}) {
      TBackupBench bench;
      const QString zip = bench.MakeArchive();
      QVERIFY(!zip.isEmpty());
      bool chooserShown = false;
      WhenFileDialog(QStringLiteral("dlgOpen"), cancelled ? QString() : zip, [&chooserShown, cancelled] {
        if (cancelled) return;
        WhenModal<TfrmBackupSettings>([&chooserShown](TfrmBackupSettings &choose) {
          chooserShown = true;
          QVERIFY(choose.cbtnRestoreSearchConditions->isChecked());
          for (QCheckBox *box : choose.findChildren<QCheckBox *>())
            if (box != choose.cbtnRestoreSearchConditions && box->isChecked()) box->click();
          choose.accept();
        });
      });
      bench.Bench.Context.Action(QStringLiteral("acRestoreSettings"))->trigger();
      QCOMPARE(chooserShown, !cancelled);
      TRestoreChoice searches;
      searches.Searches = !cancelled;
      QVERIFY(bench.Held() == searches);
    }
  }
};

QUORVEL_TEST_MAIN(SettingsBackupCommandsTest)

}  // namespace quorvel
#include "SettingsBackupCommandsTest.moc"
