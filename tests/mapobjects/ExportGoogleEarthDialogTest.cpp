// The export dialog and the folder dialog of the hidden folder export, offscreen with scripted prompts.
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTreeView>
#include <QtTest>

#include "../support/UiWait.h"
#include "../support/WidgetPictures.h"
#include "common/interaction/Prompt.h"
#include "common/interaction/TextQuery.h"
#include "common/ui/ColorButton.h"
#include "imagedata/record/ImageData.h"
#include "mapobjects/ExportGoogleEarthSettings.h"
#include "mapobjects/ui/ExportGoogleEarthDialog.h"
#include "mapobjects/ui/SelectExportDir.h"
#include "settings/Settings.h"
#include "support/SettingsHome.h"
#include "support/TestMain.h"

using namespace quorvel;

namespace {

// Every export dialog test works on copies of this one picture, so what differs between its
// records is the file name.
const QString kCanon = QStringLiteral(QUORVEL_SHARED_DIR "/fixtures/images/Canon.jpg");

}  // namespace

// Each test of the export dialog makes records, then a settings object, then the dialog on both,
// and drives the public controls and click methods directly. The settings file in FHome outlives
// the single tests: a template that one of them saves and leaves is still listed for the next, so
// counts such as the single "Web" depend on the others leaving none behind.
class ExportGoogleEarthDialogTest : public QObject {
  Q_OBJECT

  const test::TSettingsHome FHome{{.Program = QStringLiteral(QUORVEL_BIN_DIR "/")}};
  // Declared after FHome, so it is destroyed before the home it was made in.
  std::unique_ptr<TSettings> FSettings;
  std::vector<std::shared_ptr<TImageData>> FRecords;

  // Gives a new object filled from the section itself, not from a template. Two such objects share
  // nothing but the file, which is how a test proves that something was really stored.
  std::unique_ptr<TExportGoogleEarthSettings> NewExportSettings() {
    auto settings = std::make_unique<TExportGoogleEarthSettings>(FSettings->SettingsFile(),
                                                                 QStringLiteral("ExportGoogleEarth"));
    settings->LoadTemplate(QString());
    return settings;
  }

  // The records of two copies of a fixture, one with a name a web link may not survive.
  void MakeRecords(const QStringList &names) {
    // Lets go of an earlier test's records before their files are replaced.
    FRecords.clear();
    for (const QString &name : names) {
      const QString file = FHome.Path(name);
      // QFile::copy does not overwrite, so the "a.jpg" of an earlier test would make the copy
      // fail. The result is ignored because the file may not exist yet.
      QFile::remove(file);
      QVERIFY(QFile::copy(kCanon, file));
      FRecords.push_back(TImageData::CreateEmpty(file));
      FRecords.back()->EnsureLoaded();
    }
  }

 private Q_SLOTS:
  // Qt Test runs this once before the test slots and skips them when it fails, so they may rely on
  // FSettings being set.
  void initTestCase() {
    QVERIFY(FHome.IsValid());
    FSettings = FHome.MakeSettings();
    FSettings->Load();
  }

  void withoutShownTracksTheTrackOptionsAreOff() {
    MakeRecords({QStringLiteral("a.jpg")});
    auto settings = NewExportSettings();
    TfrmExportGoogleEarth dialog(nullptr, FRecords, *settings, *FSettings);
    dialog.SetTracksEnabled(false);
    dialog.show();
    QVERIFY(dialog.cbtnIncludeVisibleTracks->isChecked());  // the default stays as stored
    // The element type is spelled out because the pointers are of different widget classes, from
    // which no common type could be deduced.
    for (QWidget *control : std::initializer_list<QWidget *>{dialog.cbtnIncludeVisibleTracks, dialog.edTrackWidth,
                                                             dialog.rbtnTrackColorFromMap, dialog.rbtnTrackColorCustom,
                                                             dialog.btnTrackColorCustom, dialog.cbtnExportAsWaypoints})
      QVERIFY(!control->isEnabled());
    // Switching the tracks on is not the same as enabling everything: the colour button also waits
    // for the custom colour to be chosen.
    dialog.SetTracksEnabled(true);
    QVERIFY(dialog.edTrackWidth->isEnabled());
    QVERIFY(!dialog.btnTrackColorCustom->isEnabled());  // the colour follows the map
    dialog.rbtnTrackColorCustom->setChecked(true);
    QVERIFY(dialog.btnTrackColorCustom->isEnabled());
    SaveWidgetPicture(&dialog, QStringLiteral("export_google_earth_dialog"));
  }

