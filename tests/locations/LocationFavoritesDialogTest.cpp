/*
 * Exercises the editor for location favourites in its several modes, and the two links by which
 * the map panel reaches the place search and the favourites. The dialog is given the caller's list
 * and writes to it only when it is accepted, so tests change fields, close the dialog and then
 * look at the caller's list. Every test gets its own settings from init(). Questions are answered
 * by a scripted prompter, and nested dialogs by handlers that must be registered before the action
 * that opens them. Web lookups go to a local HTTP server and the map page is a fake that records
 * the calls made to it.
 */
#include "locations/ui/LocationFavoritesDialog.h"
#include "map/ui/MapLocationLinks.h"

#include "../support/LocalHttpServer.h"
#include "../support/ModalTesting.h"
#include "../support/UiClicks.h"
#include "../support/WidgetPictures.h"
#include "../support/WindowKeys.h"
#include "common/interaction/Prompt.h"
#include "common/storage/IniFile.h"
#include "imagedata/record/ui/EditDataItemHistory.h"
#include "locations/GeoNamesSettings.h"
#include "locations/LocationCache.h"
#include "locations/LocationSearch.h"
#include "map/page/FakeMapBridge.h"
#include "map/page/GoogleMap.h"
#include "map/ui/MapEditPanel.h"
#include "settings/Settings.h"
#include "support/SettingsHome.h"
#include "support/TestMain.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSpinBox>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

using namespace quorvel;
using test::TLocalHttpServer;

namespace {

const QString kMapFile = QStringLiteral("/opt/quorvel/map/map.html");

// Radius, longitude and the unset altitude are the same for every favourite made here, so in a
// test they differ only by what it passes in.
void Add(TLocationFavorites &list, const QString &name, double latitude, const QString &country,
         const QString &city, const QStringList &keywords = {}) {
  list.Add(name, 50, latitude, 11.5, true, false, kUnsetAltitude, QByteArray(), QString(), country, QString(), city,
           QString(), &keywords);
}

// Grouped, the tree's top level holds countries with their number of favourites, along with
// favourites that have no country; ungrouped, it holds the favourites themselves.
QStringList TopLevelTexts(const QTreeWidget *tree) {
  QStringList texts;
  for (int i = 0; i < tree->topLevelItemCount(); ++i) texts.append(tree->topLevelItem(i)->text(0));
  return texts;
}

QByteArray SearchReply(const QByteArray &places) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<searchresults>" + places + "</searchresults>";
}

}  // namespace

class LocationFavoritesDialogTest : public QObject {
  Q_OBJECT

  std::unique_ptr<test::TSettingsHome> FHome;
  // The settings are made by the home and depend on it. As the later member they are destroyed
  // first, and init() keeps the same order by dropping them before it replaces the home.
  std::unique_ptr<TSettings> FSettings;

 private Q_SLOTS:
  // Qt Test calls this slot before each test function, so changes to recent values, favourites or
  // grouping do not carry over to the next test.
  void init() {
    // Each test starts from a settings file of its own.
    FSettings.reset();
    FHome = std::make_unique<test::TSettingsHome>(test::THomeLayout{.Program = QStringLiteral(QUORVEL_BIN_DIR "/")});
    FSettings = FHome->MakeSettings();
  }

