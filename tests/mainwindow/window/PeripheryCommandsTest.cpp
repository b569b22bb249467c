// The window's side of the settings' periphery built without the window: the show-once hints reset, the
// about box, the update check against a local update server and the donation page.
#include "mainwindow/window/ui/PeripheryCommands.h"

#include "../../support/LocalHttpServer.h"
#include "../../support/ModalTesting.h"
#include "../../support/UiWait.h"
#include "../../support/UnreadableFile.h"
#include "common/base/Version.h"
#include "common/interaction/Prompt.h"
#include "common/storage/IniFile.h"
#include "common/text/Translation.h"
#include "common/values/DateTimeValue.h"
#include "settings/ui/AboutNew.h"
#include "support/HostBench.h"
#include "support/TestMain.h"
#include "support/WriteFile.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QNetworkProxy>
#include <QTcpServer>
#include <QtTest>

#include <algorithm>

namespace quorvel {

namespace {

QByteArray OwnVersion(int releaseStep) {
  const TVersionNumbers v = GetAppVersionNumbers();
  return QStringLiteral("%1.%2.%3").arg(v.Major).arg(v.Minor).arg(v.Release + releaseStep).toUtf8();
}

}  // namespace

class PeripheryCommandsTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // Every hint shows again, and so does the about box at start; the user is told. A settings file that
  // cannot be written is reported instead.
  void theHintsShowAgainAfterTheirReset() {
    for (const bool writable : {true, false}) {
      test::THostBench bench;
      const QString file = bench.Settings->SettingsFile();
      const QString folder = QFileInfo(file).path();
      QVERIFY(test::WriteFile(file, "[Hints]\n5=0\n7=0\n"));
      bench.Settings->OptionsShowOnStartup = false;
      TPeripheryCommands commands(bench.Context);
      TScriptedPrompter prompter;
      if (writable) prompter.Answer(mrOk);
      {
        // The file's folder takes no new file, as the user running the test meets it, also as root.
        if (!writable) QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
        const test::TReadAsUser asUser;
        bench.Context.Action(QStringLiteral("acResetCoachingHints"))->trigger();
      }
      QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
      QVERIFY(bench.Settings->OptionsShowOnStartup);
      QCOMPARE(prompter.Requests().size(), writable ? 1 : 0);
      QCOMPARE(bench.Window.Errors.size(), writable ? 0 : 1);
      const TIniFile ini(file);
      QCOMPARE(ini.ReadBool(QStringLiteral("Hints"), QStringLiteral("5"), true), writable);
      if (!writable) continue;
      QCOMPARE(prompter.Requests().first().Kind, mtInformation);
      QVERIFY(ini.ReadBool(QStringLiteral("Hints"), QStringLiteral("7"), true));
    }
  }

  // Help > About shows the about box without the start option, which belongs to the box shown at start.
  void theAboutBoxFromTheMenuHasNoStartOption() {
    test::THostBench bench;
    TPeripheryCommands commands(bench.Context);
    TModalCatcher modals;
    bool startOption = true;
    modals.Look = [&startOption](QWidget &modal) {
      if (auto *about = qobject_cast<TfrmAboutNew *>(&modal)) startOption = about->cbtnShowSplashOnStartup->isVisible();
    };
    bench.Context.Action(QStringLiteral("acHelpAbout"))->trigger();
    QCOMPARE(modals.Shown, QStringList{QStringLiteral("quorvel::TfrmAboutNew")});
    QVERIFY(!startOption);
  }

