/*
 * Checks that the main window connects favourites and place search to the panels, the settings and
 * the web services. HTTP servers inside the test process stand in for the services: a test sets
 * the reply for a path, acts on a panel or dialog, then looks at the recorded requests, the
 * dialogs shown and the stored history. The setup writes the server's address into the settings
 * file that later windows read. Most windows share one home folder and one server, so settings and
 * recorded requests carry over from test to test; the test of the commercial account has its own
 * of both.
 */
#include "../../support/LocalHttpServer.h"
#include "../../support/ModalTesting.h"
#include "../../support/WidgetPictures.h"
#include "../../support/WindowTesting.h"
#include "common/files/Logger.h"
#include "common/storage/IniFile.h"
#include "common/interaction/Prompt.h"
#include "common/ui/MessageDialogs.h"
#include "locations/LocationFavorites.h"
#include "locations/ui/LocationFavoritesDialog.h"
#include "locations/ui/XmlParseError.h"
#include "mainwindow/window/ui/MainWindow.h"
#include "preferences/ui/InternetPage.h"
#include "preferences/ui/SettingsDialog.h"
#include "settings/internet/Credentials.h"
#include "map/ui/MapEditPanel.h"
#include "settings/Settings.h"
#include "tracks/ui/TracksPanel.h"
#include "mainwindow/map/ui/MapWindowHost.h"
#include "support/ReadFile.h"
#include "support/TestMain.h"
#include "support/WriteFile.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

using namespace quorvel;
using test::TLocalHttpServer;

// The window's favourites and place search: the map panel's search box, the favourites command and a
// waypoint of the tracks panel that becomes a favourite.
class LocationsWindowTest : public QObject {
  Q_OBJECT

  QTemporaryDir FHome;
  // One test replaces it for a while with real message boxes and puts it back, so it has to live
  // as long as the test object.
  TScriptedPrompter FPrompter;
  // Keeps its recorded requests between tests, so a test that counts them clears the list first.
  TLocalHttpServer FServer;

  // Windows opened with these folders share one settings file, so what one stores the next one
  // finds.
  TSettingsFolders Folders() const { return TestHomeFolders(FHome); }

