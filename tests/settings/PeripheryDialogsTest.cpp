/*
 * Drives the hint window, the about box and the two update dialogs as real widgets, reading their
 * labels and pressing their buttons. The slots share one settings object and one local HTTP
 * server, whose address initTestCase puts into the environment before a dialog needs it. A slot
 * first sets the server's answers and then builds the dialog, because the result can be read right
 * after construction. What a slot leaves in the settings or the server is still there for the
 * slots after it, so their order matters.
 */
#include "common/base/Version.h"
#include "common/interaction/Prompt.h"
#include "common/ui/ProgramIcon.h"
#include "settings/Settings.h"
#include "settings/hints/ui/QelTipOfTheDay.h"
#include "settings/translations/ui/UpdatedLanguages.h"
#include "settings/ui/AboutNew.h"
#include "settings/updates/ui/UpdateInfo.h"

#include "../support/LocalHttpServer.h"
#include "../support/UiWait.h"
#include "../support/WidgetPictures.h"
#include "support/TestMain.h"
#include "support/ReadFile.h"
#include "support/SettingsHome.h"

#include <QCheckBox>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <zip.h>

using namespace quorvel;

namespace {

// Counts from the running program's own version, so the tests hold for any build: with version
// 2.3.4, step 0 gives "2.3.4" and step 1 gives "2.3.5", one release newer.
QString OwnVersion(int releaseStep) {
  const TVersionNumbers v = GetAppVersionNumbers();
  return QStringLiteral("%1.%2.%3").arg(v.Major).arg(v.Minor).arg(v.Release + releaseStep);
}

QByteArray ZipWithInfo(const QString &file, const QByteArray &info) {
  int error = 0;
  zip_t *zip = zip_open(QFile::encodeName(file).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  // The last argument 0 leaves the buffer with the caller. libzip does not copy it, so info has to
  // live until zip_close has read it.
  zip_file_add(zip, "info.txt", zip_source_buffer(zip, info.constData(), static_cast<zip_uint64_t>(info.size()), 0),
               ZIP_FL_ENC_UTF_8);
  // libzip writes the archive when it is closed; reading the file any earlier would find no
  // finished package.
  zip_close(zip);
  return test::ReadFile(file);
}

}  // namespace

class PeripheryDialogsTest : public QObject {
  Q_OBJECT

  const test::TSettingsHome FHome{{.Documents = QStringLiteral("Documents"), .AppData = QStringLiteral("data")}};
  // Declared after FHome, so the settings are destroyed before the home they were made from.
  std::unique_ptr<TSettings> FSettings;
  test::TLocalHttpServer FServer;

 private Q_SLOTS:
  void initTestCase() {
    FSettings = FHome.MakeSettings();
    // The variable holds for the whole process, and the server is a member, so the address stays
    // good through all slots.
    qputenv("QUORVEL_UPDATE_URL", FServer.Url().toUtf8());
  }

