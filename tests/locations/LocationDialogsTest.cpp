/*
 * Drives the two dialogs of a place-name lookup as a user would: the one that picks and edits a
 * candidate place, and the one that asks before existing location fields are overwritten. Tests
 * build a dialog over a list of candidates, click and type in it, then read the result code, the
 * candidates and the history lists, which the dialog changes in place. One test runs the whole
 * lookup over images against a local HTTP server, with handlers that answer each dialog when it
 * opens. Language, service settings, cache and dialog hooks are shared by the whole process, so a
 * test that changes them puts them back.
 */
#include "locations/ui/OverwriteIPTCLocationInfo.h"
#include "locations/ui/SelectStateAndCity.h"

#include "../support/Catalogues.h"
#include "../support/LocalHttpServer.h"
#include "../support/ModalTesting.h"
#include "../support/UiClicks.h"
#include "../support/UiWait.h"
#include "../support/WidgetPictures.h"
#include "../support/WindowKeys.h"
#include "common/storage/IniFile.h"
#include "common/storage/EditHistory.h"
#include "common/interaction/Prompt.h"
#include "common/text/Translation.h"
#include "common/ui/DialogKeyboard.h"
#include "imagedata/record/ImageData.h"
#include "imagedata/record/ImageDataItem.h"
#include "locations/GeoNamesSettings.h"
#include "locations/LocationCache.h"
#include "locations/LocationInfoForImages.h"
#include "locations/ui/LocationDialogs.h"
#include "preview/ui/ImageView.h"
#include "preview/ui/PictureView.h"
#include "support/TestMain.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

using namespace quorvel;

class LocationDialogsTest : public QObject {
  Q_OBJECT

  static std::vector<std::unique_ptr<TLocationInfo>> Candidates() {
    // The first place has every part and a distance that needs rounding; the second has no city
    // and a distance of 0, for the lines with gaps.
    std::vector<std::unique_ptr<TLocationInfo>> list;
    list.push_back(std::make_unique<TLocationInfo>("DE", "DEU", QStringLiteral("Germany"), QStringLiteral("Bayern"),
                                                   QStringLiteral("München"), QStringLiteral("Schwabing"), 12.3456));
    list.push_back(std::make_unique<TLocationInfo>("DE", "DEU", QStringLiteral("Germany"), QStringLiteral("Bayern"),
                                                   QString(), QStringLiteral("Garching"), 0));
    return list;
  }

  // Two places in Italy; the first one, shown at opening, has these values.
  static std::vector<std::unique_ptr<TLocationInfo>> ItalianCandidates(const QString &state, const QString &city,
                                                                      const QString &sublocation) {
    std::vector<std::unique_ptr<TLocationInfo>> list;
    list.push_back(std::make_unique<TLocationInfo>("IT", "ITA", QStringLiteral("Italy"), state, city, sublocation, 1.5));
    list.push_back(std::make_unique<TLocationInfo>("IT", "ITA", QStringLiteral("Italy"), QStringLiteral("Lazio"),
                                                   QStringLiteral("Ostia"), QString(), 20));
    return list;
  }

 private Q_SLOTS:
  void candidateLines() {
    auto list = Candidates();
    // Distances are held in kilometres and printed with two decimals: 12.3456 becomes 12.35 km, or
    // 12.3456 * 0.6214 = 7.67 miles. A missing city shows as "-", so the parts keep their places
    // in the line.
    QCOMPARE(LocationCandidateLine(*list[0], false), QStringLiteral("Bayern; München; Schwabing (12.35 km)"));
    QCOMPARE(LocationCandidateLine(*list[0], true), QStringLiteral("Bayern; München; Schwabing (7.67 miles)"));
    QCOMPARE(LocationCandidateLine(*list[1], false), QStringLiteral("Bayern; -; Garching (0.00 km)"));
  }