  void newFavoriteAtAPosition() {
    TLocationFavorites caller;
    Add(caller, QStringLiteral("Noname"), 47, QString(), QString());
    // No favourite and no name but a position: the dialog offers a new favourite there. "Noname"
    // is already taken in the caller's list, so the proposed name gets a number.
    TfrmLocationFavorites dialog(nullptr, caller, nullptr, QString(), 48.1372, 11.5756, 519.6, *FSettings);
    dialog.show();
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Edit/Add Favorite for Current Location"));
    QCOMPARE(dialog.edName->text(), QStringLiteral("Noname 1"));
    QVERIFY(!dialog.grpItems->isVisible());
    QVERIFY(dialog.btnToggleEditMode->isVisible());
    QVERIFY(!dialog.btnEditAcceptChanges->isVisible());
    // 25 is the radius a new favourite starts with; it is not touched below and is found again in
    // the stored favourite.
    QCOMPARE(dialog.edRadius->value(), 25);
    QCOMPARE(dialog.edAltitude->text(), QStringLiteral("519.6"));
    QVERIFY(!dialog.edCoordinate->text().isEmpty());
    dialog.edCity->setEditText(QStringLiteral("Munich"));
    dialog.edKeywords->setEditText(QStringLiteral("old town"));
    QTest::keyClick(dialog.edKeywords->lineEdit(), Qt::Key_Return);
    QCOMPARE(dialog.lbKeywords->count(), 1);
    // The list's own keys: paste splits at ";" and ",", Del removes the selected entries.
    QGuiApplication::clipboard()->setText(QStringLiteral("market; Old Town,river"));
    // Offscreen the dialog gets no focus: the list's shortcuts are pressed directly.
    const auto press = [&dialog](const QKeySequence &keys) {
      for (QShortcut *shortcut : dialog.lbKeywords->findChildren<QShortcut *>())
        if (shortcut->key() == keys) Q_EMIT shortcut->activated();
    };
    press(QKeySequence::Paste);
    // The pasted text has three parts, and "Old Town" is the "old town" already listed, since case
    // does not count. So 1 + 3 - 1 = 3 entries remain.
    QCOMPARE(dialog.lbKeywords->count(), 3);
    // Adding may leave entries selected, and Delete removes every selected one. Clearing first
    // makes sure that only "river" goes.
    dialog.lbKeywords->clearSelection();
    dialog.lbKeywords->findItems(QStringLiteral("river"), Qt::MatchExactly).value(0)->setSelected(true);
    press(QKeySequence::Delete);
    QCOMPARE(dialog.lbKeywords->count(), 2);
    SaveWidgetPicture(&dialog, QStringLiteral("location_favorites_new"));
    dialog.edName->clear();
    // A favourite cannot be stored without a name, so OK stays off until there is one.
    QVERIFY(!dialog.btnOk->isEnabled());
    dialog.edName->setText(QStringLiteral("Marienplatz"));
    dialog.btnOk->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    const TLocationFavorite *added = caller.GetItem(caller.IndexOfName(QStringLiteral("Marienplatz")));
    QVERIFY(added);
    QCOMPARE(added->City, QStringLiteral("Munich"));
    // The pasted spelling "Old Town" has replaced the typed "old town", and "river" is gone.
    QCOMPARE(added->Keywords, (QStringList{QStringLiteral("Old Town"), QStringLiteral("market")}));
    QCOMPARE(added->Radius, 25);
    QVERIFY(std::abs(added->Altitude - 519.6) < 1e-9);
  }

  // Enter in the keyword box adds the keyword and goes no further: the dialog stays open for the next
  // one, and Esc still drops every edit.
  void enterInTheKeywordBoxAddsAndKeepsTheDialogOpen() {
    TLocationFavorites caller;
    Add(caller, QStringLiteral("Home"), 47, QStringLiteral("Germany"), QStringLiteral("Munich"));
    // 1000 lies outside the range of latitudes and longitudes and so stands for no position.
    // Together with a favourite to edit, it makes the dialog open on that favourite.
    TfrmLocationFavorites dialog(nullptr, caller, caller.GetItem(0), QString(), 1000, 1000, kUnsetAltitude,
                                 *FSettings);
    QVERIFY(test::ShowActive(dialog));
    QTest::mouseClick(dialog.edKeywords->lineEdit(), Qt::LeftButton);
    for (const QString &keyword : {QStringLiteral("old town"), QStringLiteral("river")}) {
      // The second keyword is typed without clearing the box first; it replaces the first because
      // that text was left selected.
      test::TypeIntoWindow(dialog, keyword);
      test::PressInWindow(dialog, Qt::Key_Return);
      QVERIFY2(dialog.isVisible(), qPrintable(keyword));
      QCOMPARE(dialog.lbKeywords->currentItem()->text(), keyword);
      // Selected, the text gives way to the next keyword typed.
      QCOMPARE(dialog.edKeywords->lineEdit()->selectedText(), keyword);
    }
    QCOMPARE(dialog.lbKeywords->count(), 2);
    // The box's own list of recent keywords has the newest one on top.
    QCOMPARE(dialog.edKeywords->itemText(0), QStringLiteral("river"));
    test::PressInWindow(dialog, Qt::Key_Escape);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    // The dialog works on its own copy of the favourites, so dropping it leaves the caller's list
    // untouched, though two keywords were shown in the dialog.
    QVERIFY(caller.GetItem(0)->Keywords.isEmpty());
  }