  // Values go from the settings into the controls when the dialog is made, and back only with OK.
  // The caption starts as 3 (custom) and ends as 2 (number), so both directions show.
  void controlsAndSettingsRoundTrip() {
    MakeRecords({QStringLiteral("a.jpg")});
    auto settings = NewExportSettings();
    settings->Language = QStringLiteral("zz");  // no such translation is installed
    settings->CaptionType = 3;
    settings->CustomCaption = QStringLiteral("{Filename}");
    settings->MarkerType = 7;  // anything but 0 shows the mini image
    TfrmExportGoogleEarth dialog(nullptr, FRecords, *settings, *FSettings);
    // An index of -1 is a combo box without a choice, and OK must then keep "zz" instead of
    // writing an empty language.
    QCOMPARE(dialog.coLanguages->currentIndex(), -1);
    QVERIFY(dialog.rbtnCaptionCustom->isChecked());
    QVERIFY(dialog.rbtnMarkerIconImage->isChecked());
    // The caption template {Filename} gives "a" for a.jpg, without the extension, and the example
    // follows the label's own words after a space.
    QVERIFY(dialog.lblCaptionCustomExample->text().endsWith(QStringLiteral(" a")));
    // Fields: move the second up, tick it, start a group at the (new) second.
    dialog.lbInfoFields->setCurrentRow(1);
    // The text is kept because the move changes the row: the field goes from row 1 to row 0 and
    // stays the current one, so the up button has nowhere left to move it.
    const QString second = dialog.lbInfoFields->item(1)->text();
    dialog.MoveField(-1);
    QCOMPARE(dialog.lbInfoFields->item(0)->text(), second);
    QVERIFY(!dialog.btnFieldUp->isEnabled());
    dialog.lbInfoFields->item(0)->setCheckState(Qt::Checked);
    // The first field never starts a group.
    dialog.ToggleGroup();
    // The button offers what a click would do next. "Add Group" after the toggle means that no
    // group was started at row 0.
    QCOMPARE(dialog.btnFieldsAddOrRemoveGroup->text(), QStringLiteral("Add Group"));
    dialog.lbInfoFields->setCurrentRow(1);
    dialog.ToggleGroup();
    QCOMPARE(dialog.btnFieldsAddOrRemoveGroup->text(), QStringLiteral("Remove Group"));
    dialog.rbtnCaptionNumber->setChecked(true);
    dialog.edThumbnailSize->setValue(321);
    dialog.btnOkClick();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(settings->Language, QStringLiteral("zz"));  // unchanged without a choice
    QCOMPARE(settings->CaptionType, 2);
    QCOMPARE(settings->ThumbnailSize, 321);
    // The 7 from above comes back as 2: the dialog writes the value of the ticked button, not the
    // number it was given.
    QCOMPARE(settings->MarkerType, 2);
    // The order of the list is carried back too, along with the tick at row 0 and the group start
    // at row 1.
    QCOMPARE(settings->Fields.GetField(0)->GetCaption(), second);
    QVERIFY(settings->Fields.GetField(0)->Visible);
    QVERIFY(settings->Fields.GetField(1)->GroupStart);
    QVERIFY(!settings->Fields.GetField(0)->GroupStart);
  }

  void linkingWithoutAWebAddressStaysOpen() {
    MakeRecords({QStringLiteral("a.jpg")});
    auto settings = NewExportSettings();
    TfrmExportGoogleEarth dialog(nullptr, FRecords, *settings, *FSettings);
    // The address field follows the link box, and the thumbnail quality is switched off by the use
    // of originals.
    QVERIFY(!dialog.edWebsite->isEnabled());
    dialog.cbtnLinkOriginals->setChecked(true);
    QVERIFY(dialog.edWebsite->isEnabled());
    dialog.cbtnUseOriginals->setChecked(true);
    QVERIFY(!dialog.edThumbnailQuality->isEnabled());
    // The prompter is not handed to the dialog. It only has to exist, with its answer queued,
    // before the click that asks.
    TScriptedPrompter prompter;
    prompter.Answer(mrOk);
    dialog.btnOkClick();
    QCOMPARE(prompter.Requests().size(), 1);
    QVERIFY(prompter.Requests()[0].Text.contains(QStringLiteral("web address")));
    // Rejected is 0, which is also the result of a dialog that has not ended, so this shows that
    // OK did not accept. The settings must be untouched as well.
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QVERIFY(!settings->LinkToOriginals);
    dialog.edWebsite->setEditText(QStringLiteral("https://photos.example/trip"));
    dialog.btnOkClick();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(settings->LinkToOriginals);
    QCOMPARE(settings->WebAddress, QByteArray("https://photos.example/trip"));
  }

