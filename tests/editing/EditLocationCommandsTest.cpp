// The edit dialog's commands for one or all images: web look-ups with Esc, templates and other images'
// values, values for all images and favourites. Services and file choices are faked; modal dialogs are
// answered as a user would.
#include "editing/ui/EditLocation.h"

#include "../imagedata/saving/TagComparison.h"
#include "../support/ChildRun.h"
#include "../support/EditDialogTesting.h"
#include "../support/LocalHttpServer.h"
#include "../support/WidgetPictures.h"
#include "common/interaction/Prompt.h"
#include "../support/SharedFixtures.h"
#include "../support/UiWait.h"
#include "editing/DataTemplates.h"
#include "editing/ui/EditDataSelectFields.h"
#include "editing/ui/TemplateNameDialogs.h"
#include "common/storage/EditHistory.h"
#include "common/storage/IniFile.h"
#include "imagedata/record/ImageData.h"
#include "imagedata/record/ImageDataItem.h"
#include "imagedata/saving/ImageDataQueue.h"
#include "imagedata/record/ui/EditDataItemHistory.h"
#include "locations/GeoNamesSettings.h"
#include "locations/LocationCache.h"
#include "locations/LocationFavorites.h"
#include "locations/ui/LocationDialogs.h"
#include "locations/ui/LocationFavoritesDialog.h"
#include "locations/ui/OverwriteIPTCLocationInfo.h"
#include "locations/ui/SelectStateAndCity.h"
#include "settings/Settings.h"
#include "support/SettingsHome.h"
#include "support/TestMain.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

using namespace quorvel;
using T = TImageDataItemType;

namespace {

using test::kImages;

// The conversion's own result is not looked at. The value starts at -1, which no test here
// expects, so a number that was not filled in fails the comparison that uses it.
double Altitude(TImageData &record) {
  double value = -1;
  VariantToDouble(record.GetValue(T::GpsAltitude), value);
  return value;
}

// Answers the next modal dialogs, in order, once each is shown.
void AnswerModals(QList<std::function<void(QWidget *)>> answers) {
  // The answers move into shared storage because the timer's slot runs long after this function
  // has returned. Call it before the click that opens the dialog: that click only returns once the
  // dialog is closed, and the timer fires inside the dialog's own event loop.
  auto queue = std::make_shared<QList<std::function<void(QWidget *)>>>(std::move(answers));
  // The timer belongs to the application and goes only after the last answer, so pass exactly as
  // many answers as dialogs will open. One left over would be given to the next modal dialog that
  // appears, even in a later test.
  auto *timer = new QTimer(qApp);
  // A guarded pointer: the next dialog may live where the last one did.
  auto last = std::make_shared<QPointer<QWidget>>();
  QObject::connect(timer, &QTimer::timeout, timer, [timer, queue, last] {
    QWidget *modal = QApplication::activeModalWidget();
    // A dialog stays the active one for many ticks but gets one answer only. The answer therefore
    // has to close it, or the click that opened it never returns.
    if (!modal || modal == *last) return;
    *last = modal;
    // The dialog is noted and its answer taken off the list before the answer runs. Ticks that
    // arrive while the answer itself runs an event loop thus find nothing to repeat.
    queue->takeFirst()(modal);
    // Deleting is deferred because this code runs inside the timer's own signal.
    if (queue->isEmpty()) timer->deleteLater();
  });
  // Polling every 20 ms is needed because a modal dialog does not announce itself to the test.
  timer->start(20);
}

// The place service as a server on 127.0.0.1 naming one place, Haar, with the postal codes given; the
// place look-ups and their dialogs use it while this lives.
class TLocalPlaces {
 public:
  // The old address is read in the initialiser, before the body redirects the global settings, so
  // that the destructor can put it back.
  explicit TLocalPlaces(const QByteArray &postalCodes) : FSavedUrl(GetGeoNamesSettings().FreeBaseUrl) {
    Server.PathResponses["/findNearbyPlaceName"] = test::TLocalHttpServer::Ok(
        "<geonames><geoname><name>Haar</name><countryCode>DE</countryCode><countryName>Germany</countryName>"
        "<distance>0.4</distance></geoname></geonames>");
    Server.PathResponses["/findNearbyPostalCodes"] = test::TLocalHttpServer::Ok(postalCodes);
    // An empty result list is a valid answer without places, as opposed to a failed request.
    Server.PathResponses["/search"] = test::TLocalHttpServer::Ok("<geonames/>");
    GetGeoNamesSettings().SetFreeBaseUrl(Server.Url(QStringLiteral("/")));
    // Only the free address points to the local server, so the commercial service has to be off
    // for the look-ups to arrive there.
    GetGeoNamesSettings().UseCommercial = false;
    // An answer cached by an earlier look-up could otherwise be used in place of a request to this
    // server.
    GetLocationCache().Clear();
    // The global hook keeps a pointer to a member of this object, so the object must stay where it
    // is and outlive the look-ups.
    SetLocationDialogs(&FDialogs);
  }
  ~TLocalPlaces() {
    // The hook is withdrawn first, while the dialogs object still exists. Clearing the cache below
    // keeps the invented places out of later tests.
    SetLocationDialogs(nullptr);
    GetGeoNamesSettings().FreeBaseUrl = FSavedUrl;
    GetLocationCache().Clear();
  }
  // A copy would leave the hook pointing into the first object, and whichever of the two died
  // first would undo the redirection for both.
  TLocalPlaces(const TLocalPlaces &) = delete;
  TLocalPlaces &operator=(const TLocalPlaces &) = delete;

  test::TLocalHttpServer Server;

 private:
  QString FSavedUrl;
  TLocationDialogsUi FDialogs;
};

}  // namespace

// Qt Test runs the private slots one after another on a single instance, so FHome is shared by the
// tests that use it. Within a test the settings and records are declared before the form: the form
// gets a bare pointer to the settings, which must still be valid when it is destroyed.
class EditLocationCommandsTest : public QObject {
  Q_OBJECT

  const test::TSettingsHome FHome{{.Pictures = true}};

  // The caller owns the result and has to keep it alive longer than any form it is handed to.
  std::unique_ptr<TSettings> MakeSettings() { return FHome.MakeSettings(); }