  // Keys typed one at a time: a comma in the radius is no thousands separator and a radius with a
  // fraction is refused, as is an altitude that is no number, each with a word and leaving the
  // favourite as it was; an emptied altitude removes it.
  void typedRadiusAndAltitudeAreStoredAsMeant() {
    // The comma is the decimal separator here: "1,5" is one and a half and no whole radius, while
    // "30,0" is the whole number 30. "1.234,5" is refused for its extra point. If one box is
    // refused, the other is not stored either: the third case has a valid radius of 30 and still
    // keeps 50.
    const struct {
      QString radius, altitude;
      const char *refused;  // the box refused, else none
      int storedRadius;
      double storedAltitude;
    } cases[] = {
        {QStringLiteral("1,5"), QStringLiteral("12,5"), "edRadius", 50, 500},
        {QStringLiteral("30,0"), QStringLiteral("12,5"), nullptr, 30, 12.5},
        {QStringLiteral("30,0"), QStringLiteral("12x,5"), "edAltitude", 50, 500},
        {QStringLiteral("30"), QStringLiteral("1.234,5"), "edAltitude", 50, 500},
        {QStringLiteral("30"), QString(), nullptr, 30, kUnsetAltitude},
    };
    for (const auto &c : cases) {
      TLocationFavorites caller;
      // The favourite starts with an altitude of 500, so that both a kept altitude and a removed
      // one can be told from the start value.
      caller.Add(QStringLiteral("Home"), 50, 47, 11.5, true, false, 500, QByteArray(), QString(), QString(), QString(),
                 QString(), QString(), nullptr);
      TfrmLocationFavorites dialog(nullptr, caller, caller.GetItem(0), QString(), 1000, 1000, kUnsetAltitude,
                                   *FSettings);
      QVERIFY(test::ShowActive(dialog));
      // The radius last: the mouse takes the keys from it to OK.
      for (const auto &[box, keys] : {std::pair<QWidget *, QString>{dialog.edAltitude, c.altitude},
                                      std::pair<QWidget *, QString>{dialog.edRadius, c.radius}}) {
        box->setFocus();
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        // Needed for the case with an empty altitude: no keys follow there, so only Delete empties
        // the box.
        QTest::keyClick(box, Qt::Key_Delete);
        QTest::keyClicks(box, keys);
      }
      TScriptedPrompter prompter;
      // An answer is queued only where a message is expected; the number of requests checked below
      // shows whether one came.
      if (c.refused) prompter.Answer(mrOk);
      QTest::mouseClick(dialog.btnOk, Qt::LeftButton);
      // A refused value keeps the dialog open; otherwise OK has closed it.
      QCOMPARE(dialog.isVisible(), c.refused != nullptr);
      QCOMPARE(prompter.Requests().size(), c.refused ? 1 : 0);
      if (c.refused) {
        QCOMPARE(prompter.Requests()[0].Text, QStringLiteral("Please put in a valid number."));
        const QString name = QString::fromLatin1(c.refused);
        // The focus returns to the refused box with the text as typed, so the user can correct it
        // instead of starting again.
        QCOMPARE(QApplication::focusWidget()->objectName(), name);
        const QString typed = name == QLatin1String("edRadius") ? dialog.edRadius->text() : dialog.edAltitude->text();
        QCOMPARE(typed, name == QLatin1String("edRadius") ? c.radius : c.altitude);
        SaveWidgetPicture(&dialog, QStringLiteral("location_favorites_%1_refused").arg(name));
      }
      const TLocationFavorite *home = caller.GetItem(0);
      QCOMPARE(home->Radius, c.storedRadius);
      QCOMPARE(home->Altitude, c.storedAltitude);
    }
  }

