/*
 * Checks the XML error dialog and the nearby search dialog by building them directly, working
 * their widgets and reading back what they hold. The nearby tests follow one path: favourites, an
 * image and a map position go into the constructor, a reference, radius or unit is chosen, and
 * Condition or GetConditionText gives the outcome. Each test builds its own favourites and
 * dialogs, so none depends on another having run.
 */
#include "locations/ui/SearchNearby.h"
#include "locations/ui/XmlParseError.h"

#include "../support/UiClicks.h"
#include "../support/WidgetPictures.h"
#include "imagedata/record/ImageData.h"
#include "locations/LocationFavorites.h"
#include "support/TestMain.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextDocument>
#include <QToolButton>
#include <QtTest>

using namespace quorvel;

// Qt Test runs the private slots as tests; a slot whose name ends in _data supplies the rows for
// the slot named before that ending.
class PlaceSearchDialogsTest : public QObject {
  Q_OBJECT

  static void AddFavorites(TLocationFavorites &favorites) {
    // The order matters: the tests address these entries as 0, 1 and 2. Their radii are 25 m, 2500
    // m and none.
    favorites.Add(QStringLiteral("Garden"), 25, 48.1, 11.5, true, false, kUnsetAltitude, QByteArray(), QString(),
                  QString(), QString(), QString(), QString(), nullptr);
    favorites.Add(QStringLiteral("Lake"), 2500, 47.9, 11.3, true, false, kUnsetAltitude, QByteArray(), QString(),
                  QString(), QString(), QString(), QString(), nullptr);
    favorites.Add(QStringLiteral("Spot"), 0, 47.0, 11.0, true, false, kUnsetAltitude, QByteArray(), QString(),
                  QString(), QString(), QString(), QString(), nullptr);
  }

 private Q_SLOTS:
  // The reason and the address come from outside (a server's reason phrase): shown as written, never
  // as a heading or a link of the server's.
  void xmlErrorShowsReasonPlaceAndText() {
    // Markup in the reason makes the check meaningful: a label that guessed the format would
    // render the heading and the link instead of showing the tags.
    TXmlReplyProblem problem{
        QStringLiteral("<h1 style=\"color:red\">Start-end tags mismatch</h1><a href=\"http://127.0.0.1:1/\">more</a>"), 2,
        17};
    const QByteArray xml = "<html>\n<body><p>Busy</body></html>";
    const QString url = QStringLiteral("https://places.invalid/search?q=<b>x</b>");
    TfrmXmlParseError dialog(nullptr, xml, url, problem);
    dialog.show();
    QCOMPARE(dialog.lblErrorText->textFormat(), Qt::PlainText);
    QCOMPARE(dialog.lblErrorText->text(), problem.Reason);
    QCOMPARE(dialog.lblErrorLineAndPos->text(), QStringLiteral("Line: 2, Position in Line: 17"));
    // A tool tip may be read as rich text, so it is rendered here as HTML. The plain text equals
    // the address only if its b tags were escaped.
    QTextDocument tip;
    tip.setHtml(dialog.lblSrcUrl->toolTip());
    QCOMPARE(tip.toPlainText(), url);
    QCOMPARE(dialog.memXml->toPlainText(), QString::fromLatin1(xml));
    dialog.btnCopyToClipboard->click();
    QCOMPARE(QGuiApplication::clipboard()->text(), QString::fromLatin1(xml));
    SaveWidgetPicture(&dialog, QStringLiteral("xml_parse_error"));
  }

  void nearbyFallsBackThroughTheReferences_data() {
    QTest::addColumn<bool>("goneFavorite");
    QTest::addColumn<bool>("imageHasPosition");
    QTest::addColumn<bool>("mapValid");
    QTest::addColumn<int>("reference");
    // The last column is the reference expected: a favourite that is gone gives way to the image's
    // position, then to the map's. With nothing valid the dialog stays on the favourites.
    QTest::newRow("deleted favourite, image") << true << true << true
                                              << int(TImageSearchReference::CurrentImage);
    QTest::newRow("deleted favourite, no image position")
        << true << false << true << int(TImageSearchReference::MapPosition);
    QTest::newRow("nothing valid") << false << false << false << int(TImageSearchReference::Favorite);
  }

  void nearbyFallsBackThroughTheReferences() {
    QFETCH(bool, goneFavorite);
    QFETCH(bool, imageHasPosition);
    QFETCH(bool, mapValid);
    QFETCH(int, reference);
    TLocationFavorites favorites;
    AddFavorites(favorites);
    auto image = TImageData::CreateEmpty();
    if (imageHasPosition) image->SetPosition(false, 1, 48.0, 11.0, 1000, 1000, 1000, false);
    // The condition text of a favourite reference, written by the dialog itself, then the favourite gone.
    QByteArray text;
    if (goneFavorite) {
      // Letting a first dialog write the text keeps the test independent of the text's format.
      TfrmSearchNearby writer(nullptr, QByteArray(), nullptr, favorites, QString(), 1000, 1000);
      writer.ChooseReference(TImageSearchReference::Favorite);
      // A name the list does not hold has the same effect as deleting the favourite after the text
      // was stored.
      text = writer.GetConditionText().replace("Garden", "Gone");
    }
    // A latitude of 1000 lies outside -90 to 90 and so stands for a map without a valid position.
    TfrmSearchNearby dialog(nullptr, text, image.get(), favorites, QString(), mapValid ? 48.2 : 1000, 11.2);
    QCOMPARE(int(dialog.Condition().Reference), reference);
    // The dialog is not shown here, so isVisible would be false in every row; isVisibleTo tells
    // whether the box would appear with the dialog.
    QCOMPARE(dialog.coFavorites->isVisibleTo(&dialog), reference == int(TImageSearchReference::Favorite));
  }