 private Q_SLOTS:
  void altitudeRunSkipsImagesWithoutPositionAndEscStops() {
    auto settings = MakeSettings();
    auto records = Records({"GPS.jpg", "Canon.jpg", "GPS.jpg"});
    TfrmEditLocation form(nullptr, TEditDataOptions{}, records);
    form.UseSettings(settings.get());
    form.show();
    QVERIFY(form.btnGetAltitudeForAll->isVisible());
    SaveWidgetPicture(&form, QStringLiteral("edit_location_commands_several"));
    int asked = 0;
    bool barShown = false;
    // The last argument is the output. The state of the dialog is sampled from inside the call,
    // the one moment at which the test can see the run in progress.
    form.AltitudeSource = [&](double latitude, double, double &height) {
      ++asked;
      barShown = form.pbGetAltitude->isVisible() && !form.btnOk->isEnabled() && !form.btnNext->isEnabled();
      // GPS.jpg lies at about 54.99 degrees north, so both its records get 123.5. A call with a
      // wrong latitude would deliver the other number and fail the checks below.
      height = latitude > 50 ? 123.5 : -32768;
      return true;
    };
    TScriptedPrompter prompts;
    // The reply has to be waiting before the click, since the message is asked for while the click
    // is still being handled.
    prompts.Answer(mrOk);
    form.btnGetAltitudeForAll->click();
    QCOMPARE(asked, 2);  // Canon.jpg has no position
    QVERIFY(barShown);
    QVERIFY(!form.pbGetAltitude->isVisible() && form.btnGetAltitudeForAll->isVisible() && form.btnOk->isEnabled());
    QCOMPARE(Altitude(*records[0]), 123.5);
    QCOMPARE(Altitude(*records[2]), 123.5);
    // The skipped image is reported once at the end, as 1 of 3, and not with a message of its own
    // during the run.
    QCOMPARE(prompts.Requests().size(), 1);
    QCOMPARE(prompts.Requests()[0].Text,
             QStringLiteral("No altitude found for the specified coordinates of 1/3 images."));
    // Only the first five characters are compared, which leaves open what the box shows after the
    // number.
    QCOMPARE(form.edAltitude->text().left(5), QStringLiteral("123.5"));

    // Esc stops the run after the image at hand; the dialog stays open.
    asked = 0;
    // QDialog turns Esc into reject(), so calling it here has the effect of the key pressed during
    // the first request.
    form.AltitudeSource = [&](double, double, double &height) {
      ++asked;
      form.reject();
      height = 7;
      return true;
    };
    // The third image has a position too, so without the stop the source would be asked a second
    // time.
    form.btnGetAltitudeForAll->click();
    QCOMPARE(asked, 1);
    QCOMPARE(form.result(), 0);
    // The count is still 1 from the first run: a run stopped by the user ends without a message.
    QCOMPARE(prompts.Requests().size(), 1);

    // A failing request stops the run with the service's message; earlier values stay.
    asked = 0;
    form.AltitudeSource = [&](double, double, double &height) {
      height = 99;
      // The counter is raised before the comparison: the first call gives 1 and succeeds, the
      // second gives 2 and fails. As Canon.jpg is skipped, the failure falls on the third image,
      // after the first has received its 99.
      return ++asked == 1;
    };
    prompts.Answer(mrOk);
    form.btnGetAltitudeForAll->click();
    QCOMPARE(asked, 2);
    QVERIFY(prompts.Requests().last().Text.contains(QStringLiteral("An error or timeout occured while retrieving")));
    QCOMPARE(Altitude(*records[0]), 99.0);
    QCOMPARE(form.edAltitude->text().left(2), QStringLiteral("99"));
  }

  void timeZoneRunCountsImagesWithoutPosition() {
    auto settings = MakeSettings();
    auto records = Records({"GPS.jpg", "Canon.jpg"});
    TfrmEditLocation form(nullptr, TEditDataOptions{}, records);
    form.UseSettings(settings.get());
    form.TimeZoneSource = [](double, double, double, QString &zone, double &offset) {
      zone = QStringLiteral("Europe/London");
      // Offsets are fractions of a day, so one hour is 1/24.
      offset = 1.0 / 24;
      return true;
    };
    TScriptedPrompter prompts;
    prompts.Answer(mrOk);
    form.btnGetTimezoneForAll->click();
    QCOMPARE(records[0]->TakenDateZone(), 1.0 / 24);
    // 1000 is far outside any offset measured in days, so it shows that the image without a
    // position was given no zone.
    QCOMPARE(records[1]->TakenDateZone(), 1000.0);
    QCOMPARE(prompts.Requests()[0].Text,
             QStringLiteral("No timezone found for the specified coordinates of 1/2 images."));
    // One image: the short message.
    auto one = Records({"Canon.jpg"});
    // With a single record the commands for all images are hidden. The form is never shown here,
    // so isHidden() is asked: isVisible() would be false for every widget of it.
    TfrmEditLocation single(nullptr, TEditDataOptions{}, one);
    single.UseSettings(settings.get());
    QVERIFY(single.btnGetTimezoneForAll->isHidden() && single.btnSetForAll->isHidden());
    // Without a position the button stays disabled; the command itself still reports.
    QVERIFY(!single.btnGetTimezone->isEnabled());
    prompts.Answer(mrOk);
    // The command is called directly because click() does nothing on a disabled button.
    single.GetTimeZone(false);
    // The prompter is shared with the first form, so this message is the second request.
    QCOMPARE(prompts.Requests()[1].Text, QStringLiteral("No timezone found for specified coordinates."));
  }