  void editingOneAndRenamingOntoAnother() {
    TLocationFavorites caller;
    Add(caller, QStringLiteral("Home"), 47, QStringLiteral("Germany"), QStringLiteral("Munich"));
    Add(caller, QStringLiteral("Work"), 48, QStringLiteral("Germany"), QStringLiteral("Munich"));
    TfrmLocationFavorites dialog(nullptr, caller, caller.GetItem(0), QString(), 1000, 1000, kUnsetAltitude,
                                 *FSettings);
    dialog.show();
    // Being given a favourite puts the dialog in the mode for a single one, with the list of the
    // others hidden until asked for.
    QCOMPARE(dialog.Edit().Mode(), TLocationFavoritesEdit::EditOne);
    QCOMPARE(dialog.edName->text(), QStringLiteral("Home"));
    QCOMPARE(dialog.edCountry->currentText(), QStringLiteral("Germany"));
    dialog.btnShowOrHideItems->click();
    QVERIFY(dialog.grpItems->isVisible());
    // The layout is worked out when events are handled; before that the width of the newly shown
    // group would mean nothing.
    QCoreApplication::processEvents();
    QVERIFY(dialog.grpItems->width() > 200);
    SaveWidgetPicture(&dialog, QStringLiteral("location_favorites_edit"));
    // "work" differs from the existing "Work" only in case and still counts as the same name, so
    // OK asks first.
    dialog.edName->setText(QStringLiteral("work"));
    TScriptedPrompter prompter;
    prompter.Answer(mrNo);
    dialog.btnOk->click();
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(prompter.Requests().size(), 1);
    // After No, nothing is merged or replaced: both favourites are still in the caller's list.
    QCOMPARE(caller.GetCount(), 2);
  }

  void dotsButtonsEditTheRecentValuesAtTheirBox() {
    TLocationFavorites caller;
    TfrmLocationFavorites dialog(nullptr, caller, nullptr, QStringLiteral("Here"), 48.1, 11.5, kUnsetAltitude,
                                 *FSettings);
    // The boxes may come with values of their own, so they are emptied and given known lists.
    dialog.edState->clear();
    dialog.edState->addItem(QStringLiteral("Bavaria"));
    dialog.edCity->clear();
    dialog.edCity->addItems({QStringLiteral("Munich"), QStringLiteral("Augsburg")});
    // Finds the history entry in the menu of the button that belongs to a box, going by object
    // names. A missing button or menu gives null, which the loop below reports with the name of
    // the box.
    const auto history = [&dialog](const QString &box) -> QAction * {
      auto *button = dialog.findChild<QToolButton *>(QStringLiteral("btnMenu") + box);
      return button && button->menu() ? button->menu()->findChild<QAction *>(QStringLiteral("mnuEditHistory")) : nullptr;
    };
    for (const char *box : {"edCountry", "edState", "edCity", "edSublocation", "edKeywords"})
      QVERIFY2(history(QString::fromLatin1(box)), box);

    QStringList shown;
    // trigger() does not return until the editor closes, so the handler that reads, changes and
    // closes it is set up beforehand. Other modal windows are left alone.
    WhenModal<QWidget>([&shown](QWidget &active) {
      QWidget *modal = &active;
      auto *editor = qobject_cast<TfrmEditDataItemHistory *>(modal);
      if (!editor) return;
      shown = editor->Memo1->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
      editor->Memo1->setPlainText(QStringLiteral("Munich\n  \nRegensburg\nMunich"));
      editor->btnOk->click();
    });
    history(QStringLiteral("edCity"))->trigger();
    QCOMPARE(shown, (QStringList{QStringLiteral("Munich"), QStringLiteral("Augsburg")}));
    QStringList cities;
    for (int i = 0; i < dialog.edCity->count(); ++i) cities.append(dialog.edCity->itemText(i));
    // The edited lines replace the old list: the line of blanks and the second "Munich" are
    // dropped, and "Augsburg", which is no longer among them, is gone.
    QCOMPARE(cities, (QStringList{QStringLiteral("Munich"), QStringLiteral("Regensburg")}));
    QCOMPARE(dialog.edState->itemText(0), QStringLiteral("Bavaria"));

    // The country keeps no list there: its button opens the editor at the first box, and Cancel keeps all.
    int boxes = 0;
    // Emptied so that the check below cannot pass on the cities read by the first handler.
    shown.clear();
    WhenModal<QWidget>([&](QWidget &active) {
      QWidget *modal = &active;
      auto *editor = qobject_cast<TfrmEditDataItemHistory *>(modal);
      if (!editor) return;
      boxes = editor->coItems->count();
      shown = editor->Memo1->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
      editor->Memo1->clear();
      editor->btnCancel->click();
    });
    history(QStringLiteral("edCountry"))->trigger();
    // Five boxes have a button, but the editor offers four lists, because the country has none.
    QCOMPARE(boxes, 4);
    QCOMPARE(shown, QStringList{QStringLiteral("Bavaria")});
    // The handler cleared the text before it pressed Cancel, so the state's single entry shows
    // that the cleared text was not taken over.
    QCOMPARE(dialog.edState->count(), 1);
  }