  // The update dialog shows after a check the user asked for, and after one at start only when there is
  // something newer; when nothing is newer, a start's check offers the interface language's translation
  // where the server has one. A check at start is made once a day, and never without an update server. A
  // failed check is reported only to the user who asked, with the one thing that went wrong: no update
  // server, no connection, or the server's error.
  void theUpdateCheckShowsWhatTheServerHas() {
    enum TServer { kNone, kAnswers, kFails, kAway };
    struct Case {
      const char *name;
      bool manual;
      TServer server;
      int newer;          // the release step the server offers
      bool translation;   // the server offers the interface language
      bool checkedToday;
      const char *shown;  // the dialog's class; null: none
      bool result;
      const char *error;  // the failure's cause as the message says it; null: no message
    };
    const char *noServer = "No update server is configured.";
    const char *noConnection = "Perhaps your internet connection is not available.";
    const char *serverError = "The update server answered with an error: ";
    const Case cases[] = {
        {"asked, newer", true, kAnswers, 1, false, false, "quorvel::TfrmUpdateInfo", true, nullptr},
        {"asked, nothing newer", true, kAnswers, 0, false, false, "quorvel::TfrmUpdateInfo", true, nullptr},
        {"at start, newer", false, kAnswers, 1, false, false, "quorvel::TfrmUpdateInfo", true, nullptr},
        {"at start, nothing newer", false, kAnswers, 0, false, false, nullptr, false, nullptr},
        {"at start, a translation", false, kAnswers, 0, true, false, "quorvel::TfrmUpdatedLanguages", false, nullptr},
        {"at start, checked today", false, kAnswers, 1, false, true, nullptr, false, nullptr},
        {"asked, no server", true, kNone, 0, false, false, nullptr, false, noServer},
        {"at start, no server", false, kNone, 0, false, false, nullptr, false, nullptr},
        {"at start, no server, checked today", false, kNone, 0, true, true, nullptr, false, nullptr},
        {"asked, server error", true, kFails, 0, false, false, nullptr, false, serverError},
        {"at start, server error", false, kFails, 0, false, false, nullptr, false, nullptr},
        {"asked, no connection", true, kAway, 0, false, false, nullptr, false, noConnection},
        {"at start, no connection", false, kAway, 0, false, false, nullptr, false, nullptr},
    };
    for (const Case &c : cases) {
      test::TLocalHttpServer server;
      if (c.server == kFails)
        server.PathResponses["/update/version"] = "HTTP/1.1 500 Internal Server Error\r\nContent-Length: 0\r\n\r\n";
      else
        server.SetBody("/update/version", OwnVersion(c.newer));
      server.SetBody("/update/version_release_date", "01.02.2027");
      // The interface in a language without a catalogue, which the server offers.
      if (c.translation) {
        UseLanguage(QStringLiteral("fr"));
        server.SetBody("/update/languages/versions", "fr,French,9.9,01.01.2027\r\n");
      }
      QTcpServer closed;
      QVERIFY(closed.listen(QHostAddress::LocalHost, 0));
      const QByteArray away = QStringLiteral("http://127.0.0.1:%1").arg(closed.serverPort()).toUtf8();
      closed.close();
      if (c.server == kNone) qunsetenv("QUORVEL_UPDATE_URL");
      else qputenv("QUORVEL_UPDATE_URL", c.server == kAway ? away : server.Url().toUtf8());
      test::THostBench bench;
      TSettings &settings = *bench.Settings;
      if (c.checkedToday) settings.LastAutocheckForUpdate = ToDateTimeValue(QDateTime::currentDateTime());
      TPeripheryCommands commands(bench.Context);
      int captions = 0;
      commands.SetAllCaptions = [&captions] { ++captions; };
      TScriptedPrompter prompter;
      if (c.error) prompter.Answer(mrOk);
      TModalCatcher modals;

      bool result = false;
      if (c.manual) bench.Context.Action(QStringLiteral("acCheckForUpdate"))->trigger();
      else result = commands.CheckForUpdates(false, true);
      qunsetenv("QUORVEL_UPDATE_URL");
      UseLanguage(QString());
      QVERIFY2(modals.Shown == (c.shown ? QStringList{QString::fromLatin1(c.shown)} : QStringList()),
               qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(c.name), modals.Shown.join(u' '))));
      if (!c.manual) QVERIFY2(result == c.result, c.name);
      QVERIFY2(captions == (c.shown ? 1 : 0), c.name);
      QVERIFY2(prompter.Requests().size() == (c.error ? 1 : 0), c.name);
      if (c.error) {
        const QString text = prompter.Requests().first().Text;
        QVERIFY2(text.startsWith(QLatin1String("The check for an update failed.\n")), qPrintable(text));
        for (const char *cause : {noServer, noConnection, serverError})
          QVERIFY2(text.contains(QLatin1String(cause)) == (cause == c.error), qPrintable(text));
      }
      const bool asked = std::count(server.Requests.begin(), server.Requests.end(), QByteArray("/update/version")) > 0;
      QVERIFY2(asked == (c.server != kNone && c.server != kAway && !c.checkedToday), c.name);
    }
  }

  // The check goes through the proxy of the settings, which every web request of the program takes from
  // then on.
  void theUpdateCheckGoesThroughTheSettingsProxy() {
    test::TLocalHttpServer proxy;
    proxy.AnyBody = QByteArray();
    proxy.SetBody("http://updates.invalid/update/version", OwnVersion(1));
    qputenv("QUORVEL_UPDATE_URL", "http://updates.invalid");
    test::THostBench bench;
    bench.Settings->ProxyFromIE = false;
    bench.Settings->ProxyServer = QStringLiteral("127.0.0.1");
    bench.Settings->ProxyPort = proxy.Port();
    TPeripheryCommands commands(bench.Context);
    TModalCatcher modals;
    const bool shown = commands.CheckForUpdates(false, true);
    qunsetenv("QUORVEL_UPDATE_URL");
    const QNetworkProxy applied = QNetworkProxy::applicationProxy();
    QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
    QVERIFY(shown);
    QCOMPARE(modals.Shown, QStringList{QStringLiteral("quorvel::TfrmUpdateInfo")});
    QCOMPARE(applied.hostName(), QStringLiteral("127.0.0.1"));
    QCOMPARE(applied.port(), proxy.Port());
    QVERIFY(proxy.Requests.contains("http://updates.invalid/update/version"));
  }

  // The donation page of the site in the settings opens in the desktop's browser; a site that is no web
  // address opens nothing and says so; without a site the command is hidden.
  void theDonationPageOpensInTheBrowser() {
    test::THostBench bench;
    const QString bin = bench.Home.Path(QStringLiteral("bin"));
    const QString opened = bench.Home.Path(QStringLiteral("opened"));
    QVERIFY(QDir().mkpath(bin));
    QVERIFY(test::WriteExecutable(bin + QStringLiteral("/xdg-open"),
                                  "#!/bin/sh\nprintf '%s' \"$1\" > \"" + opened.toUtf8() + "\"\n"));
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", bin.toUtf8() + ':' + path);
    TPeripheryCommands commands(bench.Context);
    TScriptedPrompter prompter;
    // Without a site the command is not offered.
    QAction *donation = bench.Context.Action(QStringLiteral("acHelpDonation"));
    bench.Settings->DonationSite.clear();
    commands.ApplySettings();
    QVERIFY(!donation->isVisible());

    bench.Settings->DonationSite = QStringLiteral("http://127.0.0.1:8123/site/");
    commands.ApplySettings();
    QVERIFY(donation->isVisible());
    bench.Context.Action(QStringLiteral("acHelpDonation"))->trigger();
    QFile page(opened);
    QTRY_VERIFY_WITH_TIMEOUT(page.exists() && page.size() > 0, test::kUiWaitMs);
    QVERIFY(page.open(QIODevice::ReadOnly));
    QVERIFY2(page.readAll().startsWith("http://127.0.0.1:8123/site/"), "the site's page");
    QVERIFY(prompter.Requests().isEmpty());

    bench.Settings->DonationSite = QStringLiteral("file:///etc");
    prompter.Answer(mrOk);
    bench.Context.Action(QStringLiteral("acHelpDonation"))->trigger();
    qputenv("PATH", path);
    QCOMPARE(prompter.Requests().size(), 1);
    QCOMPARE(prompter.Requests().first().Kind, mtError);
    QVERIFY(prompter.Requests().first().Text.contains(QLatin1String("file:///etc/")));
  }
};

QUORVEL_TEST_MAIN(PeripheryCommandsTest)

}  // namespace quorvel
#include "PeripheryCommandsTest.moc"