  void templateValuesComeInThroughTheFieldChoice() {
    auto settings = MakeSettings();
    // The folder is derived from the settings' data folder, so that the form, which gets the same
    // settings, finds the template written here.
    const TDataTemplates templates(TDataTemplates::FolderOf(settings->DataFolder()));
    auto source = TImageData::CreateEmpty();
    // The null device reads as an empty file, so the source starts without values and the template
    // holds just the two set below.
    source->LoadFromXmpFile(QStringLiteral("/dev/null"));
    source->SetValue(T::IptcCity, Variant(QStringLiteral("Oslo")));
    source->SetValue(T::IptcHeadline, Variant(QStringLiteral("Fjord")));
    QByteArray messages;
    // The mask puts both fields into the template. The headline can then only be missing from the
    // record because it was not ticked later.
    QVERIFY(templates.Write(*source, QStringLiteral("Norway"), QStringLiteral("exiftool"),
                            ItemTypeBit(T::IptcCity) | ItemTypeBit(T::IptcHeadline), messages));
    auto records = Records({"GPS.jpg"});
    TfrmEditLocation form(nullptr, TEditDataOptions{}, records);
    form.UseSettings(settings.get());
    form.show();
    QString title;
    bool okEnabled = false;
    // Two dialogs follow each other: the list of templates, then the choice of fields. The answers
    // are given in that order.
    AnswerModals({[](QWidget *modal) {
                    auto *pick = qobject_cast<TfrmLoadTemplate *>(modal);
                    if (pick && pick->lbTemplates->count() > 0) pick->lbTemplates->item(0)->setSelected(true);
                    // Calling the slot by name works on the plain widget pointer, so the dialog
                    // closes even if it is not of the expected type.
                    modal->metaObject()->invokeMethod(modal, "accept");
                  },
                  [&](QWidget *modal) {
                    title = modal->windowTitle();
                    if (auto *choice = qobject_cast<TfrmEditDataSelectFields *>(modal)) {
                      // Each box is clicked only if its state differs from the one wanted: ticked
                      // for the city, clear for the headline. The outcome does not depend on how
                      // the dialog starts.
                      for (T field : {T::IptcHeadline, T::IptcCity}) {
                        // A fresh section checks nothing: the user ticks the city only.
                        if (choice->FieldBox(field)->isChecked() != (field == T::IptcCity)) choice->FieldBox(field)->click();
                      }
                      SaveWidgetPicture(choice, QStringLiteral("edit_location_assign_from_template"));
                      okEnabled = choice->btnOk->isEnabled();
                      choice->btnOk->click();
                    }
                    // If the dialog is of another type, or OK did not close it, this ends it. The
                    // test then fails at a comparison and does not hang in the dialog.
                    if (modal->isVisible()) modal->metaObject()->invokeMethod(modal, "reject");
                  }});
    // The click returns after both dialogs have closed, so the local variables captured by
    // reference are alive while the answers use them and are final when compared.
    form.btnLoadFromTemplate->click();
    QCOMPARE(title, QStringLiteral("Assign from Template (Norway)"));
    QVERIFY(okEnabled);
    QCOMPARE(VariantText(records[0]->GetValue(T::IptcCity)), QStringLiteral("Oslo"));
    // The check is for a difference and not for an empty text, because it makes no claim about the
    // headline the photo has itself.
    QVERIFY(VariantText(records[0]->GetValue(T::IptcHeadline)) != QStringLiteral("Fjord"));
    // The record and the box are checked separately: the value has to arrive in both.
    QCOMPARE(qobject_cast<QComboBox *>(form.FieldControls.at(T::IptcCity))->currentText(), QStringLiteral("Oslo"));
  }

  void anotherImageGivesItsTextsDatesAndPosition() {
    auto settings = MakeSettings();
    auto records = Records({"Canon.jpg"});
    TfrmEditLocation form(nullptr, TEditDataOptions{}, records);
    form.UseSettings(settings.get());
    // The file dialog is replaced by a function that returns the path at once, so no modal dialog
    // has to be answered here.
    form.ChooseImageFile = [](QWidget *) { return kImages + QStringLiteral("GPS.jpg"); };
    form.btnLoadFromImage->click();
    // The tolerance of a millionth of a degree allows for the rounding of a latitude that the
    // expected number gives to eight decimals.
    QVERIFY(std::fabs(records[0]->GetLatitude(0) - 54.98966667) < 1e-6);
    // The folder of the chosen image is remembered for the next time. cleanPath() removes the
    // trailing slash that kImages carries, as the setting is expected without it.
    QCOMPARE(settings->TemplateFromImagePath, QDir::cleanPath(kImages));
    QVERIFY(!form.edLatitudeDecimal->text().isEmpty());
  }

  void favouriteKeepsTheDirectionAndMovesThePosition() {
    auto settings = MakeSettings();
    settings->LocationFavorites().Add(QStringLiteral("Home"), 100, 48.5, 2.25, false, false, -10000, QByteArray(),
                                      QString(), QString(), QString(), QStringLiteral("Paris"), QString(), nullptr);
    auto records = Records({"Canon.jpg"});
    TfrmEditLocation form(nullptr, TEditDataOptions{}, records);
    form.UseSettings(settings.get());
    QCOMPARE(form.coFavorites->count(), 1);
    form.coFavorites->setCurrentIndex(0);
    // setCurrentIndex() does not emit activated(), which Qt sends only for a choice made by the
    // user, so the signal is emitted by hand after the index is set.
    Q_EMIT form.coFavorites->activated(0);
    QCOMPARE(records[0]->GetLatitude(0), 48.5);
    QCOMPARE(VariantText(records[0]->GetValue(T::IptcCity)), QStringLiteral("Paris"));
    QCOMPARE(form.edLatitudeDecimal->text().left(4), QStringLiteral("48.5"));
  }

  void favouritesEditButtonOpensTheManagerOnTheChosenOne() {
    auto settings = MakeSettings();
    settings->LocationFavorites().Add(QStringLiteral("Home"), 100, 48.5, 2.25, false, false, -10000, QByteArray(),
                                      QString(), QString(), QString(), QStringLiteral("Paris"), QString(), nullptr);
    auto records = Records({"GPS.jpg"});
    TfrmEditLocation form(nullptr, TEditDataOptions{}, records);
    form.UseSettings(settings.get());
    // The form is not shown, so the question is whether the button would be visible if it were.
    QVERIFY(form.btnFavoritesEdit->isVisibleTo(&form));

    // A chosen entry is edited on its own; Cancel leaves the list as it was.
    form.coFavorites->setCurrentIndex(0);
    QString editedName;
    bool editOne = false;
    AnswerModals({[&](QWidget *modal) {
      auto *dialog = qobject_cast<TfrmLocationFavorites *>(modal);
      if (!dialog) return;
      editedName = dialog->edName->text();
      editOne = dialog->Edit().Mode() == TLocationFavoritesEdit::EditOne;
      // A change is made before Cancel so that there is something to discard; the last check of
      // the test looks at this city again.
      dialog->edCity->setEditText(QStringLiteral("Lyon"));
      dialog->btnCancel->click();
    }});
    form.btnFavoritesEdit->click();
    QCOMPARE(editedName, QStringLiteral("Home"));
    QVERIFY(editOne);
    QVERIFY(!form.FavoritesChanged());

    // Without a chosen entry a new favourite is added at the image's position.
    form.coFavorites->setCurrentIndex(-1);
    bool addMode = false;
    AnswerModals({[&](QWidget *modal) {
      auto *dialog = qobject_cast<TfrmLocationFavorites *>(modal);
      if (!dialog) return;
      // The mode is read before OK is pressed, while the dialog is still open.
      addMode = dialog->Edit().Mode() == TLocationFavoritesEdit::NewAtPosition;
      dialog->edName->setText(QStringLiteral("Fjord"));
      dialog->btnOk->click();
    }});
    form.btnFavoritesEdit->click();
    QVERIFY(addMode);
    QVERIFY(form.FavoritesChanged());
    // The form already lists two favourites while the settings still hold one: the form works on
    // its own list until it is accepted.
    QCOMPARE(form.coFavorites->count(), 2);
    // The settings get the list only with the edit dialog's OK.
    QCOMPARE(settings->LocationFavorites().GetCount(), 1);
    form.accept();
    QCOMPARE(form.result(), int(QDialog::Accepted));
    const TLocationFavorites &favorites = settings->LocationFavorites();
    // The entry is found by its name, so the test does not depend on where in the list a new
    // favourite is put.
    const TLocationFavorite *added = favorites.GetItem(favorites.IndexOfName(QStringLiteral("Fjord")));
    QVERIFY(added);
    QVERIFY(std::fabs(added->Latitude - records[0]->GetLatitude(0)) < 1e-6);
    // Paris, not Lyon: the city typed before Cancel must not slip into the settings with the list
    // that OK stores.
    QCOMPARE(favorites.GetItem(favorites.IndexOfName(QStringLiteral("Home")))->City, QStringLiteral("Paris"));
  }