  void listOfAllFavoritesGroupedAndSeveralSelected() {
    TLocationFavorites caller;
    Add(caller, QStringLiteral("Cathedral"), 48.1, QStringLiteral("Germany"), QStringLiteral("Munich"), {"church"});
    Add(caller, QStringLiteral("English Garden"), 48.15, QStringLiteral("Germany"), QStringLiteral("Munich"));
    Add(caller, QStringLiteral("Harbour"), 53.5, QStringLiteral("Germany"), QStringLiteral("Hamburg"));
    Add(caller, QStringLiteral("Louvre"), 48.86, QStringLiteral("France"), QStringLiteral("Paris"));
    Add(caller, QStringLiteral("Somewhere"), 40, QString(), QString());
    {
      // With no favourite, no name and no position, the dialog manages the whole list. It lives in
      // a block of its own, so it is gone before the caller's list and the settings file are read.
      TfrmLocationFavorites dialog(nullptr, caller, nullptr, QString(), 1000, 1000, kUnsetAltitude, *FSettings);
      dialog.show();
      QCOMPARE(dialog.windowTitle(), QStringLiteral("Edit Location Favorites"));
      // Groups and favourites without a country share the top level in alphabetical order:
      // "Somewhere" has no country and stands by itself, without a count.
      QCOMPARE(TopLevelTexts(dialog.tvItems),
               (QStringList{"France (1)", "Germany (3)", "Somewhere"}));
      QVERIFY(!dialog.btnToggleEditMode->isVisible());
      // Nothing selected: the fields wait for a favourite.
      QVERIFY(!dialog.edName->isEnabled());
      QVERIFY(!dialog.edCoordinate->isEnabled());
      QVERIFY(!dialog.edCity->isEnabled());

      dialog.SelectFavorites({QStringLiteral("Cathedral"), QStringLiteral("English Garden")});
      QCOMPARE(dialog.lblStatus->text(), QStringLiteral("5 Items (2 Selected)"));
      // Two favourites cannot share a name, so the name is empty and locked while several are
      // selected.
      QVERIFY(!dialog.edName->isEnabled());
      QVERIFY(dialog.edName->text().isEmpty());
      QVERIFY(!dialog.edCity->isEnabled());
      // Only the cathedral has a keyword, and it is shown although the other selected favourite
      // lacks it.
      QCOMPARE(dialog.lbKeywords->count(), 1);
      QVERIFY(dialog.acListItemRemove->isEnabled());
      // Several favourites can be removed at once, but copying is not offered for more than one.
      QVERIFY(!dialog.acListItemCopy->isEnabled());
      // With several selected, each field has a check box that says whether it is to be set for
      // all of them; it is found here by its text.
      QCheckBox *city = nullptr;
      for (QCheckBox *box : dialog.findChildren<QCheckBox *>())
        if (box->text().startsWith(QStringLiteral("City"))) city = box;
      QVERIFY(city && city->isVisible());
      city->setChecked(true);
      QVERIFY(dialog.edCity->isEnabled());
      dialog.edCity->setEditText(QStringLiteral("München"));
      // An edit in progress has to be accepted first: until then OK and the list are locked, so
      // neither closing nor another selection can cut it off.
      QVERIFY(dialog.btnEditAcceptChanges->isEnabled());
      QVERIFY(!dialog.btnOk->isEnabled());
      QVERIFY(!dialog.tvItems->isEnabled());
      SaveWidgetPicture(&dialog, QStringLiteral("location_favorites_list"));
      dialog.btnEditAcceptChanges->click();
      QVERIFY(dialog.btnOk->isEnabled());
      QVERIFY(dialog.tvItems->isEnabled());

      dialog.acGroupByNone->trigger();
      QCOMPARE(TopLevelTexts(dialog.tvItems),
               (QStringList{"Cathedral", "English Garden", "Harbour", "Louvre", "Somewhere"}));
      dialog.btnOk->click();
      QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }
    // The garden was selected together with the cathedral and got the new city; the harbour was
    // not selected and keeps its own.
    QCOMPARE(caller.GetItem(caller.IndexOfName(QStringLiteral("English Garden")))->City, QStringLiteral("München"));
    QCOMPARE(caller.GetItem(caller.IndexOfName(QStringLiteral("Harbour")))->City, QStringLiteral("Hamburg"));
    // The grouping chosen is the next dialog's.
    const TIniFile ini(FSettings->SettingsFile());
    // The default is true, so a missing key would fail here: only a stored "false" passes.
    QVERIFY(!ini.ReadBool(QStringLiteral("Favorites"), QStringLiteral("GroupByCountry"), true));
  }