  void templatesAreChosenLeftSavedAndRemoved() {
    MakeRecords({QStringLiteral("plain.jpg"), QStringLiteral("Tom & J\u00e9r\u00f4me.jpg")});
    {
      // The block ends the storing object, so the dialog below can learn of "Web" only from the
      // file.
      auto stored = NewExportSettings();
      stored->LinkToOriginals = true;
      stored->ThumbnailSize = 500;
      stored->SaveTemplate(QStringLiteral("Web"));
    }
    // This object holds the section's own values; the link and the size of 500 arrive only when
    // the template is loaded.
    auto settings = NewExportSettings();
    TfrmExportGoogleEarth dialog(nullptr, FRecords, *settings, *FSettings);
    QCOMPARE(dialog.coTemplates->count(), 1);
    QVERIFY(!dialog.btnRemove->isEnabled());

    // A template that links to the originals asks about the name with accents; No unticks it.
    TScriptedPrompter prompter;
    prompter.Answer(mrNo);
    dialog.LoadTemplate(QStringLiteral("Web"));
    QCOMPARE(prompter.Requests().size(), 1);
    QVERIFY(prompter.Requests()[0].Text.contains(QStringLiteral("non ASCII")));
    QVERIFY(!dialog.cbtnLinkOriginals->isChecked());
    QCOMPARE(dialog.edThumbnailSize->value(), 500);
    // Unticking was the user's own change: the template is left.
    QCOMPARE(dialog.coTemplates->currentIndex(), -1);
    // Once more, by a name of another case, answered Yes.
    prompter.Answer(mrYes);
    // The lookup ignores case, while the box shows the name as it was stored, "Web". With Yes the
    // link stays ticked, nothing is changed after loading, and the template remains chosen.
    dialog.LoadTemplate(QStringLiteral("web"));
    QCOMPARE(prompter.Requests().size(), 2);
    QVERIFY(dialog.cbtnLinkOriginals->isChecked());
    QCOMPARE(dialog.coTemplates->currentText(), QStringLiteral("Web"));
    QVERIFY(dialog.btnRemove->isEnabled());
    dialog.cbtnExportDateAndTime->toggle();
    QCOMPARE(dialog.coTemplates->currentIndex(), -1);
    QVERIFY(!dialog.btnRemove->isEnabled());

    // Saving: an empty name is refused, an existing one (any case) asked about; No asks again.
    TScriptedTextQuery names;
    // The answers are used in order: the blank name leads to a message, "WEB" to a question
    // answered No, and "Evening" is saved. Three names therefore make two prompts.
    names.AnswerText(QStringLiteral("  "));
    names.AnswerText(QStringLiteral("WEB"));
    names.AnswerText(QStringLiteral("Evening"));
    prompter.Answer(mrOk);  // the empty name
    prompter.Answer(mrNo);  // "WEB" exists
    // The list of requests keeps growing through the test, so only the difference counts.
    const int before = prompter.Requests().size();
    dialog.SaveTemplateClick();
    QCOMPARE(prompter.Requests().size() - before, 2);
    QCOMPARE(dialog.coTemplates->count(), 2);
    QCOMPARE(dialog.coTemplates->currentText(), QStringLiteral("Evening"));
    // Removing asks first. The template that goes is the chosen one, "Evening", and it leaves both
    // the box and the settings.
    prompter.Answer(mrOk);
    dialog.RemoveTemplateClick();
    QCOMPARE(dialog.coTemplates->count(), 1);
    QCOMPARE(settings->TemplateNames(), QStringList{QStringLiteral("Web")});
  }

  void customCaptionGoesThroughTheTemplateEditor() {
    MakeRecords({QStringLiteral("x.jpg")});
    auto settings = NewExportSettings();
    TfrmExportGoogleEarth dialog(nullptr, FRecords, *settings, *FSettings);
    dialog.rbtnCaptionCustom->setChecked(true);
    QString given;
    // The hook gets the current text by reference, replaces it and returns true to have it taken
    // over. For x.jpg the new template gives the example "<x>".
    dialog.EditCaptionTemplate = [&given](QString &text) {
      given = text;
      text = QStringLiteral("<{Filename}>");
      return true;
    };
    dialog.edCaptionCustom->setEditText(QStringLiteral("old"));
    dialog.btnEditCaptionCustom->click();
    QCOMPARE(given, QStringLiteral("old"));
    QCOMPARE(dialog.edCaptionCustom->currentText(), QStringLiteral("<{Filename}>"));
    QVERIFY(dialog.lblCaptionCustomExample->text().endsWith(QStringLiteral(" <x>")));
  }

  void folderDialogOffersTheFolderAndAName() {
    const QString base = FHome.Path(QStringLiteral("exports"));
    QVERIFY(QDir().mkpath(base + QStringLiteral("/inner")));
    TfrmSelectExportDir dialog(nullptr);
    dialog.BrowseTo(base);
    dialog.edName->setText(QStringLiteral("Holiday"));
    dialog.show();
    // The selection may arrive only after events have run, so the comparison is repeated until it
    // holds or the time is up.
    QTRY_COMPARE_WITH_TIMEOUT(dialog.SelectedFolder(), base, test::kUiWaitMs);
    QVERIFY(dialog.btnOk->isEnabled());
    // A name must stay one folder inside the chosen one.
    for (const QString &name : {QStringLiteral(""), QStringLiteral("a/b"), QStringLiteral(".."), QStringLiteral("  ")}) {
      dialog.edName->setText(name);
      QVERIFY2(!dialog.btnOk->isEnabled(), qPrintable(name));
    }
    // Spaces around a real name do not block OK, unlike a name of nothing but spaces.
    dialog.edName->setText(QStringLiteral(" Holiday "));
    QVERIFY(dialog.btnOk->isEnabled());
    SaveWidgetPicture(&dialog, QStringLiteral("select_export_dir_dialog"));
  }
};

// The class has Q_OBJECT in a .cpp file, so its moc output is included below under this file's
// name; a rename must change both.
QUORVEL_TEST_MAIN(ExportGoogleEarthDialogTest)
#include "ExportGoogleEarthDialogTest.moc"