  void fieldMenuCopiesBetweenFieldsAndImages() {
    auto records = Records({"IPTC.jpg", "GPS.jpg"});
    const QString otherKeywords = VariantText(records[1]->GetValue(T::IptcKeywords));
    TfrmEditLocation form(nullptr, TEditDataOptions{}, records);
    // Finds the entry for a field by the ordinal stored in the action's data, so the test does not
    // depend on menu texts. It gives null if the submenu has no such entry; the submenu name
    // itself must exist.
    const auto item = [&form](T field, const QString &submenu, T other) -> QAction * {
      QMenu *menu = form.FieldMenu(field);
      auto *sub = menu->findChild<QMenu *>(submenu);
      for (QAction *action : sub->actions())
        if (action->data().toInt() == Ord(other)) return action;
      return nullptr;
    };
    // The keywords go into the caption joined with "; ".
    auto *caption = qobject_cast<QPlainTextEdit *>(form.FieldControls.at(T::IptcCaption));
    // The caption is emptied first so that the text compared below is the inserted one alone.
    caption->setPlainText(QString());
    QAction *keywords = item(T::IptcCaption, "subInsertFrom", T::IptcKeywords);
    QVERIFY(keywords && keywords->isEnabled());
    keywords->trigger();
    QCOMPARE(caption->toPlainText(), QStringLiteral("ExifTool; IPTC; Test"));
    // The headline into the keywords, split at "," and ";".
    qobject_cast<QComboBox *>(form.FieldControls.at(T::IptcHeadline))->setEditText(QStringLiteral("red, blue;green"));
    // "red, blue;green" becomes three keywords, with the blank after the comma dropped.
    item(T::IptcHeadline, "subCopyTo", T::IptcKeywords)->trigger();
    QStringList shown;
    for (int row = 0; row < form.lbKeywords->count(); ++row) shown << form.lbKeywords->item(row)->text();
    // The three new keywords join the three of the photo, and the list is sorted without regard to
    // case. Sorting by character code would put ExifTool, IPTC and Test before blue.
    QCOMPARE(shown, (QStringList{"blue", "ExifTool", "green", "IPTC", "red", "Test"}));
    // Copying for all is still switched off, so the second image keeps its keywords.
    QCOMPARE(VariantText(records[1]->GetValue(T::IptcKeywords)), otherKeywords);

    // Copy for all: the city of each image goes into its own sublocation.
    TScriptedPrompter prompts;
    // Switching on the copy for all images asks for confirmation once, and the reply has to be
    // ready before that.
    prompts.Answer(mrOk);
    auto *all = form.FieldMenu(T::IptcCity)->findChild<QAction *>(QStringLiteral("mnuDoCopyActionsForAll"));
    QVERIFY(all && all->isVisible());
    all->setChecked(true);
    QCOMPARE(prompts.Requests().size(), 1);
    // The second image gets a city different from the first one's. If the first city were simply
    // spread to all images, the last check would find Kingston here.
    records[1]->SetValue(T::IptcCity, Variant(QStringLiteral("Durham")));
    item(T::IptcCity, "subCopyTo", T::IptcSublocation)->trigger();
    QCOMPARE(VariantText(records[0]->GetValue(T::IptcSublocation)), QStringLiteral("Kingston"));
    QCOMPARE(VariantText(records[1]->GetValue(T::IptcSublocation)), QStringLiteral("Durham"));
  }

  void recentValuesEditorWritesTheCombos() {
    auto records = Records({"GPS.jpg"});
    TfrmEditLocation form(nullptr, TEditDataOptions{}, records);
    auto *city = qobject_cast<QComboBox *>(form.FieldControls.at(T::IptcCity));
    auto *state = qobject_cast<QComboBox *>(form.FieldControls.at(T::IptcState));
    city->addItems({"Oslo", "Rome"});
    // Runs the same edits twice, ended by Cancel and then by OK. The comparison at its start also
    // shows, in the second run, that Cancel left the city's list unchanged. A failing check in
    // here leaves only the lambda, not the test.
    const auto edit = [&](bool ok) {
      std::vector<QComboBox *> combos{city, state};
      TfrmEditDataItemHistory dialog(&form, combos);
      dialog.SelectField(T::IptcCity);
      QCOMPARE(dialog.Memo1->toPlainText(), QStringLiteral("Oslo\nRome"));
      // Three rules at once: blanks around a value go, empty lines go and a repeated value counts
      // once. " Bergen ", "", "Oslo", "Bergen" thus become Bergen and Oslo, two entries.
      dialog.Memo1->setPlainText(QStringLiteral(" Bergen \n\nOslo\nBergen"));
      // One memo serves all the fields, so changing the field has to keep the city's edited text
      // until OK.
      dialog.SelectField(T::IptcState);
      dialog.Memo1->setPlainText(QStringLiteral("Tuscany"));
      dialog.show();
      SaveWidgetPicture(&dialog, QStringLiteral("edit_data_item_history"));
      if (ok) dialog.btnOk->click();
      else dialog.btnCancel->click();
    };
    edit(false);
    QCOMPARE(city->count(), 2);
    QCOMPARE(state->count(), 0);
    edit(true);
    QCOMPARE(city->itemText(0), QStringLiteral("Bergen"));
    QCOMPARE(city->count(), 2);
    QCOMPARE(state->itemText(0), QStringLiteral("Tuscany"));
    // The menu offers the editor for combo boxes.
    QVERIFY(form.FieldMenu(T::IptcCity)->findChild<QAction *>(QStringLiteral("mnuEditHistory")));
    // The caption is a plain text box without a drop-down list, so it has no recent values to
    // edit.
    QVERIFY(!form.FieldMenu(T::IptcCaption)->findChild<QAction *>(QStringLiteral("mnuEditHistory")));
  }