  // With no favourite in the list of all, no field takes keys: typed text starts no edit, a blank
  // presses no button, and the favourites stay as they were.
  void keysTypedWithNoFavouriteToEditChangeNothing() {
    TLocationFavorites caller;
    TfrmLocationFavorites dialog(nullptr, caller, nullptr, QString(), 1000, 1000, kUnsetAltitude, *FSettings);
    QVERIFY(test::ShowActive(dialog));
    // With every field disabled the focus is in the list, so the typed text goes there and not to
    // a button.
    QCOMPARE(QApplication::focusWidget(), dialog.tvItems);
    // The blanks matter as much as the letters, since a blank presses a button that has the focus.
    test::TypeIntoWindow(dialog, QStringLiteral("TestFav 43.4674, 11.8851"));
    QVERIFY(dialog.isVisible());
    QVERIFY(!dialog.edName->isEnabled());
    QVERIFY(dialog.edName->text().isEmpty());
    // An edit once begun would show as OK and the list switched off and the accept button on; all
    // three are still as at the start.
    QVERIFY(dialog.btnOk->isEnabled());
    QVERIFY(!dialog.btnEditAcceptChanges->isEnabled());
    QVERIFY(dialog.tvItems->isEnabled());
    SaveWidgetPicture(&dialog, QStringLiteral("location_favorites_none_typed"));
    test::PressInWindow(dialog, Qt::Key_Escape);
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(caller.GetCount(), 0);
  }

  void snapIsOnlySetAfterTheQuestion() {
    TLocationFavorites caller;
    TfrmLocationFavorites dialog(nullptr, caller, nullptr, QStringLiteral("Pier"), 54.3, 10.1, kUnsetAltitude,
                                 *FSettings);
    QVERIFY(dialog.cbtnAutoSnap->isEnabled());
    TScriptedPrompter prompter;
    prompter.Answer(mrNo);
    dialog.cbtnAutoSnap->click();
    // The click itself checks the button, so answering No has to uncheck it again.
    QVERIFY(!dialog.cbtnAutoSnap->isChecked());
    QVERIFY(prompter.Requests().value(0).Text.contains(QStringLiteral("Do you really want to enable")));
    prompter.Answer(mrYes);
    dialog.cbtnAutoSnap->click();
    QVERIFY(dialog.cbtnAutoSnap->isChecked());
    // Without a radius there is no area to snap within, so the option is not offered.
    dialog.edRadius->setValue(0);
    QVERIFY(!dialog.cbtnAutoSnap->isEnabled());
  }