  // The units are texts of the program, shown in the user's language.
  void candidateLinesInTheUsersLanguage() {
    QTemporaryDir locale;
    // The kilometre line is translated as a whole format, while for miles the catalogue has only
    // the word for the unit. The two comparisons below therefore cover both ways a translation
    // reaches the line.
    QCOMPARE(test::CompileCatalogue(locale.path(), QStringLiteral("de"), QStringLiteral("default"),
                                    "msgid \"miles\"\nmsgstr \"Meilen\"\n\n"
                                    "msgid \"%s; %s; %s (%f km)\"\nmsgstr \"%s; %s; %s (%f Kilometer)\"\n"),
             QString());
    BindTranslationFolder(locale.path());
    UseLanguage(QStringLiteral("de"));
    // The language holds for the whole process, and a failed QCOMPARE returns from the function at
    // once. The guard brings English back on every way out, and before the catalogue's folder is
    // removed, because it is declared after that folder.
    const auto english = qScopeGuard([] { UseLanguage(QStringLiteral("en")); });
    auto list = Candidates();
    QCOMPARE(LocationCandidateLine(*list[0], false), QStringLiteral("Bayern; München; Schwabing (12.35 Kilometer)"));
    QCOMPARE(LocationCandidateLine(*list[0], true), QStringLiteral("Bayern; München; Schwabing (7.67 Meilen)"));
  }