  void setForAllOffersZoneOnlyForDatesTheRecordHas() {
    auto settings = MakeSettings();
    auto records = Records({"GPS.jpg", "Canon.jpg"});
    // The record is left without a release date, while the next check makes sure that it does have
    // a taken date. The two options can then be told apart.
    records[0]->SetValue(T::IptcReleaseDate, Variant());
    double taken = 0;
    QVERIFY(VariantToDouble(records[0]->GetValue(T::ExifTakenDate), taken) && taken > 0);
    TfrmEditLocation form(nullptr, TEditDataOptions{}, records);
    form.UseSettings(settings.get());
    form.show();
    bool takenShown = false;
    // Both flags start with the opposite of the expected result, so the test also fails if the
    // dialog never appears.
    bool releaseShown = true;
    AnswerModals({[&](QWidget *modal) {
      if (auto *choice = qobject_cast<TfrmEditDataSelectFields *>(modal)) {
        takenShown = choice->OptionBox(TDataSelectFields::TakenZoneOnly)->isVisibleTo(choice);
        releaseShown = choice->OptionBox(TDataSelectFields::ReleaseZoneOnly)->isVisibleTo(choice);
      }
      // The dialog is left without a choice, since only the options it offers matter here.
      modal->metaObject()->invokeMethod(modal, "reject");
    }});
    form.btnSetForAll->click();
    QVERIFY(takenShown);
    QVERIFY(!releaseShown);
  }

  // The taken date's zone given to all images, "time zone only", changes the other images' offsets
  // and not their zone ids: stepping back, the box shows a zone of the new offset, not the old zone.
  void zoneGivenToAllShowsOnTheOtherImage() {
    // One hour as a fraction of a day, the unit of the offsets in the zone list and in the
    // records.
    constexpr double kHour = 1.0 / 24;
    TEditDataOptions options;
    // A fixed list replaces the real zones, whatever date is asked for. The first number of a zone
    // is its standard offset and the second what summer time adds, so -4 hours fits Detroit as -5
    // + 1, and 9 hours fits Tokyo as 9 + 0.
    options.dates = {true, QString(), [](double) {
                       return std::vector<TTimeZoneChoice>{
                           {"America/Detroit", "(UTC-05:00) America / Detroit", -5 * kHour, kHour, "USA"},
                           {"America/New_York", "(UTC-05:00) America / New York", -5 * kHour, kHour, "USA"},
                           {"Asia/Tokyo", "(UTC+09:00) Asia / Tokyo", 9 * kHour, 0, "JPN"}};
                     }};
    auto settings = MakeSettings();
    auto records = Records({"Canon.jpg", "Nikon.jpg"});
    records[0]->SetTimeZone(-4 * kHour);
    records[1]->SetTimeZone(9 * kHour);
    TfrmEditLocation form(nullptr, options, records);
    form.UseSettings(settings.get());
    form.ShowPage(4);
    ShowActive(form);
    // Detroit and New York both fit -4 hours, and the earlier entry in the list is the one shown.
    QCOMPARE(form.coTakenDateTimeZone->currentText(), QStringLiteral("(UTC-05:00) America / Detroit"));
    // Going to the next image stores the zone shown, so the first record now has the id of a zone
    // and not just an offset. That id is what the later steps put to the test.
    QTest::mouseClick(form.btnNext, Qt::LeftButton);
    QCOMPARE(form.CurrentIndex(), 1);
    QCOMPARE(records[0]->TimeZoneId(), QStringLiteral("America/Detroit"));
    QCOMPARE(form.coTakenDateTimeZone->currentText(), QStringLiteral("(UTC+09:00) Asia / Tokyo"));

    bool chosen = false;
    AnswerModals({[&](QWidget *modal) {
      if (auto *choice = qobject_cast<TfrmEditDataSelectFields *>(modal)) {
        // The date's box comes before its option, so that an option which depends on the date can
        // be ticked. Space on the focused box goes the way of the keyboard.
        for (QCheckBox *box : {choice->FieldBox(T::ExifTakenDate), choice->OptionBox(TDataSelectFields::TakenZoneOnly)})
          if (!box->isChecked()) {
            box->setFocus();
            QTest::keyClick(box, Qt::Key_Space);
          }
        // The boxes are read before the click on OK, while the dialog is still open.
        chosen = choice->FieldBox(T::ExifTakenDate)->isChecked() &&
                 choice->OptionBox(TDataSelectFields::TakenZoneOnly)->isChecked();
        QTest::mouseClick(choice->btnOk, Qt::LeftButton);
      }
      if (modal->isVisible()) modal->metaObject()->invokeMethod(modal, "reject");
    }});
    QTest::mouseClick(form.btnSetForAll, Qt::LeftButton);
    QVERIFY(chosen);
    // The first image has the second one's offset now, although the second is the one on display.
    QCOMPARE(records[0]->TakenDateZone(), 9 * kHour);

    QTest::mouseClick(form.btnPrior, Qt::LeftButton);
    QCOMPARE(form.CurrentIndex(), 0);
    // The id stored for the first image was Detroit, which no longer fits 9 hours. The box has to
    // follow the offset, otherwise OK would write the old zone back.
    QCOMPARE(form.coTakenDateTimeZone->currentText(), QStringLiteral("(UTC+09:00) Asia / Tokyo"));
    SaveWidgetPicture(&form, QStringLiteral("edit_location_zone_given_to_all"));
    QTest::mouseClick(form.btnOk, Qt::LeftButton);
    QCOMPARE(form.result(), int(QDialog::Accepted));
    QCOMPARE(records[0]->TakenDateZone(), 9 * kHour);
    QCOMPARE(records[0]->TimeZoneId(), QStringLiteral("Asia/Tokyo"));
  }

  void setForAllTakesTheKeywordStillInItsBox() {
    auto settings = MakeSettings();
    auto records = Records({"GPS.jpg", "Canon.jpg"});
    TfrmEditLocation form(nullptr, TEditDataOptions{}, records);
    form.UseSettings(settings.get());
    form.show();
    form.ShowPage(3);
    form.edKeywords->setFocus();
    // No Return follows, so the word is still in the edit box and not yet in the keyword list when
    // the command starts.
    QTest::keyClicks(form.edKeywords, QStringLiteral("Harbour"));
    AnswerModals({[](QWidget *modal) {
      if (auto *choice = qobject_cast<TfrmEditDataSelectFields *>(modal)) {
        if (!choice->FieldBox(T::IptcKeywords)->isChecked()) choice->FieldBox(T::IptcKeywords)->click();
        choice->btnOk->click();
      }
      if (modal->isVisible()) modal->metaObject()->invokeMethod(modal, "reject");
    }});
    form.btnSetForAll->click();
    // The record gives its keywords one per line. Splitting the text compares whole keywords, so a
    // longer word containing this one would not count.
    for (const auto &record : records)
      QVERIFY2(VariantText(record->GetValue(T::IptcKeywords)).split(QLatin1Char('\n')).contains(QStringLiteral("Harbour")),
               qPrintable(record->GetFileName()));
  }