  void hintWindowAnswersByItsButtonOnly() {
    const THintWindowTexts texts{QStringLiteral("Hint"), QStringLiteral("Please Note..."),
                                 QStringLiteral("Show again next time"), QStringLiteral("Close")};
    TfrmQelTipOfTheDay window(nullptr, texts,
                              QStringLiteral("Track files can be edited by deleting not needed points and can be "
                                             "saved then as a new GPX file."),
                              true);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window, test::kUiWaitMs));
    SaveWidgetPicture(&window, QStringLiteral("hint_window"));
    QCOMPARE(window.windowTitle(), QStringLiteral("Quorvel - Hint"));
    QVERIFY(window.cbtnShowOnStartup->isChecked());
    window.cbtnShowOnStartup->setChecked(false);
    // Escape counts as an answer by the button, while close() on the second window does not.
    QTest::keyClick(&window, Qt::Key_Escape);
    QVERIFY(window.ClosedByButton());
    TfrmQelTipOfTheDay closed(nullptr, texts, QStringLiteral("text"), true);
    closed.show();
    closed.close();
    QVERIFY(!closed.ClosedByButton());
  }

  void aboutBoxStoresTheStartOption() {
    FSettings->OptionsShowOnStartup = true;
    TfrmAboutNew about(nullptr, *FSettings);
    about.SetShowOnStartupVisible(true);
    about.show();
    QVERIFY(QTest::qWaitForWindowExposed(&about, test::kUiWaitMs));
    SaveWidgetPicture(&about, QStringLiteral("about_box"));
    QCOMPARE(about.windowTitle(), QStringLiteral("About Quorvel"));
    QVERIFY(about.lblVersion->text().endsWith(QStringLiteral(" BETA")));
    QVERIFY(about.lblUsedSoftware->text().contains(QStringLiteral("GPSBabel")));
    // The program ships no translation and has no tester: the box thanks no one for either.
    QVERIFY(about.lblCredits->isVisible());
    // isVisible() is true only when the window itself is shown, so a check before show() would
    // pass for a label that the box does display.
    QVERIFY(!about.lblTesterCredit->isVisible());
    QVERIFY(!about.lblTranslations->isVisible());
    for (const QLabel *label : about.findChildren<QLabel *>()) {
      // A hidden label may keep such words in its text; just what the user can see counts here.
      if (!label->isVisible()) continue;
      QVERIFY2(!label->text().contains(QLatin1String("testing")), qPrintable(label->text()));
      QVERIFY2(!label->text().contains(QLatin1String("translation")), qPrintable(label->text()));
    }
    // The last character of DataFolder() is left out of the comparison, so the caption needs to
    // hold the path only up to there.
    QVERIFY(about.mnubtnConfigFolder->text().contains(FSettings->DataFolder().chopped(1)));
    {
      // The offscreen platform has no program for folders: the box says which one did not open.
      TScriptedPrompter prompter;
      // The answer is queued before the trigger, because the message is asked and answered within
      // that call.
      prompter.Answer(mrOk);
      about.mnubtnConfigFolder->trigger();
      QCOMPARE(prompter.Requests().size(), 1);
      QCOMPARE(prompter.Requests().first().Kind, mtError);
      QVERIFY2(prompter.Requests().first().Text.contains(FSettings->DataFolder().chopped(1)),
               qPrintable(prompter.Requests().first().Text));
    }
    // The click alone changes the setting; the box is still open when it is read.
    about.cbtnShowSplashOnStartup->click();
    QVERIFY(!FSettings->OptionsShowOnStartup);
    // Without the check box the folder button takes its place.
    const int boxLeft = about.cbtnShowSplashOnStartup->x();
    about.SetShowOnStartupVisible(false);
    QVERIFY(!about.cbtnShowSplashOnStartup->isVisible());
    // Hiding the check box moves the button only when the layout is next worked out in the event
    // loop, so the position is polled rather than read once.
    QTRY_COMPARE_WITH_TIMEOUT(about.btnConfigFolders->x(), boxLeft, test::kUiWaitMs);
  }

  // The box offers the donation page of the settings' site, the Help menu's, and nothing without a site.
  void aboutBoxOffersTheDonationPageOnlyWithASite() {
    for (const QString &site : {QString(), QStringLiteral("http://127.0.0.1:8123/site")}) {
      FSettings->DonationSite = site;
      TfrmAboutNew about(nullptr, *FSettings);
      about.show();
      QVERIFY(QTest::qWaitForWindowExposed(&about, test::kUiWaitMs));
      // Label and picture appear or stay away together. For the second site the picture's text has
      // to hold the site followed by "/en/donation-en/".
      QCOMPARE(about.lblDonation->isVisible(), !site.isEmpty());
      QCOMPARE(about.imgDonation->isVisible(), !site.isEmpty());
      if (!site.isEmpty()) QVERIFY2(about.imgDonation->text().contains(site + QStringLiteral("/en/donation-en/")), qPrintable(about.imgDonation->text()));
    }
  }

  // The box shows the program's own icon, and credits each package of the map page as map/package.json
  // names it, with the licence the lock file gives.
  void aboutBoxShowsTheProgramsIconAndTheMapPagesPackages() {
    const QJsonObject packages =
        QJsonDocument::fromJson(test::ReadFile(QStringLiteral(QUORVEL_SOURCE_DIR "/map/package.json")))
            .object()
            .value(QStringLiteral("dependencies"))
            .toObject();
    const QJsonObject locked =
        QJsonDocument::fromJson(test::ReadFile(QStringLiteral(QUORVEL_SOURCE_DIR "/map/package-lock.json")))
            .object()
            .value(QStringLiteral("packages"))
            .toObject();
    // A file that cannot be read or parsed ends up as an empty object, and the loop below would
    // then pass without checking a single package.
    QVERIFY(packages.contains(QStringLiteral("leaflet")));
    // These settings name the build's binary folder as the program folder, which FHome does not;
    // the expected icon is loaded from the same folder at the end.
    const test::TSettingsHome home({.Program = QStringLiteral(QUORVEL_BIN_DIR)});
    const std::unique_ptr<TSettings> settings = home.MakeSettings();
    TfrmAboutNew about(nullptr, *settings);
    about.show();
    QVERIFY(QTest::qWaitForWindowExposed(&about, test::kUiWaitMs));
    SaveWidgetPicture(&about, QStringLiteral("about_box"));

    const QString used = about.lblUsedSoftware->text();
    for (auto package = packages.begin(); package != packages.end(); ++package) {
      // The lock file lists a package by its path, so "leaflet" is found under
      // "node_modules/leaflet".
      const QJsonObject lock = locked.value(QStringLiteral("node_modules/") + package.key()).toObject();
      QString licence = lock.value(QStringLiteral("license")).toString();
      QVERIFY2(!licence.isEmpty(), qPrintable(package.key()));
      // A compound licence stands in parentheses of its own, and the credit adds a pair. Of "(A OR
      // B)", 8 characters long, mid(1, 6) keeps "A OR B", so the credit reads "(A OR B)" and not
      // "((A OR B))".
      if (licence.startsWith(u'(') && licence.endsWith(u')')) licence = licence.mid(1, licence.size() - 2);
      // The closing tag ties the licence to the link whose text ends with the package's key.
      const QString credit = package.key() + QStringLiteral("</a> (") + licence + u')';
      QVERIFY2(used.contains(credit), qPrintable(credit + QStringLiteral(" in ") + used));
    }

    const QLabel *icon = about.findChild<QLabel *>(QStringLiteral("imgQuorvel"));
    QVERIFY(icon);
    // Two QImages of different formats are unequal even when they show the same picture, hence the
    // conversion before the comparison.
    const QImage picture = icon->pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
    QVERIFY(picture.width() >= 96);
    QCOMPARE(picture, ProgramIconImage(QStringLiteral(QUORVEL_BIN_DIR), picture.width()));
  }

  void updateInfoSaysWhatTheServerHas() {
    FServer.SetBody("/update/version", OwnVersion(1).toUtf8());
    FServer.SetBody("/update/version_release_date", "01.02.2027");
    // The check is finished when the constructor returns, so Failed() and Newer() can be asked
    // before the window is shown.
    TfrmUpdateInfo newer(nullptr, false, *FSettings);
    QVERIFY(!newer.Failed());
    QVERIFY(newer.Newer());
    newer.show();
    QVERIFY(QTest::qWaitForWindowExposed(&newer, test::kUiWaitMs));
    SaveWidgetPicture(&newer, QStringLiteral("update_info_newer"));
    QCOMPARE(newer.Label1->text(), QStringLiteral("A new version of Quorvel is available"));
    QVERIFY(newer.Label4->isVisible() && newer.Label4->text().contains(OwnVersion(1)));
    QVERIFY(FSettings->LastAutocheckForUpdate > 0);

    FServer.SetBody("/update/version", OwnVersion(0).toUtf8());
    // With no newer release the check goes on to the beta, so the shared server must hold no beta
    // version here.
    FServer.Responses.erase("/update/version_beta");
    TfrmUpdateInfo none(nullptr, false, *FSettings);
    QVERIFY(!none.Newer());
    none.show();
    QVERIFY(QTest::qWaitForWindowExposed(&none, test::kUiWaitMs));
    SaveWidgetPicture(&none, QStringLiteral("update_info_none"));
    QCOMPARE(none.Label1->text(), QStringLiteral("There's no new version available."));
    QVERIFY(!none.Label4->isVisible());
    QVERIFY(!none.lblLink->isVisible());

    // Nothing newer released, a newer beta: the link offers its source archive.
    FServer.SetBody("/update/version_beta", OwnVersion(2).toUtf8());
    FServer.SetBody("/update/version_beta_release_date", "03.04.2027");
    TfrmUpdateInfo beta(nullptr, false, *FSettings);
    QVERIFY(beta.Newer() && beta.Check().IsBeta);
    beta.show();
    QVERIFY(QTest::qWaitForWindowExposed(&beta, test::kUiWaitMs));
    SaveWidgetPicture(&beta, QStringLiteral("update_info_beta"));
    QCOMPARE(beta.Label1->text(), QStringLiteral("A new BETA version of Quorvel is available"));
    // The link is made from the server's address at run time, since the local server's port is not
    // known beforehand.
    QCOMPARE(beta.lblLink->text(), QStringLiteral("<a href=\"%1/update/quorvel_beta.tar.gz\">quorvel_beta.tar.gz</a>")
                                       .arg(FServer.Url()));
  }

  // The update dialog's translations button says why no translation is offered: a list the server
  // failed to give is no "nothing new".
  void theTranslationsButtonSaysWhyNothingIsOffered() {
    // A good answer about the program itself keeps Failed() false, so the one message counted
    // below is the button's.
    FServer.SetBody("/update/version", OwnVersion(0).toUtf8());
    FServer.SetBody("/update/version_release_date", "01.02.2027");
    struct Case {
      QByteArray answer;
      const char *said;
    };
    // The replies are whole HTTP responses with their status line: an empty list sent with success
    // means nothing new, while status 500 means that the list is unknown.
    const Case cases[] = {
        {test::TLocalHttpServer::Ok("", "text/plain"), "There are no new or updated languages available at the moment."},
        {"HTTP/1.1 500 Internal Server Error\r\nContent-Length: 0\r\n\r\n",
         "The check for an update failed.\nThe update server answered with an error: "},
    };
    for (const Case &c : cases) {
      FServer.PathResponses["/update/languages/versions"] = c.answer;
      TfrmUpdateInfo info(nullptr, false, *FSettings);
      QVERIFY(!info.Failed());
      TScriptedPrompter prompter;
      prompter.Answer(mrOk);
      info.btnCheckForNewOrUpdatedLanguages->click();
      QCOMPARE(prompter.Requests().size(), 1);
      // Just the beginning is compared, because the server's own error text follows it in the
      // second case.
      QVERIFY2(prompter.Requests().first().Text.startsWith(QLatin1String(c.said)),
               qPrintable(prompter.Requests().first().Text));
    }
    // The next slot sets its own list for this path on the same server.
    FServer.PathResponses.erase("/update/languages/versions");
  }

  void updatedLanguagesInstallsTheSelection() {
    QTemporaryDir work;
    FServer.SetBody("/update/languages/versions", "de,German,1.1,05.06.2026\r\nfr,French,1.0,01.01.2026\r\n");
    // Two languages are offered but a package exists for "de" alone, so the installation of "fr"
    // is bound to fail.
    FServer.SetBody("/update/languages/de.zip", ZipWithInfo(work.filePath("de.zip"), "Deutsch\n1.1\n"));
    TfrmUpdatedLanguages languages(nullptr, *FSettings);
    QVERIFY(!languages.Failed());
    QCOMPARE(languages.Count(), 2);
    languages.show();
    QVERIFY(QTest::qWaitForWindowExposed(&languages, test::kUiWaitMs));
    SaveWidgetPicture(&languages, QStringLiteral("updated_languages"));
    QCOMPARE(languages.TntListBox1->item(0)->text(), QStringLiteral("German"));
    // The button follows the selection: nothing selected disables it, and the two selected rows
    // enable it again.
    languages.TntListBox1->clearSelection();
    QVERIFY(!languages.btnInstall->isEnabled());
    languages.TntListBox1->item(0)->setSelected(true);
    languages.TntListBox1->item(1)->setSelected(true);
    QVERIFY(languages.btnInstall->isEnabled());
    // InstallSelected returns the codes that could not be installed. The list is empty afterwards
    // even though "fr" failed.
    QCOMPARE(languages.InstallSelected(), QStringList{QStringLiteral("fr")});
    QCOMPARE(languages.TntListBox1->count(), 0);
    // The settings' own language list knows the new language without being loaded again by the
    // test.
    QVERIFY(FSettings->Languages().IndexOfCode(QStringLiteral("de")) >= 0);
  }
};

// The class with Q_OBJECT is declared in a .cpp file, so moc's output has to be included here,
// below the declaration.
QUORVEL_TEST_MAIN(PeripheryDialogsTest)
#include "PeripheryDialogsTest.moc"