  // A changed city typed into its box goes to the top of a full history of 100, which then loses the
  // entry at index 99: the oldest, last entry stays. The unchanged state's list only comes back.
  void aChangedCityTopsAFullHistoryKeepingItsLast() {
    auto list = ItalianCandidates(QStringLiteral("Lazio"), QStringLiteral("Roma"), QString());
    QStringList states = {QStringLiteral("Toscana")};
    QStringList cities;
    // The newest entry is at index 0, so "City 99" is the oldest.
    for (int i = 0; i < 100; ++i) cities.append(QStringLiteral("City %1").arg(i));
    QStringList sublocations;
    TfrmSelectStateAndCity dialog(nullptr, list, QStringLiteral("en"), &states, &cities, &sublocations, QString(), false);
    QVERIFY(test::ShowActive(dialog));
    QLineEdit *city = dialog.coCity->lineEdit();
    QTest::mouseClick(city, Qt::LeftButton);
    // Ctrl+A selects "Roma", so the typed text replaces it. The blanks around the new name are
    // deliberate: the candidate gets the text as typed, while the history gets it trimmed.
    QTest::keyClick(city, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(city, QStringLiteral(" Tivoli "));
    QTest::mouseClick(dialog.btnSelect, Qt::LeftButton);
    QCOMPARE(dialog.result(), int(mrOk));
    QCOMPARE(list[0]->City, QStringLiteral(" Tivoli "));
    QCOMPARE(cities.size(), 100);
    QCOMPARE(cities.first(), QStringLiteral("Tivoli"));
    // With Tivoli put in front, City 97 moves to index 98, City 98 to 99 and City 99 to 100.
    // Removing index 99 takes out City 98, and City 99 moves back into its place.
    QCOMPARE(cities[98], QStringLiteral("City 97"));
    QCOMPARE(cities[99], QStringLiteral("City 99"));
    // The state stayed "Lazio", so it is not added to the states, and the sublocation that stayed
    // empty adds no entry either.
    QCOMPARE(states, QStringList{QStringLiteral("Toscana")});
    QVERIFY(sublocations.isEmpty());
  }

  void candidateEditsReachTheCandidateAndTheHistory() {
    QTemporaryDir dir;
    const QString settingsFile = dir.filePath("config.ini");
    auto list = Candidates();
    QStringList cities = {QStringLiteral("Augsburg")};
    // Only the cities get a list from the caller. The null lists leave the states and sublocations
    // to the settings file, which is read back at the end.
    TfrmSelectStateAndCity dialog(nullptr, list, QStringLiteral("en"), nullptr, &cities, nullptr, settingsFile, false);
    dialog.SetMultiple(true);
    auto image = TImageData::CreateEmpty(QStringLiteral(QUORVEL_SHARED_DIR "/fixtures/images/GPS.jpg"));
    image->SetValue(TImageDataItemType::IptcState, Variant(QStringLiteral("Favourite State")));
    // The image carries a state that is marked as assigned automatically. The dialog shows that
    // state in a disabled box, and it takes precedence over the state of whichever candidate is
    // chosen.
    image->MarkAutoAssigned(TImageDataItemType::IptcState);
    dialog.SetImage(image.get());
    dialog.show();
    QVERIFY(!dialog.coState->isEnabled());
    QCOMPARE(dialog.coState->currentText(), QStringLiteral("Favourite State"));
    QCOMPARE(dialog.lbStatesAndCities->count(), 2);
    SaveWidgetPicture(&dialog, QStringLiteral("location_candidates_preview"));
    // The second row is selected before the city is edited, so the edit has to land in list[1].
    // Its own state was "Bayern", and the image's state replaces it.
    dialog.lbStatesAndCities->setCurrentRow(1);
    dialog.coCity->setEditText(QStringLiteral("Eching"));
    dialog.btnSelectForAll->click();
    QCOMPARE(dialog.result(), int(mrAll));
    QCOMPARE(list[1]->City, QStringLiteral("Eching"));
    QCOMPARE(list[1]->State, QStringLiteral("Favourite State"));
    QCOMPARE(cities.value(0), QStringLiteral("Eching"));
    // An unchanged sublocation leaves its stored history alone; the city list came from the caller.
    const TIniFile ini(settingsFile);
    QVERIFY(ReadEditHistory(ini, GetImageDataItemFieldNumber(TImageDataItemType::IptcSublocation)).isEmpty());
  }

  void candidateWithoutPreview() {
    auto list = Candidates();
    TfrmSelectStateAndCity dialog(nullptr, list, QStringLiteral("en"), nullptr, nullptr, nullptr, QString(), true);
    dialog.SetMultiple(false);
    // There is no file to load a picture from, so the preview panel has to stay away.
    auto image = TImageData::CreateEmpty(QStringLiteral("/no/such/image.jpg"));
    dialog.SetImage(image.get());
    dialog.show();
    // Visibility is checked after show(), since Qt reports every child of a hidden window as not
    // visible and the checks would then pass for no reason.
    QVERIFY(!dialog.pnlPreview->isVisible());
    QVERIFY(!dialog.btnSelectForAll->isVisible());
    SaveWidgetPicture(&dialog, QStringLiteral("location_candidates"));
    dialog.btnCancel->click();
    QCOMPARE(dialog.result(), int(mrCancel));
  }

  // Typing into a place box opens its history, narrowed to the entries that begin with the text; a
  // key chooses one.
  void typingOpensTheNarrowedHistory() {
    auto list = ItalianCandidates(QStringLiteral("Lazio"), QString(), QString());
    QStringList cities = {QStringLiteral("Augsburg"), QStringLiteral("Bonn"), QStringLiteral("aachen")};
    QStringList none;
    TfrmSelectStateAndCity dialog(nullptr, list, QStringLiteral("en"), &none, &cities, &none, QString(), false);
    // Mouse focus and the completer's popup need an active window, which a plain show() does not
    // promise.
    QVERIFY(test::ShowActive(dialog));
    QLineEdit *city = dialog.coCity->lineEdit();
    QTest::mouseClick(city, Qt::LeftButton);
    QTest::keyClick(city, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(city, QStringLiteral("a"));
    QAbstractItemView *popup = dialog.coCity->completer()->popup();
    // The popup opens some time after the key, so the test waits for it instead of checking once.
    QTRY_VERIFY_WITH_TIMEOUT(popup->isVisible(), test::kUiWaitMs);
    QStringList offered;
    for (int row = 0; row < popup->model()->rowCount(); ++row) offered.append(popup->model()->index(row, 0).data().toString());
    // The match ignores case, so "a" finds both "Augsburg" and "aachen" and leaves out "Bonn". The
    // entries keep the order of the history and are not sorted.
    QCOMPARE(offered, (QStringList{QStringLiteral("Augsburg"), QStringLiteral("aachen")}));
    SaveWidgetPicture(&dialog, QStringLiteral("location_candidates_typing"));
    // While the popup is open it receives the keys and hands text on to the box, which now holds
    // "au"; only "Augsburg" still fits.
    QTest::keyClicks(popup, QStringLiteral("u"));
    QCOMPARE(popup->model()->rowCount(), 1);
    QTest::keyClick(popup, Qt::Key_Down);
    // Return is meant for the popup here: it takes the marked entry and must not press the
    // dialog's default button as well, which the check that the dialog is still visible confirms.
    QTest::keyClick(popup, Qt::Key_Return);
    QCOMPARE(dialog.coCity->currentText(), QStringLiteral("Augsburg"));
    QVERIFY(dialog.isVisible());
  }

  // Both dialogs show a raw file by its embedded preview, as the program's other previews do.
  void aRawFileShowsItsPreview() {
    const QString nef = QStringLiteral(QUORVEL_SHARED_DIR "/fixtures/previews/nikon-d70s-issue247.nef");
    // A visible panel alone is not enough, because it could be an empty frame; the picture inside
    // must have been set too.
    const auto shown = [](QWidget *panel) {
      const auto *view = panel->findChild<TPictureView *>();
      return panel->isVisible() && view && !view->Picture().isNull();
    };
    auto list = Candidates();
    TfrmSelectStateAndCity candidates(nullptr, list, QStringLiteral("en"), nullptr, nullptr, nullptr, QString(), false);
    auto image = TImageData::CreateEmpty(nef);
    candidates.SetImage(image.get());
    candidates.show();
    // The picture may arrive after the dialog is shown, hence the wait with a time limit.
    QTRY_VERIFY_WITH_TIMEOUT(shown(candidates.pnlPreview), test::kUiWaitMs);
    SaveWidgetPicture(&candidates, QStringLiteral("location_candidates_raw"));
    // Both lists hold country, state, city and sublocation in this order. This dialog takes the
    // file's path, while the candidate dialog takes the image record.
    TfrmOverwriteIPTCLocationInfo overwrite(nullptr, {QString(), QString(), QString(), QString()},
                                            {QStringLiteral("DEU / Germany"), QString(), QString(), QString()});
    overwrite.SetImage(nef);
    overwrite.show();
    QTRY_VERIFY_WITH_TIMEOUT(shown(overwrite.pnlPreview), test::kUiWaitMs);
  }

  // The dialog has a fixed border; without a preview it is narrower by the preview.
  void theCandidateDialogIsNarrowerWithoutAPreview() {
    int widths[2] = {};
    const QString images[2] = {QStringLiteral(QUORVEL_SHARED_DIR "/fixtures/images/GPS.jpg"), QStringLiteral("/no/such/image.jpg")};
    // Each image gets a new dialog, so the second width is not left over from the first. Index 0
    // has a preview and index 1 has none.
    for (int i = 0; i < 2; ++i) {
      auto list = Candidates();
      TfrmSelectStateAndCity dialog(nullptr, list, QStringLiteral("en"), nullptr, nullptr, nullptr, QString(), false);
      auto image = TImageData::CreateEmpty(images[i]);
      dialog.SetImage(image.get());
      dialog.show();
      // Equal minimum and maximum sizes mean that the user cannot resize the dialog, so the widths
      // compared below are the ones it chose itself.
      QCOMPARE(dialog.minimumSize(), dialog.maximumSize());
      widths[i] = dialog.width();
      dialog.btnCancel->click();
    }
    // 200 is a lower bound for the room the preview takes, not its exact width.
    QVERIFY2(widths[0] - widths[1] >= 200, qPrintable(QStringLiteral("%1, %2").arg(widths[0]).arg(widths[1])));
  }

  // A country typed and left chooses its code, however the box is left; the candidate gets both.
  void theCodeFollowsATypedCountry() {
    enum TLeave { ByTabThenSelect, ByClickOnSelect, ByEnter };
    // The country box is left in three ways. Tab moves the focus first, so the code can be seen
    // before the choice; a click on the button moves the focus and chooses in one step; Return
    // chooses while the focus is still in the box. In each case the code must be in place before
    // the candidate is filled.
    for (const TLeave leave : {ByTabThenSelect, ByClickOnSelect, ByEnter}) {
      auto list = ItalianCandidates(QStringLiteral("Lazio"), QStringLiteral("Roma"), QString());
      TfrmSelectStateAndCity dialog(nullptr, list, QStringLiteral("en"), nullptr, nullptr, nullptr, QString(), false);
      QVERIFY(test::ShowActive(dialog));
      QCOMPARE(dialog.coCountryCode->currentText(), QStringLiteral("ITA"));
      QLineEdit *country = dialog.coCountry->lineEdit();
      QTest::mouseClick(country, Qt::LeftButton);
      QTest::keyClick(country, Qt::Key_A, Qt::ControlModifier);
      // The lower-case spelling shows that the country is looked up without regard to case.
      QTest::keyClicks(country, QStringLiteral("germany"));
      if (leave == ByTabThenSelect) {
        // The key goes to whatever has the focus at that moment, as it would from a real keyboard.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(dialog.coCountryCode->currentText(), QStringLiteral("DEU"));
        SaveWidgetPicture(&dialog, QStringLiteral("location_candidates_country_typed"));
      }
      if (leave == ByEnter) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
      else QTest::mouseClick(dialog.btnSelect, Qt::LeftButton);
      QCOMPARE(dialog.result(), int(mrOk));
      QCOMPARE(list[0]->CountryCode, QByteArray("DEU"));
      // Compared in lower case, so the test accepts the country as typed as well as in its usual
      // spelling.
      QCOMPARE(list[0]->Country.toLower(), QStringLiteral("germany"));
    }
  }

  // The dialog opens with the focus in the first empty box of state, city and sublocation.
  void theFocusStartsInTheFirstEmptyPlaceBox() {
    // Each case leaves exactly one box empty and names that box by a pointer to the dialog's
    // member, so one loop can check them all.
    struct Case {
      QString State, City, Sublocation;
      QComboBox *TfrmSelectStateAndCity::*Focused;
    };
    const Case cases[] = {
        {QStringLiteral("Lazio"), QStringLiteral("Roma"), QString(), &TfrmSelectStateAndCity::coSublocation},
        {QStringLiteral("Lazio"), QString(), QStringLiteral("Trastevere"), &TfrmSelectStateAndCity::coCity},
        {QString(), QStringLiteral("Roma"), QStringLiteral("Trastevere"), &TfrmSelectStateAndCity::coState},
    };
    for (const Case &c : cases) {
      auto list = ItalianCandidates(c.State, c.City, c.Sublocation);
      TfrmSelectStateAndCity dialog(nullptr, list, QStringLiteral("en"), nullptr, nullptr, nullptr, QString(), false);
      QVERIFY(test::ShowActive(dialog));
      QComboBox *expected = dialog.*c.Focused;
      QWidget *focused = QApplication::focusWidget();
      // In an editable combo box the focus may be reported for the box itself or for its line
      // edit, and both count. On failure the message names the widget that had the focus instead.
      QVERIFY2(focused && (focused == expected || focused == expected->lineEdit()),
               qPrintable(focused ? focused->objectName() + u' ' + QString::fromLatin1(focused->metaObject()->className())
                                  : QStringLiteral("no focus")));
      dialog.btnCancel->click();
    }
  }

  // The questions of a place-name run over several images, asked between its steps, answer the keys
  // at once: text typed into the candidate dialog's focused box and Return choose the place; Esc in
  // the overwrite question, also after a click into its preview, ends the run and writes nothing.
  void theQuestionsOfARunTakeTheKeysAtOnce() {
    // The keyboard handling is installed on the application rather than on a dialog, so it also
    // covers the dialogs that the run opens by itself.
    TDialogKeyboard::Install(*qApp);
    test::TLocalHttpServer places;
    // The nearest of two places has no city: the candidate dialog opens in that box.
    places.PathResponses["/findNearbyPlaceName"] = test::TLocalHttpServer::Ok(
        "<geonames><geoname><name>Haar</name><countryCode>DE</countryCode><countryName>Germany</countryName>"
        "<distance>0.4</distance></geoname></geonames>");
    places.PathResponses["/findNearbyPostalCodes"] = test::TLocalHttpServer::Ok(
        "<geonames><code><name></name><countryCode>DE</countryCode><adminName1>Bayern</adminName1>"
        "<distance>1</distance></code><code><name>Vaterstetten</name><countryCode>DE</countryCode>"
        "<adminName1>Bayern</adminName1><distance>3</distance></code></geonames>");
    places.PathResponses["/search"] = test::TLocalHttpServer::Ok("<geonames/>");
    const QString savedUrl = GetGeoNamesSettings().FreeBaseUrl;
    const bool savedCommercial = GetGeoNamesSettings().UseCommercial;
    GetGeoNamesSettings().SetFreeBaseUrl(places.Url(QStringLiteral("/")));
    GetGeoNamesSettings().UseCommercial = false;
    // An entry kept from an earlier lookup could answer for this position without the server being
    // asked, so the cache starts empty, and the guard empties it again for later tests.
    GetLocationCache().Clear();
    TLocationDialogsUi dialogs;
    SetLocationDialogs(&dialogs);
    // Declared after the dialogs object, the guard runs before that object is destroyed, so the
    // hook never points to a dead one. It also runs when a check fails and returns early.
    const auto restore = qScopeGuard([savedUrl, savedCommercial] {
      SetLocationDialogs(nullptr);
      GetGeoNamesSettings().FreeBaseUrl = savedUrl;
      GetGeoNamesSettings().UseCommercial = savedCommercial;
      GetLocationCache().Clear();
    });
    std::vector<std::shared_ptr<TImageData>> images;
    for (int i = 0; i < 2; ++i) {
      images.push_back(TImageData::CreateEmpty(QStringLiteral(QUORVEL_SHARED_DIR "/fixtures/images/GPS.jpg")));
      images.back()->EnsureLoaded();
    }
    // Read after loading and before the run, this is the value the image must still have at the
    // end.
    const QString cityBefore = VariantText(images[0]->GetValue(TImageDataItemType::IptcCity));
    QWidget window;
    window.resize(800, 600);
    QVERIFY(test::ShowActive(window));
    TLocationInfoOptions options;
    options.Owner = &window;
    // As the window's command does between its steps.
    options.OnProgress = [] { QCoreApplication::processEvents(); };

    QString typedInto;
    // The run blocks inside each modal dialog, so both handlers have to be in place before it
    // starts. A failed check in a handler only leaves the handler; the texts are therefore carried
    // out in variables and compared after the run, where a dialog that never opened shows as an
    // empty text.
    WhenModal<TfrmSelectStateAndCity>([&](TfrmSelectStateAndCity &candidates) {
      // Keys reach a dialog only once its window is active.
      QVERIFY(QTest::qWaitFor([&] { return QApplication::activeWindow() == &candidates; }, test::kUiWaitMs));
      // No box is clicked first: the text lands in the city box only if the dialog opened with the
      // focus there.
      test::TypeIntoWindow(candidates, QStringLiteral("Altstadt"));
      typedInto = candidates.coCity->currentText();
      test::PressInWindow(candidates, Qt::Key_Return);
      QVERIFY2(!candidates.isVisible(), "Return");
    });
    QString newCity;
    WhenModal<TfrmOverwriteIPTCLocationInfo>([&](TfrmOverwriteIPTCLocationInfo &overwrite) {
      QVERIFY(QTest::qWaitFor([&] { return QApplication::activeWindow() == &overwrite; }, test::kUiWaitMs));
      QCOMPARE(overwrite.focusWidget(), overwrite.cbtnSetEmptyFieldsOnly);
      // Index 2 is the city, so this shows that the text typed into the first dialog reached the
      // second.
      newCity = overwrite.edNew[2]->text();
      SaveWidgetPicture(&overwrite, QStringLiteral("location_overwrite_in_a_run"));
      // The click could take the focus away from the buttons, and Esc must close the question all
      // the same.
      QTest::mouseClick(overwrite.ImageView->View(), Qt::LeftButton);
      test::PressInWindow(overwrite, Qt::Key_Escape);
      QVERIFY2(!overwrite.isVisible(), "Esc after a click into the preview");
    });
    QString error;
    GetLocationInfoForImages(images, options, error);
    QCOMPARE(typedInto, QStringLiteral("Altstadt"));
    QCOMPARE(newCity, QStringLiteral("Altstadt"));
    QCOMPARE(VariantText(images[0]->GetValue(TImageDataItemType::IptcCity)), cityBefore);
    // The city could match by chance, so the image must also report that it has no changes waiting
    // to be saved.
    QVERIFY(!images[0]->HasChanges());
  }

  void overwriteQuestion() {
    const QStringList oldValues = {QStringLiteral("DEU / Germany"), QStringLiteral("Bayern"), QStringLiteral("Augsburg"),
                                   QString()};
    const QStringList newValues = {QStringLiteral("DEU / Germany"), QStringLiteral("Bayern"), QStringLiteral("München"),
                                   QStringLiteral("Schwabing")};
    // With more images to come, the two buttons that answer for all of them are offered; for the
    // last image they are hidden. Everything else is the same in both rounds.
    for (const bool more : {true, false}) {
      TfrmOverwriteIPTCLocationInfo dialog(nullptr, oldValues, newValues);
      dialog.SetImage(QStringLiteral(QUORVEL_SHARED_DIR "/fixtures/images/GPS.jpg"));
      dialog.SetMultiple(more);
      dialog.show();
      QCOMPARE(dialog.btnYesToAll->isVisible(), more);
      QCOMPARE(dialog.btnNoToAll->isVisible(), more);
      QCOMPARE(dialog.edNew[2]->text(), QStringLiteral("München"));
      QCOMPARE(dialog.minimumSize(), dialog.maximumSize());  // a fixed border
      SaveWidgetPicture(&dialog, more ? QStringLiteral("location_overwrite_more") : QStringLiteral("location_overwrite_last"));
      // Esc gives mrCancel rather than a plain No, and in a run this is what ends it.
      QTest::keyClick(&dialog, Qt::Key_Escape);
      QCOMPARE(dialog.result(), int(mrCancel));
    }
  }
};

// The class with Q_OBJECT is declared in this .cpp file, so the moc output has to be included
// after it; without that the signals and slots would have no meta-object code.
QUORVEL_TEST_MAIN(LocationDialogsTest)
#include "LocationDialogsTest.moc"