  // A keyword recalled from the box's recent values, by the Down key or from the drop-down list, is
  // kept by OK as a typed one is.
  void recalledKeywordIsKeptByOk() {
    auto settings = MakeSettings();
    {
      // The first dialog only serves to put the word among the recent values. Its block ends
      // before the next form is made, so the history has been stored by then.
      auto first = Records({"GPS.jpg"});
      TfrmEditLocation form(nullptr, TEditDataOptions{}, first);
      form.UseSettings(settings.get());
      form.show();
      QVERIFY(QTest::qWaitForWindowActive(&form, test::kUiWaitMs));
      form.edKeywords->setFocus();
      QTest::keyClicks(form.edKeywords, QStringLiteral("fjord"));
      QTest::keyClick(form.edKeywords, Qt::Key_Return);
      form.btnOk->click();
    }
    // The records are loaded anew for each way, so the keyword given to the first set of images
    // cannot make the check succeed.
    for (const bool fromList : {false, true}) {
      auto records = Records({"GPS.jpg"});
      TfrmEditLocation form(nullptr, TEditDataOptions{}, records);
      form.UseSettings(settings.get());
      form.show();
      QVERIFY(QTest::qWaitForWindowActive(&form, test::kUiWaitMs));
      QCOMPARE(form.edKeywords->itemText(0), QStringLiteral("fjord"));
      form.edKeywords->setFocus();
      if (fromList) {
        form.edKeywords->showPopup();
        QAbstractItemView *view = form.edKeywords->view();
        // The list opens asynchronously on some platforms, so the key is sent only once the list
        // is visible.
        QTRY_VERIFY_WITH_TIMEOUT(view->isVisible(), test::kUiWaitMs);
        view->setCurrentIndex(view->model()->index(0, 0));
        QTest::keyClick(view, Qt::Key_Return);
      } else {
        QTest::keyClick(form.edKeywords, Qt::Key_Down);
      }
      // The Down key in the empty box recalls the newest value.
      QCOMPARE(form.edKeywords->currentText(), QStringLiteral("fjord"));
      // Recalling a value fills the box only. The record must not have the keyword yet, or the
      // check after OK would prove nothing.
      QVERIFY(!VariantText(records[0]->GetValue(T::IptcKeywords)).split(QLatin1Char('\n')).contains(QStringLiteral("fjord")));
      form.btnOk->click();
      QVERIFY2(VariantText(records[0]->GetValue(T::IptcKeywords)).split(QLatin1Char('\n')).contains(QStringLiteral("fjord")),
               fromList ? "from the list" : "by the Down key");
    }
  }