  void getFromWebFillsOnlyTheLookedUpFields() {
    TLocalHttpServer service;
    // The two lookups complement each other: this one names the country, the postal codes add the
    // state and the city. The search finds nothing.
    service.PathResponses["/findNearbyPlaceName"] = TLocalHttpServer::Ok(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><geonames><geoname><name>Schwabing</name><lat>48.16</lat>"
        "<lng>11.58</lng><countryCode>DE</countryCode><countryName>Germany</countryName><distance>0.5</distance>"
        "</geoname></geonames>");
    service.PathResponses["/findNearbyPostalCodes"] = TLocalHttpServer::Ok(
        "<?xml version=\"1.0\"?><geonames><code><postalcode>80801</postalcode><name>Schwabing</name>"
        "<countryCode>DE</countryCode><adminName1>Bayern</adminName1><adminName3>München</adminName3>"
        "<distance>0.5</distance></code></geonames>");
    service.PathResponses["/search"] = TLocalHttpServer::Ok("<?xml version=\"1.0\"?><geonames/>");
    // All altitude sources give the same answer, so the result does not depend on which of them is
    // asked.
    for (const char *path : {"/srtm3", "/srtm1", "/gtopo30", "/astergdem"})
      service.PathResponses[path] = TLocalHttpServer::Ok("512\r\n", "text/plain");
    service.PathResponses["/timezone"] = TLocalHttpServer::Ok(
        "<geonames><timezone><timezoneId>Europe/Berlin</timezoneId></timezone></geonames>");
    // Emptied and without a folder, the cache cannot answer with places found earlier, so the
    // lookup has to ask the server.
    GetLocationCache().Clear();
    GetLocationCache().Folder.clear();
    TGeoNamesSettings &geoNames = GetGeoNamesSettings();
    const QString savedUrl = geoNames.FreeBaseUrl;
    geoNames.SetFreeBaseUrl(service.Url(QStringLiteral("/")));
    geoNames.UseCommercial = false;
    SetTimeZoneDataFolder(QStringLiteral(QUORVEL_BIN_DIR "/tzdata"));
    // Otherwise the lookup could open the dialog for choosing a place, and the click below would
    // wait for an answer that nobody gives.
    FSettings->AutoAddLocationInfoShowSelection = false;

    TLocationFavorites caller;
    TfrmLocationFavorites dialog(nullptr, caller, nullptr, QStringLiteral("Pier"), 48.16, 11.58, kUnsetAltitude,
                                 *FSettings);
    // The radius and the keyword are set before the lookup, to see that it leaves alone what it
    // does not look up.
    dialog.edRadius->setValue(40);
    dialog.edKeywords->setEditText(QStringLiteral("beer"));
    QTest::keyClick(dialog.edKeywords->lineEdit(), Qt::Key_Return);
    dialog.btnGetLocationInfo->click();
    // Put back before the first check, because a failed QCOMPARE returns at once and later tests
    // would then keep the address of a server that is gone.
    geoNames.FreeBaseUrl = savedUrl;
    // The altitude was unset and the reply was "512" with a line end; the box shows it with one
    // decimal.
    QCOMPARE(dialog.edAltitude->text(), QStringLiteral("512.0"));
    // The service gives the two-letter code DE, and the dialog holds the three-letter one.
    QCOMPARE(dialog.coCountryCode->currentText(), QStringLiteral("DEU"));
    QVERIFY(!dialog.edCountry->currentText().isEmpty());
    QCOMPARE(dialog.coTakenDateTimeZone->currentData().toString(), QStringLiteral("Europe/Berlin"));
    QCOMPARE(dialog.edName->text(), QStringLiteral("Pier"));
    QCOMPARE(dialog.edRadius->value(), 40);
    QCOMPARE(dialog.lbKeywords->count(), 1);
  }