 private Q_SLOTS:
  void initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
    QString config;
    {
      // This window serves to learn the settings file's path. Its scope ends before the file is
      // edited, so nothing it may store on closing can overwrite the address written below.
      TfrmQuorvelMain window(Folders());
      config = window.Settings().SettingsFile();
    }
    TIniFile ini(config);
    ini.WriteString(QStringLiteral("Map"), QStringLiteral("NominatimWebserviceUrl"), FServer.Url(QStringLiteral("/")).toUtf8());
    // Writes the changed value to the file, which the windows of the following tests then load.
    ini.UpdateFile();
  }

  void favouritesAndPlaceSearchReachTheLocations() {
    TfrmQuorvelMain window(Folders());
    window.show();
    WaitWindowReady(window);
    TMapEditPanel &panel = window.MapHost()->EditPanel();
    auto *tracks = window.findChild<TTracksPanel *>();
    // The member is a callable that the window has to fill in; the check keeps the later call from
    // running an empty one.
    QVERIFY(tracks && tracks->AddWaypointToFavorites);

    // A waypoint becomes a favourite with its name, position and height.
    TGpsTrackItem hut(nullptr, 0, 48.2, 11.2);
    hut.Name = QStringLiteral("Hut");
    hut.Elevation = 1210;
    // Takes any modal widget and casts inside, so that a dialog of the wrong type is reported by
    // the check.
    WhenModal<QWidget>([](QWidget &modal) {
      auto *dialog = qobject_cast<TfrmLocationFavorites *>(&modal);
      QVERIFY(dialog);
      QCOMPARE(dialog->edName->text(), QStringLiteral("Hut"));
      QCOMPARE(dialog->edAltitude->text(), QStringLiteral("1210.0"));
      dialog->btnOk->click();
    });
    // Returns after the dialog has been closed by the handler above, so the stored favourite can
    // be checked at once.
    tracks->AddWaypointToFavorites(hut);
    const TLocationFavorites &stored = window.Settings().LocationFavorites();
    QCOMPARE(stored.GetCount(), 1);
    QCOMPARE(stored.GetItem(0)->Latitude, 48.2);
    // The map panel's favourites box has followed the new favourite without the window being
    // reopened.
    QCOMPARE(panel.coMapFavorites()->count(), 1);

    // The favourites command shows the whole list.
    bool listed = false;
    WhenModal<QWidget>([&listed](QWidget &modal) {
      auto *dialog = qobject_cast<TfrmLocationFavorites *>(&modal);
      QVERIFY(dialog);
      // Both conditions go into one flag that starts as false, so the check after the trigger also
      // fails if no dialog came up.
      listed = dialog->Edit().Mode() == TLocationFavoritesEdit::List && dialog->Edit().Working().GetCount() == 1;
      dialog->reject();
    });
    panel.Command(QStringLiteral("acLocationFavorites"))->trigger();
    QVERIFY(listed);

    // The search box asks the configured place service.
    FServer.PathResponses["/search"] = TLocalHttpServer::Ok(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<searchresults><place place_id=\"1\" osm_id=\"7\" "
        "display_name=\"Hut\" lat=\"48.2\" lon=\"11.2\" geojson=\"{&quot;type&quot;:&quot;Point&quot;}\"/>"
        "</searchresults>");
    panel.edMapSearch()->setEditText(QStringLiteral("hut"));
    panel.btnMapSearch()->click();
    // Taking the element with value(0) gives an empty array when nothing was requested, so the
    // check fails cleanly instead of reading past the end.
    QVERIFY(FServer.Requests.value(0).startsWith("/search?"));
    QCOMPARE(window.Settings().MapSearchHistory.value(0), QStringLiteral("hut"));
  }

  // Enter typed into the search box, as the user does: the box itself has the focus, not its line
  // edit, and the place service is asked as by the button.
  void enterInTheSearchBoxSearches() {
    TfrmQuorvelMain window(Folders());
    window.show();
    WaitWindowReady(window);
    TMapEditPanel &panel = window.MapHost()->EditPanel();
    // The server still holds the requests of earlier tests; emptied here, the size of 1 checked
    // below means that Return caused exactly one search.
    FServer.Requests.clear();
    FServer.PathResponses["/search"] = TLocalHttpServer::Ok(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<searchresults><place place_id=\"2\" osm_id=\"8\" "
        "display_name=\"Wiesbaden\" lat=\"50.08\" lon=\"8.24\" geojson=\"{&quot;type&quot;:&quot;Point&quot;}\"/>"
        "</searchresults>");
    QTest::mouseClick(panel.edMapSearch()->lineEdit(), Qt::LeftButton);
    // The keys go to whatever widget really has the focus after the click, not to one the test
    // picks, so a wrong focus shows up as missing text.
    QWidget *focus = QApplication::focusWidget();
    QVERIFY(focus);
    QTest::keyClicks(focus, QStringLiteral("Wiesbaden"));
    QCOMPARE(panel.edMapSearch()->currentText(), QStringLiteral("Wiesbaden"));
    QTest::keyClick(focus, Qt::Key_Return);
    QCOMPARE(FServer.Requests.size(), 1);
    QVERIFY(FServer.Requests[0].startsWith("/search?"));
    QVERIFY(FServer.Requests[0].contains("Wiesbaden"));
    QCOMPARE(window.Settings().MapSearchHistory.value(0), QStringLiteral("Wiesbaden"));
  }

  // The commercial service's token, stored enciphered, goes with every request the window makes for the
  // favourites' "Get from Web" (place, heights, time zone): from the start, and as the settings dialog
  // changed it. The log names the requests with the account masked.
  void theCommercialServiceGetsTheStoredToken() {
    QTemporaryDir home;
    TLocalHttpServer commercial;
    commercial.PathResponses["/findNearbyPlaceName"] = TLocalHttpServer::Ok(
        "<geonames><geoname><name>Sachsenhausen</name><countryCode>DE</countryCode>"
        "<countryName>Germany</countryName></geoname></geonames>");
    commercial.PathResponses["/findNearbyPostalCodes"] = TLocalHttpServer::Ok(
        "<geonames><code><countryCode>DE</countryCode><name>Frankfurt</name><adminName1>Hessen</adminName1>"
        "<distance>0.5</distance></code></geonames>");
    commercial.PathResponses["/srtm3"] = TLocalHttpServer::Ok("104", "text/plain");
    commercial.PathResponses["/timezone"] =
        TLocalHttpServer::Ok("<geonames><timezone><timezoneId>Europe/Berlin</timezoneId></timezone></geonames>");
    const QString config = home.filePath(QStringLiteral("data/Quorvel_beta/config.ini"));
    // The settings are written before the window exists, so the account is in place from its first
    // start. The token goes in through CipherValue with the default key, since the plain text is
    // not the stored form.
    QVERIFY(test::WriteFile(config, "[Misc]\nLastStartVersion=Quorvel 0.0.9 beta\n[GeoNames]\nUseCommercial=1\n"
                                    "CommercialUser=bob\nCommercialUrl=" + commercial.Url(QStringLiteral("/")).toUtf8() +
                                    "\nCommercialToken=" +
                                    CipherValue(QStringLiteral("s3cr3t"), true, QString::fromLatin1(kDefaultCredentialKey))
                                        .toUtf8() +
                                    "\n"));
    TQelLogger log(home.filePath(QStringLiteral("quorvel.log")));
    // Every category is sent to the file, so a request logged under any of them is covered by the
    // check for leaked account data.
    for (int category = 0; category < TQelLogger::kCategoryCount; ++category) log.SetEnabled(category, loFile, true);
    log.SetActive(true);
    GLogger = &log;
    // The log is a local object behind a global pointer. Destruction runs backwards: first the
    // window, which may still log, then this guard, which resets the pointer, and last the log
    // itself.
    const auto logGone = qScopeGuard([] { GLogger = nullptr; });

    TfrmQuorvelMain window(TestHomeFolders(home));
    window.show();
    WaitWindowReady(window);
    window.Settings().ShowOptionsInitially = false;
    auto *tracks = window.findChild<TTracksPanel *>();
    QVERIFY(tracks && tracks->AddWaypointToFavorites);
    // A waypoint of its own each time: the places of a position are asked once.
    const auto getFromWeb = [&](double latitude) {
      // Emptied for each call, so that the list returned holds the requests of this one lookup.
      commercial.Requests.clear();
      TGpsTrackItem point(nullptr, 0, latitude, 8.6821);
      point.Name = QStringLiteral("Point");
      WhenModal<QWidget>([](QWidget &modal) {
        auto *dialog = qobject_cast<TfrmLocationFavorites *>(&modal);
        QVERIFY(dialog);
        dialog->btnGetLocationInfo->click();
        // Frankfurt is the name in the postal code reply; the nearby place reply says
        // Sachsenhausen. The check thus shows which of the two fills the city, and that the
        // replies are in when the click returns.
        QCOMPARE(dialog->edCity->currentText(), QStringLiteral("Frankfurt"));
        dialog->reject();
      });
      tracks->AddWaypointToFavorites(point);
      // The lambda returns by value, so the caller keeps its own copy and the clearing at the next
      // call does not touch it.
      return commercial.Requests;
    };
    const auto allCarry = [](const QList<QByteArray> &requests, const QByteArray &account) {
      for (const QByteArray &request : requests)
        if (!request.endsWith(account)) return false;
      // Four answers are prepared: place name, postal codes, height and time zone. Asking for at
      // least 4 requests also makes an empty list fail, which the loop alone would let pass.
      return requests.size() >= 4;
    };
    const QList<QByteArray> atStart = getFromWeb(50.1019);
    QVERIFY2(allCarry(atStart, "&username=bob&token=s3cr3t"), atStart.join(' ').constData());

    bool changed = false;
    // The settings dialog blocks the trigger below until it is closed, so the work is queued first
    // and runs in the dialog's own event loop.
    QTimer::singleShot(0, &window, [&changed] {
      auto *dialog = qobject_cast<TfrmSettings *>(QApplication::activeModalWidget());
      QVERIFY(dialog);
      dialog->InternetPage().edGeonamesCommercialToken->setText(QStringLiteral("n3w+t0ken"));
      changed = true;
      dialog->accept();
    });
    window.Action(QStringLiteral("acSettings"))->trigger();
    QVERIFY(changed);
    const QList<QByteArray> afterDialog = getFromWeb(50.1029);
    // The plus sign of the token has to arrive as %2B, because a bare plus in a query can be read
    // as a space.
    QVERIFY2(allCarry(afterDialog, "&username=bob&token=n3w%2Bt0ken"), afterDialog.join(' ').constData());

    const QByteArray logged = test::ReadFile(log.FileName());
    QVERIFY2(logged.contains("findNearbyPlaceName?") && logged.contains("token=***"), logged.constData());
    // The fragment t0ken is part of both n3w+t0ken and its encoded form n3w%2Bt0ken, so one search
    // covers the new token however it was written.
    QVERIFY(!logged.contains("s3cr3t") && !logged.contains("t0ken") && !logged.contains("bob"));
  }

  // Offline the search box says that the search failed and why, in an error of its own; the XML
  // dialog is kept for a reply that came and is no XML.
  void aSearchWithoutAReplySaysSoAndAnUnreadableReplyShowsTheXml() {
    // Points the shared settings at another place service. The window that tells the file's path
    // is gone before the file is changed, and the caller opens its own window afterwards, so that
    // it loads the new address.
    const auto useService = [this](const QString &url) {
      QString config;
      {
        TfrmQuorvelMain window(Folders());
        config = window.Settings().SettingsFile();
      }
      TIniFile ini(config);
      ini.WriteString(QStringLiteral("Map"), QStringLiteral("NominatimWebserviceUrl"), url.toUtf8());
      ini.UpdateFile();
    };
    useService(test::RefusingUrl(QStringLiteral("/")));
    {
      TfrmQuorvelMain window(Folders());
      window.show();
      WaitWindowReady(window);
      TMapEditPanel &panel = window.MapHost()->EditPanel();
      // The real message box, so that its title and text are what the user reads.
      TMessageDialogPrompter messages;
      // The replacement is a local object, so the shared prompter is put back right after the
      // click and before the checks, which could leave the function early and keep a dangling
      // pointer.
      SetPrompter(&messages);
      TModalCatcher dialogs;
      QString title;
      QString text;
      dialogs.Look = [&](QWidget &modal) {
        title = modal.windowTitle();
        if (auto *box = qobject_cast<QMessageBox *>(&modal)) text = box->text();
        SaveWidgetPicture(&modal, QStringLiteral("place_search_failed"));
      };
      panel.edMapSearch()->setEditText(QStringLiteral("Wiesbaden"));
      panel.btnMapSearch()->click();
      SetPrompter(&FPrompter);
      // Exactly one dialog, and a message box: the dialog for unreadable XML did not appear as
      // well.
      QCOMPARE(dialogs.Shown, QStringList{QStringLiteral("QMessageBox")});
      QCOMPARE(title, QStringLiteral("Place Search Failed"));
      for (const char *part : {"\"Wiesbaden\"", "127.0.0.1", "Connection refused", "offline"})
        QVERIFY2(text.contains(QLatin1String(part)), qPrintable(text));
    }

    // The address that refuses connections is still in the shared settings; this puts the working
    // server back for the window opened next.
    useService(FServer.Url(QStringLiteral("/")));
    TfrmQuorvelMain window(Folders());
    window.show();
    WaitWindowReady(window);
    TMapEditPanel &panel = window.MapHost()->EditPanel();
    // The html element is not closed, so the reply arrives with success but is not well-formed
    // XML.
    FServer.PathResponses["/search"] = TLocalHttpServer::Ok("<html><body>Busy</body>", "text/html");
    QString title;
    WhenModal<TfrmXmlParseError>([&title](TfrmXmlParseError &dialog) {
      title = dialog.windowTitle();
      SaveWidgetPicture(&dialog, QStringLiteral("place_search_xml_error"));
      dialog.accept();
    });
    const qsizetype before = FPrompter.Requests().size();
    panel.edMapSearch()->setEditText(QStringLiteral("Mainz"));
    panel.btnMapSearch()->click();
    QCOMPARE(title, QStringLiteral("XML Parse Error"));
    // The prompter got no new request, so the unreadable reply is reported by the XML dialog alone
    // and not by a second message.
    QCOMPARE(FPrompter.Requests().size(), before);
  }
};

QUORVEL_TEST_MAIN(LocationsWindowTest)
#include "LocationsWindowTest.moc"