  // A city typed in the place candidate dialog joins the edit dialog's city history, which the edit
  // dialog stores when it closes. Distances come in miles for any imperial length unit.
  void placeChoicesJoinTheEditHistories() {
    // 1.609344 km is exactly one mile, so the first candidate has to read "1.00 miles". The second
    // lies farther away and keeps the choice from having a single answer.
    const TLocalPlaces places(
        "<geonames><code><name>Haar</name><countryCode>DE</countryCode><adminName1>Bayern</adminName1>"
        "<distance>1.609344</distance></code><code><name>Vaterstetten</name><countryCode>DE</countryCode>"
        "<adminName1>Bayern</adminName1><distance>3</distance></code></geonames>");
    auto settings = MakeSettings();
    settings->LengthUnit = 2;
    auto records = Records({"GPS.jpg"});
    QString firstLine;
    // The candidate dialog as a user answers it; the photo's own country then asks to be overwritten.
    QTimer answer;
    // This timer recognises the dialogs by their type and not by their order, so it copes with the
    // overwrite question whether or not it comes.
    connect(&answer, &QTimer::timeout, this, [&firstLine] {
      QWidget *modal = QApplication::activeModalWidget();
      if (auto *choice = qobject_cast<TfrmSelectStateAndCity *>(modal)) {
        // The line is kept before the selection closes the dialog.
        firstLine = choice->lbStatesAndCities->item(0)->text();
        QLineEdit *city = choice->coCity->lineEdit();
        QTest::mouseClick(city, Qt::LeftButton);
        // The city offered is selected first, so that the typed name replaces it and is not added
        // to it.
        QTest::keyClick(city, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(city, QStringLiteral("Grasbrunn"));
        QTest::mouseClick(choice->btnSelect, Qt::LeftButton);
      } else if (auto *overwrite = qobject_cast<TfrmOverwriteIPTCLocationInfo *>(modal)) {
        QTest::mouseClick(overwrite->btnYes, Qt::LeftButton);
      }
    });
    answer.start(20);
    {
      // The form lives in its own block because the history is read from the file afterwards, when
      // the form is gone.
      TfrmEditLocation form(nullptr, TEditDataOptions{}, records);
      form.UseSettings(settings.get());
      ShowActive(form);
      QTest::mouseClick(form.btnGetLocationInfo, Qt::LeftButton);
      QCOMPARE(firstLine, QStringLiteral("Bayern; Haar; Haar (1.00 miles)"));
      auto *city = qobject_cast<QComboBox *>(form.FieldControls.at(T::IptcCity));
      QCOMPARE(city->currentText(), QStringLiteral("Grasbrunn"));
      // The typed city stands at the top of the list, not merely in the edit line.
      QCOMPARE(city->itemText(0), QStringLiteral("Grasbrunn"));
      QTest::mouseClick(form.btnOk, Qt::LeftButton);
    }
    answer.stop();
    // The settings file is read directly, which shows that the value was stored and not just kept
    // in memory. value(0) gives an empty text for an empty history, so the comparison fails
    // cleanly.
    const TIniFile ini(settings->SettingsFile());
    QCOMPARE(ReadEditHistory(ini, GetImageDataItemFieldNumber(T::IptcCity)).value(0), QStringLiteral("Grasbrunn"));
  }

  // Esc pressed while the place look-up for all images waits for the service stops the run after the
  // image at hand, whichever control the run left the focus on.
  void escStopsThePlaceLookUpForAll() {
    TLocalPlaces places(
        "<geonames><code><name>Haar</name><countryCode>DE</countryCode><adminName1>Bayern</adminName1>"
        "<distance>1</distance></code></geonames>");
    // Each place request takes 300 ms. The timer below looks every 10 ms and so finds the second
    // request while it is still waiting.
    places.Server.DelaysMs["/findNearbyPlaceName"] = 300;
    auto settings = MakeSettings();
    auto records = Records({"Canon.jpg", "Canon.jpg", "Canon.jpg", "Canon.jpg", "Canon.jpg"});
    // The latitudes run from 48.1 to 48.5 in steps of 0.1 degree, about 11 km, so the images do
    // not share one place in the cache.
    for (size_t i = 0; i < records.size(); ++i)
      records[i]->SetPosition(false, 0, 48.1 + 0.1 * static_cast<double>(i), 11.7, 1000, 1000, 1000, false);
    TfrmEditLocation form(nullptr, TEditDataOptions{}, records);
    form.UseSettings(settings.get());
    form.ShowPage(1);
    ShowActive(form);
    // Esc as the keyboard gives it, once the second image's request is on its way.
    bool pressed = false;
    QTimer escape;
    connect(&escape, &QTimer::timeout, this, [&] {
      const auto asked = std::count_if(places.Server.Requests.begin(), places.Server.Requests.end(),
                                       [](const QByteArray &target) { return target.startsWith("/findNearbyPlaceName"); });
      // The key is sent once, and only when the server has seen two place requests: the first
      // image is done by then and the second is at hand.
      if (pressed || asked < 2) return;
      pressed = true;
      SaveWidgetPicture(&form, QStringLiteral("edit_location_place_lookup_running"));
      // The key goes to the window and not to a chosen widget, so Qt delivers it to whatever has
      // the focus at that moment.
      QTest::keyClick(form.windowHandle(), Qt::Key_Escape);
    });
    escape.start(10);
    QTest::mouseClick(form.btnGetLocationInfoForAll, Qt::LeftButton);
    escape.stop();
    QVERIFY(pressed);
    QVERIFY(form.isVisible());
    int written = 0;
    for (const auto &record : records) written += VariantText(record->GetValue(T::IptcCity)).isEmpty() ? 0 : 1;
    // Two cities: the first image's and that of the image whose request was waiting. The other
    // three are not reached.
    QCOMPARE(written, 2);
    QVERIFY(form.pbGetLocationInfos->isHidden() && !form.btnGetLocationInfoForAll->isHidden());
  }

  // A coordinate typed off the globe holds the commands that store the values shown as OK holds it:
  // the same word, the typed text stays in its box for OK to refuse, no look-up runs and the photo
  // keeps its position. Corrected, OK and the save write the typed coordinate and keep every other
  // GPS value of the file.
  void aCoordinateOffTheGlobeHoldsTheCommands_data() {
    // Each row types a value into a box, presses a command, expects a message and then types a
    // correction. The columns are filled in the order in which they are declared.
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("corrected");
    QTest::addColumn<QString>("tag");  // the tag the corrected text writes, as `exiftool -n` reads it
    QTest::addColumn<QString>("written");
    const QString latitude = QStringLiteral("The latitude has to be between -90 and 90.");
    const QString longitude = QStringLiteral("The longitude has to be between -180 and 180.");
    QTest::newRow("altitude look-up") << "edLatitudeDecimal" << "95" << "btnGetAltitude" << latitude << "54.99"
                                      << "GPS:GPSLatitude" << "54.99";
    QTest::newRow("altitude look-up for all") << "edLatitudeDecimal" << "95" << "btnGetAltitudeForAll" << latitude
                                              << "54.99" << "GPS:GPSLatitude" << "54.99";
    // The tag holds the longitude without a sign, its side being kept in a separate reference tag,
    // so -1.92 is read back as 1.92.
    QTest::newRow("zone look-up") << "edLongitudeDecimal" << "-181" << "btnGetTimezone" << longitude << "-1.92"
                                  << "GPS:GPSLongitude" << "1.92";
    // The same latitude in degrees, minutes and seconds: 54 + 59/60 + 24/3600 = 54.99.
    QTest::newRow("zone look-up for all, in degrees")
        << "edLatitudeSexagesimal" << "S 95 1 2" << "btnGetTimezoneForAll" << latitude << "N 54 59 24"
        << "GPS:GPSLatitude" << "54.99";
  }

  void aCoordinateOffTheGlobeHoldsTheCommands() {
    QFETCH(QString, box);
    QFETCH(QString, keys);
    QFETCH(QString, button);
    QFETCH(QString, message);
    QFETCH(QString, corrected);
    QFETCH(QString, tag);
    QFETCH(QString, written);
    test::TSettingsHome home;
    const auto settings = home.MakeSettings();
    // The test saves to the file, so it works on a copy of the photo in a home of its own.
    const QStringList copies = test::CopyPhotos(home.Root(), {QStringLiteral("off the globe.jpg")}, "GPS.jpg");
    QVERIFY(!copies.isEmpty());
    const QString &file = copies.front();
    // The extra values give the save something to lose: a destination, a direction and a date that
    // the dialog must leave in the file or write anew.
    QVERIFY_CHILD_OK(test::RunExifTool({"-q", "-overwrite_original", "-GPSAltitude=86.5", "-GPSAltitudeRef#=0",
                                        "-GPSDestLatitude=54.9935", "-GPSDestLatitudeRef=N", "-GPSDestLongitude=1.9079",
                                        "-GPSDestLongitudeRef=W", "-GPSImgDirection=43.16", "-GPSImgDirectionRef=T",
                                        "-GPSDateStamp=2002:07:13", file}));
    const std::map<QString, QString> before = test::TagLines(file, {QStringLiteral("-n")});
    auto photo = TImageData::CreateEmpty(file);
    QVERIFY(photo->EnsureLoaded());
    auto records = Records({"Canon.jpg"});
    // The photo comes first, so the form opens on it. The second record is there for the commands
    // for all images, whose buttons a single image hides.
    records.insert(records.begin(), photo);
    TfrmEditLocation form(nullptr, EditOptions(), records);
    form.UseSettings(settings.get());
    int asked = 0;
    // Both sources only count their calls and report failure. They must not be called at all,
    // because the coordinate is refused before any look-up.
    form.AltitudeSource = [&asked](double, double, double &) { return ++asked, false; };
    form.TimeZoneSource = [&asked](double, double, double, QString &, double &) { return ++asked, false; };
    ShowActive(form);
    TScriptedPrompter prompter;
    // Two replies, one for the refused command and one for the refused OK.
    prompter.Answer(mrOk);
    prompter.Answer(mrOk);

    auto *edit = form.findChild<QLineEdit *>(box);
    QVERIFY(edit);
    const auto type = [edit](const QString &text) {
      edit->setFocus();
      QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
      QTest::keyClicks(edit, text);
    };
    const bool latitudeTyped = box.contains(QLatin1String("Latitude"));
    QLineEdit *other = latitudeTyped ? form.edLongitudeDecimal : form.edLatitudeDecimal;
    // The other coordinate's text is kept to show that refusing one box does not alter its
    // neighbour.
    const QString otherShown = other->text();
    type(keys);
    auto *command = form.findChild<QPushButton *>(button);
    QVERIFY(command && command->isVisible() && command->isEnabled());
    QTest::mouseClick(command, Qt::LeftButton);
    QCOMPARE(prompter.Requests().size(), 1);
    QCOMPARE(prompter.Requests()[0].Text, message);
    QCOMPARE(asked, 0);
    QVERIFY(!photo->HasChanges());
    // The typed text as leaving its box left it, in the box that has the focus again.
    bool number = false;
    // Leaving the box may rewrite a decimal number, for example with more decimals, so a number is
    // compared by value. "S 95 1 2" does not convert and is compared as text.
    const double typed = keys.toDouble(&number);
    if (number)
      QCOMPARE(edit->text().toDouble(), typed);
    else
      QCOMPARE(edit->text(), keys);
    QVERIFY(edit->hasFocus());
    QCOMPARE(other->text(), otherShown);
    if (button == QLatin1String("btnGetAltitude")) SaveWidgetPicture(&form, QStringLiteral("edit_data_command_refused"));

    QTest::mouseClick(form.btnOk, Qt::LeftButton);
    QCOMPARE(prompter.Requests().size(), 2);
    QCOMPARE(prompter.Requests()[1].Text, message);
    QVERIFY(form.isVisible());
    type(corrected);
    // Tab leaves the box, so the corrected text is taken up before OK is clicked.
    QTest::keyClick(edit, Qt::Key_Tab);
    QTest::mouseClick(form.btnOk, Qt::LeftButton);
    QCOMPARE(form.result(), int(QDialog::Accepted));
    QCOMPARE(prompter.Requests().size(), 2);

    TImageDataQueue queue(*settings, 1);
    queue.Add({photo});
    // The file is written in the background, so reading it back has to wait until the queue is
    // empty.
    QTRY_VERIFY_WITH_TIMEOUT(queue.GetPendingCount() == 0, test::kUiWaitMs);
    const std::map<QString, QString> after = test::TagLines(file, {QStringLiteral("-n")});
    // A tag missing from the file counts as 0, which none of the rows expects, so it fails the
    // comparison.
    QCOMPARE(after.count(tag) ? after.at(tag).toDouble() : 0.0, written.toDouble());
    // The camera moved a few metres: its position is written anew, to eight decimals and with its datum
    // and version, and the direction turns towards the destination the file has. Every GPS value stays.
    const QStringList rewritten{"GPS:GPSImgDirection", "GPS:GPSMapDatum", "GPS:GPSVersionID"};
    for (const auto &[key, value] : before) {
      if (!key.startsWith(QLatin1String("GPS:"))) continue;
      QVERIFY2(after.count(key), qPrintable(key));
      // The typed coordinate was compared above. The other one is written anew to eight decimals,
      // so it may differ by less than 1e-8 but not match as text.
      if (key == QLatin1String("GPS:GPSLatitude") || key == QLatin1String("GPS:GPSLongitude")) {
        if (key != tag) QVERIFY2(std::fabs(after.at(key).toDouble() - value.toDouble()) < 1e-8, qPrintable(key));
      } else if (!rewritten.contains(key)) {
        QVERIFY2(after.at(key) == value, qPrintable(key + QStringLiteral(": ") + value + " -> " + after.at(key)));
      }
    }
  }

  void typedValuesOutliveTheDialog() {
    auto settings = MakeSettings();
    auto records = Records({"GPS.jpg"});
    const auto box = [](TfrmEditLocation &form, T field) {
      return qobject_cast<QComboBox *>(form.FieldControls.at(field));
    };
    // Selecting the text first makes the typed keys replace the value shown.
    const auto type = [](QComboBox *combo, const QString &text) {
      combo->setFocus();
      combo->lineEdit()->selectAll();
      QTest::keyClicks(combo, text);
    };
    {
      TfrmEditLocation form(nullptr, TEditDataOptions{}, records);
      form.UseSettings(settings.get());
      form.show();
      QVERIFY(QTest::qWaitForWindowActive(&form, test::kUiWaitMs));
      type(box(form, T::IptcCity), QStringLiteral("Bergen"));
      // Leaving the box keeps the value, and so does OK while the focus is still in a box.
      type(box(form, T::IptcState), QStringLiteral("Vestland"));
      form.edKeywords->setFocus();
      QTest::keyClicks(form.edKeywords, QStringLiteral("fjord"));
      QTest::keyClick(form.edKeywords, Qt::Key_Return);
      // The headline is typed last and the focus stays in it, so OK has to collect it without the
      // box being left.
      type(box(form, T::IptcHeadline), QStringLiteral("Harbour"));
      form.btnOk->click();
    }
    {
      // A second form stands for opening the dialog again: its lists can only come from what the
      // first one stored.
      TfrmEditLocation form(nullptr, TEditDataOptions{}, records);
      form.UseSettings(settings.get());
      QCOMPARE(box(form, T::IptcCity)->itemText(0), QStringLiteral("Bergen"));
      QCOMPARE(box(form, T::IptcState)->itemText(0), QStringLiteral("Vestland"));
      QCOMPARE(box(form, T::IptcHeadline)->itemText(0), QStringLiteral("Harbour"));
      QCOMPARE(form.edKeywords->itemText(0), QStringLiteral("fjord"));
      // The record's own value stays in the box.
      QCOMPARE(box(form, T::IptcCity)->currentText(), VariantText(records[0]->GetValue(T::IptcCity)));
      std::vector<QComboBox *> combos{box(form, T::IptcCity)};
      TfrmEditDataItemHistory dialog(&form, combos);
      // The order is reversed on purpose. This form closes without its OK being pressed, so the
      // third one shows that edited histories are stored all the same.
      dialog.Memo1->setPlainText(QStringLiteral("Oslo\nBergen"));
      dialog.btnOk->click();
    }
    TfrmEditLocation form(nullptr, TEditDataOptions{}, records);
    form.UseSettings(settings.get());
    auto *city = box(form, T::IptcCity);
    // Exactly the two edited lines in their new order: the list is replaced, not merged with the
    // older values.
    QCOMPARE(city->count(), 2);
    QCOMPARE(city->itemText(0), QStringLiteral("Oslo"));
    QCOMPARE(city->itemText(1), QStringLiteral("Bergen"));
  }
};

// The .moc include after this line is needed because a class with Q_OBJECT is declared in a source
// file; without it the class's meta-object code would be missing when linking.
QUORVEL_TEST_MAIN(EditLocationCommandsTest)
#include "EditLocationCommandsTest.moc"