  void mapSearchBoxFindsThroughTheLocalService() {
    TLocalHttpServer server;
    TFakeMapBridge page;
    // The page has to be taken through its start in order: both version marks are present, loading
    // begins, the page reports "loading" when the document is complete, then "ok", and the next
    // Poll() makes the map ready.
    page.Elements.insert(MapElement::HtmlFileVersion, QStringLiteral("4.1"));
    page.Elements.insert(MapElement::JsFileVersion, QStringLiteral("4.1"));
    TGoogleMap map(page, QStringLiteral("1.0.0 (Build 1)"), 48.1, 11.5, 12, kMapFile);
    map.BeginLoad(kMapFile);
    page.Elements.insert(MapElement::Status, QStringLiteral("loading"));
    map.DocumentComplete();
    page.Elements.insert(MapElement::Status, QStringLiteral("ok"));
    map.Poll();
    QVERIFY(map.IsReady());

    TLocationSearch search(nullptr);
    search.BaseUrl = server.Url(QStringLiteral("/"));
    // A short limit keeps the test from hanging if no reply comes.
    search.TimeoutMs = 2000;
    TMapPlaceSearchLink link(search);
    TMapEditPanel panel(map, *FSettings);
    // The panel is given only a pointer to the link. Declared before the panel, the link outlives
    // it.
    panel.PlaceSearch = &link;

    server.PathResponses["/search"] = TLocalHttpServer::Ok(SearchReply(
        "<place place_id=\"1\" osm_id=\"42\" display_name=\"Chinesischer Turm\" lat=\"48.1527\" lon=\"11.5920\" "
        "geojson=\"{&quot;type&quot;:&quot;Point&quot;}\"/>"));
    // Starting the map has made calls of its own, and these must not satisfy the checks below.
    page.Calls.clear();
    // The blanks are cut off before use: both the request and the search history hold "turm".
    panel.edMapSearch()->setEditText(QStringLiteral("  turm "));
    QTest::keyClick(panel.edMapSearch()->lineEdit(), Qt::Key_Return);
    QVERIFY(server.Requests.value(0).startsWith("/search?"));
    QVERIFY(server.Requests.value(0).contains("q=turm"));
    QVERIFY(page.Calls.join(u'\n').contains(QStringLiteral("QVM.setPosMarkerToPosition(")));
    QVERIFY(page.Calls.contains(QStringLiteral("QVM.setZoomLevel(17)")));
    QCOMPARE(FSettings->MapSearchHistory.value(0), QStringLiteral("turm"));
    QCOMPARE(link.ChosenResult()->Name, QStringLiteral("Chinesischer Turm"));

    // An empty but well-formed reply means that nothing was found, and the message quotes the text
    // searched for.
    server.PathResponses["/search"] = TLocalHttpServer::Ok(SearchReply(""));
    TScriptedPrompter prompter;
    prompter.Answer(mrOk);
    panel.edMapSearch()->setEditText(QStringLiteral("nowhere at all"));
    panel.btnMapSearch()->click();
    QCOMPARE(prompter.Requests().size(), 1);
    QVERIFY(prompter.Requests()[0].Text.contains(QStringLiteral("nowhere at all")));

    // A broken reply shows its own error, not "nothing found" as well.
    server.PathResponses["/search"] = TLocalHttpServer::Ok("<html><body>busy");
    panel.edMapSearch()->setEditText(QStringLiteral("broken"));
    panel.btnMapSearch()->click();
    // The count is still 1 from the search before, so the broken reply added no question.
    QCOMPARE(prompter.Requests().size(), 1);
  }

  void mapFavoriteEditAddsToTheStore() {
    TFakeMapBridge page;
    TGoogleMap map(page, QStringLiteral("1.0.0 (Build 1)"), 48.1, 11.5, 12, kMapFile);
    // This link leads to the favourites of the settings, so what the dialog stores has to turn up
    // there and not in a list held by the test.
    TMapFavoritesLink link(*FSettings, nullptr);
    TMapEditPanel panel(map, *FSettings);
    panel.Favorites = &link;
    // Registered first, because EditLocationFavorites does not return until the dialog is closed.
    WhenModal<QWidget>([](QWidget &active) {
      QWidget *modal = &active;
      auto *dialog = qobject_cast<TfrmLocationFavorites *>(modal);
      QVERIFY(dialog);
      // The altitude passed in by the map arrives in the dialog, shown with one decimal.
      QCOMPARE(dialog->edAltitude->text(), QStringLiteral("1212.0"));
      dialog->edName->setText(QStringLiteral("Hut"));
      dialog->btnOk->click();
    });
    panel.EditLocationFavorites(nullptr, QStringLiteral("Waypoint"), QStringLiteral("-1"), 1212, 47.4, 11.1);
    TLocationFavorites &stored = FSettings->LocationFavorites();
    QCOMPARE(stored.GetCount(), 1);
    // The name changed in the dialog replaces "Waypoint", while the position is still the one the
    // map passed in.
    QCOMPARE(stored.GetItem(0)->Name, QStringLiteral("Hut"));
    QCOMPARE(stored.GetItem(0)->Latitude, 47.4);
    // The panel's own box was filled again after the edit, so the new favourite can be chosen
    // there at once.
    QCOMPARE(panel.coMapFavorites()->count(), 1);
  }
};

QUORVEL_TEST_MAIN(LocationFavoritesDialogTest)
#include "LocationFavoritesDialogTest.moc"