  void nearbyFavoriteRadiusAndUnits() {
    TLocationFavorites favorites;
    AddFavorites(favorites);
    // The name passed in decides which favourite is preselected; "Lake" is the second entry, so a
    // fallback to the first would be noticed.
    TfrmSearchNearby dialog(nullptr, QByteArray(), nullptr, favorites, QStringLiteral("Lake"), 48.2, 11.2);
    dialog.ChooseReference(TImageSearchReference::Favorite);
    QCOMPARE(dialog.coFavorites->currentText(), QStringLiteral("Lake"));
    dialog.show();
    SaveWidgetPicture(&dialog, QStringLiteral("search_nearby"));

    // Choosing a favourite takes over its radius in a fitting unit: 25 stays in metres, 2500 m
    // becomes 2.5 km. "Spot" has radius 0, so the 2.5 km of the step before remain; the order of
    // the cases matters.
    struct {
      int index;
      double distance;
      TImageSearchDistanceUnit unit;
    } const cases[] = {{0, 25, TImageSearchDistanceUnit::Meters},
                       {1, 2.5, TImageSearchDistanceUnit::Kilometers},
                       {2, 2.5, TImageSearchDistanceUnit::Kilometers}};
    for (const auto &c : cases) {
      dialog.ChooseFavorite(c.index);
      QCOMPARE(dialog.Condition().Distance, c.distance);
      QCOMPARE(dialog.Condition().DistanceUnit, c.unit);
      QCOMPARE(dialog.edRadius->value(), c.distance);
    }
    QCOMPARE(dialog.Condition().FavoriteName, QStringLiteral("Spot"));

    // A change of unit converts the number and keeps the distance: 1 mile becomes 5280 feet and
    // then 1 mile again. The feet are rounded because the conversion need not come out whole.
    dialog.ChooseUnit(TImageSearchDistanceUnit::Miles);
    dialog.edRadius->setValue(1);
    dialog.ChooseUnit(TImageSearchDistanceUnit::Feet);
    QCOMPARE(qRound(dialog.edRadius->value()), 5280);
    dialog.ChooseUnit(TImageSearchDistanceUnit::Miles);
    QCOMPARE(dialog.edRadius->value(), 1.0);
    QVERIFY2(dialog.GetConditionText().contains(" mi "), dialog.GetConditionText().constData());
    QVERIFY(dialog.GetConditionText().contains("Spot"));
  }

  // The radius typed one key at a time takes a comma as the decimal point, never as a thousands
  // separator.
  void nearbyRadiusTypedWithACommaIsADecimal() {
    TLocationFavorites favorites;
    TfrmSearchNearby dialog(nullptr, QByteArray(), nullptr, favorites, QString(), 48.2, 11.2);
    QVERIFY(test::ShowActive(dialog));
    dialog.edRadius->setFocus();
    // Selects the old radius so that the typed text replaces it. Read as a thousands separator,
    // the comma would give 25 instead of 2.5.
    QTest::keyClick(dialog.edRadius, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(dialog.edRadius, QStringLiteral("2,5"));
    QTest::mouseClick(dialog.btnOk, Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.Condition().Distance, 2.5);
  }

  void nearbySubfoldersAndAdvanced() {
    TLocationFavorites favorites;
    TfrmSearchNearby dialog(nullptr, QByteArray(), nullptr, favorites, QString(), 48.2, 11.2);
    dialog.SetApplyToSubfolders(true);
    QVERIFY(dialog.GetApplyToSubfolders());
    // Disabling the button makes the answer false although it is still checked.
    dialog.cbtnApplyToSubfolders->setEnabled(false);
    QVERIFY(!dialog.GetApplyToSubfolders());
    QVERIFY(!dialog.AdvancedRequested());
    dialog.edRadius->setValue(321);
    // The advanced button also accepts the dialog, so the radius entered before, 321, reaches the
    // condition and is not lost; the flag tells the caller which way it was closed.
    dialog.btnAdvanced->click();
    QVERIFY(dialog.AdvancedRequested());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.Condition().Distance, 321.0);
  }
};

// The moc output is included after the class because a Q_OBJECT class defined in a .cpp file needs
// it in the same file.
QUORVEL_TEST_MAIN(PlaceSearchDialogsTest)
#include "PlaceSearchDialogsTest.moc"
