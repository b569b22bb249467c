// The settings dialog offscreen, filled from a real settings file: OK without changes, the rules
// between controls, Cancel of the live changes, pages by tag and a picture of every page.
#include "../support/UiClicks.h"
#include "../support/UiWait.h"
#include "../support/WidgetPictures.h"
#include "../support/WindowKeys.h"
#include "PreferencesTesting.h"
#include "common/interaction/Prompt.h"
#include "common/storage/IniFile.h"
#include "geo/LocationHistory.h"
#include "imagedata/cameras/QelCameraCropFactors.h"
#include "preferences/ui/CameraGrid.h"
#include "preferences/ui/CamerasPage.h"
#include "preferences/ui/DataPreferencesPage.h"
#include "preferences/ui/FileOptionsPage.h"
#include "preferences/ui/InternetPage.h"
#include "preferences/ui/MapSettingsPage.h"
#include "preferences/ui/MiscPage.h"
#include "preferences/ui/SettingsDialog.h"
#include "preferences/ui/ShortcutsToolbarPage.h"
#include "preferences/ui/StartupPage.h"
#include "settings/Settings.h"
#include "support/TestMain.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOptionSpinBox>
#include <QTabWidget>
#include <QTest>

#include <functional>

using namespace quorvel;

namespace {

// The numbers are chosen to make rounding visible: 5500 ms is no whole number of seconds, and 2000
// m is no whole number of feet. The tests expect these values literally, and some rely on a switch
// starting on or off here, so an entry changed here changes what they check.
const QByteArray kConfig =
    "[Misc]\r\nLengthUnit=1\r\nTheme=Light\r\ntoolbarsIconSize=1\r\n[Internet]\r\nTimeout=5500\r\nProxyFromIE=0\r\n"
    "ProxyServer=proxy.example.test\r\nProxyPort=3128\r\n[Tracks]\r\nSplitMeters=2000\r\n[Files]\r\n"
    "AutoAddLocationInfo=1\r\n[Data]\r\nGetImageDirectionFromTrackDirectionIfEmpty=1\r\n";

// The program's crop factors while it lives: just these cameras, none set by the user.
class TGivenCropFactors {
 public:
  // The member initializer copies the program's factors before the body clears them; the other way
  // round there would be nothing left to put back.
  explicit TGivenCropFactors(const QList<QPair<QString, double>> &cameras) : FSaved(GCropFactors()) {
    GCropFactors().Clear();
    for (const auto &[name, factor] : cameras) GCropFactors().SetCropFactor(name, false, factor);
  }
  // Runs also when a failed QVERIFY or QCOMPARE returns early, so one test's cameras do not leak
  // into the next. The tests create this object before the dialog, so the dialog is gone by the
  // time the factors are put back.
  ~TGivenCropFactors() { GCropFactors().Assign(FSaved); }
  // A copy would write the saved factors back a second time, at the end of its own life.
  TGivenCropFactors(const TGivenCropFactors &) = delete;
  TGivenCropFactors &operator=(const TGivenCropFactors &) = delete;

 private:
  TQelCameraCropFactors FSaved;
};

// The camera's name cell in the list.
QModelIndex CameraIndex(const QAbstractItemView *grid, const QString &camera) {
  // The search starts in column 0 and stays in it, so only names are compared, and it stops at the
  // first hit. An unknown camera gives an invalid index, for which the callers then find no
  // editor.
  const QModelIndexList found = grid->model()->match(grid->model()->index(0, 0), Qt::DisplayRole, camera, 1, Qt::MatchExactly);
  return found.value(0);
}

// Shows the dialog on its Cameras page; the list, or null when the dialog did not become active.
TCameraGrid *ShowCamerasPage(TfrmSettings &dialog) {
  // The tests on this page send keys and wait for editors, which needs an active window, so
  // callers must check for null before they use the list.
  if (!test::ShowActive(dialog)) return nullptr;
  dialog.ShowPageByTag(5);
  return dialog.CamerasPage().vtCameras;
}

// Waits for the editor of the camera's factor; null when none opens.
QWidget *FactorEditor(const TCameraGrid *grid, const QString &camera) {
  // The index is looked up anew on each poll, so none is kept while the waiting lets the list
  // process events. Column 1 holds the factor.
  const auto editor = [grid, &camera] { return grid->indexWidget(CameraIndex(grid, camera).siblingAtColumn(1)); };
  return QTest::qWaitFor([&] { return editor() != nullptr; }, test::kUiWaitMs) ? editor() : nullptr;
}

// Clicks the camera's factor cell; its editor, or null when none opens.
QWidget *ClickFactor(TCameraGrid *grid, const QString &camera) {
  test::ClickIndex(grid, CameraIndex(grid, camera).siblingAtColumn(1));
  return FactorEditor(grid, camera);
}

}  // namespace

// Each test loads its own settings, builds a dialog on them, works the pages' controls and then
// checks the settings after accept() or the unchanged state after reject(). Most tests never show
// the dialog; those that need focus, real clicks or visibility show it first. Questions and
// messages are answered by a TScriptedPrompter, whose answers must be queued before the step that
// asks.
class SettingsDialogTest : public QObject {
  Q_OBJECT

  test::TSettingsHome FHome;

  // The caller owns the settings, while the dialog gets only a plain pointer. Declare them before
  // the dialog, so that they outlive it.
  std::unique_ptr<TSettings> Store() {
    auto settings = TestSettingsFromFile(FHome, kConfig);
    return settings;
  }

 private Q_SLOTS:
  // The dialog shows the time-out in whole seconds and the split distance in whole feet; OK keeps the
  // stored values of fields left as shown, and stores a changed field as shown.
  void okKeepsStoredValuesOfFieldsLeftAsShown() {
    auto settings = Store();
    TfrmSettings dialog(nullptr, settings.get(), FHome.Root());
    // 5500 ms is shown as 5. Writing the shown value back would store 5000, which the check after
    // accept() would catch.
    QCOMPARE(dialog.InternetPage().edTimeout->value(), 5);
    // 2000 / 0.3048 is 6561.7, shown as 6562. Turned back into metres that would be about 2000.1,
    // so OK must not convert a field nobody touched.
    QCOMPARE(dialog.MapPage().edTracksSplitMeters->value(), 6562);
    QVERIFY(dialog.MapPage().lblTracksSplitMeters->text().contains(QStringLiteral("[ft]")));
    QCOMPARE(dialog.InternetPage().edProxyServer->text(), QStringLiteral("proxy.example.test"));
    QVERIFY(!dialog.ShortcutsPage().cbtnToolbarLargeIcons->isChecked());
    const QString mapFile = settings->MapFilename;
    dialog.accept();
    QCOMPARE(settings->InternetTimeout, 5500);
    QCOMPARE(settings->TracksSplitMeters, 2000.0);
    QCOMPARE(settings->ProxyServer, QStringLiteral("proxy.example.test"));
    QCOMPARE(settings->MapFilename, mapFile);

    // A second dialog on the same settings starts from what the first one stored, so this also
    // shows that an unchanged OK leaves the values usable for a later change.
    TfrmSettings changed(nullptr, settings.get(), FHome.Root());
    changed.InternetPage().edTimeout->setValue(7);
    changed.MapPage().edTracksSplitMeters->setValue(3000);
    changed.accept();
    QCOMPARE(settings->InternetTimeout, 7000);
    QCOMPARE(settings->TracksSplitMeters, 3000 * 0.3048);
  }

  // A comma typed into a whole-number box is no thousands separator: "1,5" seconds never become 15,
  // nor silently 1. A fraction is refused with a word however the box is left or the dialog
  // confirmed, the text kept for correction; Esc keeps nothing typed.
  void aTypedCommaIsNoThousandsSeparator() {
    // A timeout of 0 also stands for a dialog that ends rejected, any other value for one that
    // ends accepted. In "fraction corrected" two Backspaces leave "1" and the 2 makes it 12, hence
    // 12000 ms. "1.000" counts as 1 with a zero fraction, so it gives 1000 ms and not 1000
    // seconds.
    const struct {
      const char *name;
      QStringList keys;
      Qt::Key leave;  // Qt::Key_unknown: a click on OK
      bool refused;
      int timeout;  // ms; 0: the stored one stays
    } cases[] = {
        {"fraction, Tab", {"1,5"}, Qt::Key_Tab, true, 0},
        {"fraction, Return", {"1,5"}, Qt::Key_Return, true, 0},
        {"fraction, OK", {"1,5"}, Qt::Key_unknown, true, 0},
        {"fraction, Esc", {"1,5"}, Qt::Key_Escape, false, 0},
        {"fraction corrected", {"1,5", "<Backspace>", "<Backspace>", "2"}, Qt::Key_unknown, false, 12000},
        {"zero fraction", {"9,0"}, Qt::Key_unknown, false, 9000},
        {"thousands", {"1.000"}, Qt::Key_unknown, false, 1000},
    };
    for (const auto &c : cases) {
      auto settings = Store();
      const int stored = settings->InternetTimeout;
      TfrmSettings dialog(nullptr, settings.get(), FHome.Root());
      QVERIFY(test::ShowActive(dialog));
      dialog.ShowPageByTag(7);
      QSpinBox *box = dialog.InternetPage().edTimeout;
      box->setFocus();
      // Selects the 5 shown, so that the typed keys replace it instead of being added to it.
      QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
      test::PressKeys(box, c.keys);
      TScriptedPrompter prompter;
      // An answer is queued only where a refusal is expected; the count below then proves that the
      // other cases ask nothing.
      if (c.refused) prompter.Answer(mrOk);
      if (c.leave == Qt::Key_unknown)
        QTest::mouseClick(dialog.btnOk, Qt::LeftButton);
      else
        QTest::keyClick(box, c.leave);
      // Exactly one message per refusal: leaving the box and confirming the dialog in one step, as
      // a click on OK does, must not complain twice.
      QVERIFY2(prompter.Requests().size() == (c.refused ? 1 : 0), c.name);
      if (c.refused) {
        QCOMPARE(prompter.Requests()[0].Text, QStringLiteral("Please put in a valid number."));
        QVERIFY2(dialog.isVisible(), c.name);
        QVERIFY2(QApplication::focusWidget() == box, c.name);
        QCOMPARE(box->text(), QStringLiteral("1,5"));
        SaveWidgetPicture(&dialog, QStringLiteral("settings_fraction_refused"));
        // A refusal leaves the dialog open with the bad text in the box. Esc must still get the
        // user out, without a second refusal, and ends the dialog as rejected like the other cases
        // with timeout 0.
        test::PressInWindow(dialog, Qt::Key_Escape);
      }
      QVERIFY2(!dialog.isVisible(), c.name);
      QVERIFY2(dialog.result() == (c.timeout ? int(QDialog::Accepted) : int(QDialog::Rejected)), c.name);
      QCOMPARE(settings->InternetTimeout, c.timeout ? c.timeout : stored);
    }
  }

  void unitSwitchesConvertTheSplitDistanceAndOkStoresIt() {
    auto settings = Store();
    TfrmSettings dialog(nullptr, settings.get(), FHome.Root());
    // The settings start in feet, so this switch has to convert the field, not just change the
    // label's unit.
    dialog.MiscPage().rbtnLengthUnitMetric->setChecked(true);
    QCOMPARE(dialog.MapPage().edTracksSplitMeters->value(), 2000);
    QVERIFY(dialog.MapPage().lblTracksSplitMeters->text().contains(QStringLiteral("[m]")));
    dialog.MiscPage().rbtnLengthUnitImperial->setChecked(true);
    // 1000 ft are 304.8 m: the number is entered in the unit shown, but the setting stays in
    // metres whatever unit is chosen.
    dialog.MapPage().edTracksSplitMeters->setValue(1000);
    dialog.accept();
    QCOMPARE(settings->LengthUnit, quint8(1));
    QVERIFY(qAbs(settings->TracksSplitMeters - 304.8) < 1e-9);
  }

  void autoFieldsNeedAnAutomaticField() {
    auto settings = Store();
    TfrmSettings dialog(nullptr, settings.get(), FHome.Root());
    // Checked first, so that the later test for an unchecked box shows that it was cleared and not
    // merely that it had been off all along.
    dialog.DataPage().cbtnSetAutoFieldsAfterFileRead->setChecked(true);
    QVERIFY(dialog.DataPage().cbtnSetAutoFieldsAfterFileRead->isEnabled());
    // The image direction is the automatic field that keeps the box available here. Adding
    // location info is still on at this point, which shows that it does not count as one. The
    // dependent box must be cleared as well as disabled, or OK could store a choice the user can
    // no longer see as active.
    dialog.DataPage().cbtnGetImageDirectionFromTrackDirectionIfEmpty->setChecked(false);
    QVERIFY(!dialog.DataPage().cbtnSetAutoFieldsAfterFileRead->isEnabled());
    QVERIFY(!dialog.DataPage().cbtnSetAutoFieldsAfterFileRead->isChecked());
    QVERIFY(dialog.DataPage().cbtnFilesAutoAddLocationInfoAskForOverwrite->isEnabled());
    dialog.DataPage().cbtnFilesAutoAddLocationInfo->setChecked(false);
    QVERIFY(!dialog.DataPage().cbtnFilesAutoAddLocationInfoAskForOverwrite->isEnabled());
  }

  // A field's label (and note) greys with it.
  void fieldsAndTheirLabelsFollowTheirSwitches() {
    auto settings = Store();
    TfrmSettings dialog(nullptr, settings.get(), FHome.Root());
    TMapSettingsPage &map = dialog.MapPage();
    TStartupPage &startup = dialog.StartupPage();
    TInternetPage &internet = dialog.InternetPage();
    // A box is set by a click, as the user sets it.
    const auto box = [](QAbstractButton *button) {
      return [button](bool on) {
        if (button->isChecked() != on) button->click();
      };
    };
    // The two services are radio buttons, so "off" means clicking the other one; clicking the
    // chosen one again would change nothing.
    const auto freeService = [&internet](bool on) {
      (on ? internet.rbtnGeonamesUseFree : internet.rbtnGeonamesUseCommercial)->click();
    };
    struct Case {
      const char *What;
      std::function<void(bool on)> Switch;
      // Turns the expectation round for controls that a switch takes over. With the system's proxy
      // on, the proxy fields must be disabled; with it off, enabled.
      bool EnabledWhenOn;
      QList<QWidget *> Controls;
    };
    const Case cases[] = {
        {"tracks of the folder", box(map.cbtnLoadDirTracks), true,
         {map.lblTracksMaxAutoLoadDirTracksCount, map.edTracksMaxAutoLoadDirTracksCount, map.cbtnTracksAutoZoomDirTracks}},
        {"splitting", box(map.cbtnTracksUseSplitting), true,
         {map.lblTracksSplitSeconds, map.edTracksSplitSeconds, map.lblTracksSplitMeters, map.edTracksSplitMeters}},
        {"last map position", box(startup.cbtnInitialMapPositionUseLast), false,
         {startup.lblInitialMapPositionFavorite, startup.coInitialMapPositionFavorite}},
        {"system's proxy", box(internet.cbtnProxyFromInternetExplorer), false,
         {internet.lblProxyServer, internet.edProxyServer, internet.lblProxyPort, internet.edProxyPort}},
        {"free services", freeService, true,
         {internet.edGeonamesUrl, internet.lblGeonamesFreeUser, internet.edGeonamesFreeUser,
          internet.lblGeonamesFreeNote, internet.lblGeonamesRegister}},
        {"commercial services", freeService, false,
         {internet.lblGeonamesCommercialUser, internet.edGeonamesCommercialUser, internet.lblGeonamesCommercialToken,
          internet.edGeonamesCommercialToken, internet.lblGeonamesCommercialUrl, internet.edGeonamesCommercialUrl,
          internet.btnGeoNamesCommercialTest}},
    };
    for (const Case &c : cases) {
      // The sequence passes through both directions of change whatever the starting state: the
      // last two steps are certain to be an on-to-off and an off-to-on change.
      for (const bool on : {true, false, true}) {
        c.Switch(on);
        // The message carries the control's index in its list, counted from 0, since the controls
        // themselves would be hard to tell apart in a failure.
        for (qsizetype i = 0; i < c.Controls.size(); ++i)
          QVERIFY2(c.Controls[i]->isEnabled() == (on == c.EnabledWhenOn),
                   qPrintable(QStringLiteral("%1, control %2, on %3").arg(QLatin1String(c.What)).arg(i).arg(on)));
      }
    }
  }

  void theProxyFieldsShowTheSystemsProxyButOkKeepsTheConfiguredOne() {
    auto settings = Store();
    TfrmSettings dialog(nullptr, settings.get(), FHome.Root());
    // The settings start with the system's proxy off, so the click turns it on. What the fields
    // show from then on is only for display and must not reach the settings, or the user's own
    // proxy would be lost on the next switch back.
    dialog.InternetPage().cbtnProxyFromInternetExplorer->click();
    QVERIFY(!dialog.InternetPage().edProxyServer->isEnabled());
    dialog.accept();
    QVERIFY(settings->ProxyFromIE);
    QCOMPARE(settings->ProxyServer, QStringLiteral("proxy.example.test"));
    QCOMPARE(settings->ProxyPort, 3128);
  }

  void refusingToDropDaylightSavingKeepsTheBox() {
    auto settings = Store();
    TfrmSettings dialog(nullptr, settings.get(), FHome.Root());
    TScriptedPrompter prompter;
    // Queued before the click, because the question comes up while the click is being handled.
    prompter.Answer(mrNo);
    dialog.DataPage().cbtnTimezoneConsiderDst->click();
    QVERIFY(dialog.DataPage().cbtnTimezoneConsiderDst->isChecked());
    // Exactly one question: putting the check mark back after the No must not be taken for another
    // change and ask again.
    QCOMPARE(prompter.Requests().size(), 1);
  }

  // Two entries that differ in an option show it grey. Clicks cycle the box through its states; what
  // counts is the state it is left in: grey changes neither entry, else both take it.
  void fileOptionsOfSeveralEntriesTakeTheStateTheBoxIsLeftIn() {
    const auto overwrite = TFileFormatOption::OverwriteOriginal;
    // Leaving through the list changes the selection, which has to hand the box's state to the
    // entries. The OK key leaves the selection as it is, so there accept() has to take over the
    // state itself.
    enum TLeave { ByClickOnTheList, ByOkKey };
    struct Case {
      const char *What;
      int Clicks;
      TLeave Leave;
      bool Jpeg, Pdf;  // the option afterwards
    };
    // The entries start as true for JPEG and false for PDF, so the box starts grey. One click
    // checks it, the second unchecks it, and the third is back at grey, where each entry must keep
    // its own value.
    const Case cases[] = {
        {"back to grey", 3, ByClickOnTheList, true, false},
        {"checked", 1, ByClickOnTheList, true, true},
        {"unchecked", 2, ByClickOnTheList, false, false},
        {"checked, OK by key", 1, ByOkKey, true, true},
        {"unchecked, OK by key", 2, ByOkKey, false, false},
    };
    for (const Case &c : cases) {
      auto settings = Store();
      // The file type is added before the dialog is made, so that the dialog lists it. The checks
      // on entry 0 and on the last row make sure that the test works on the two entries it means.
      QVERIFY(settings->AddCustomFileType(QStringLiteral("pdf")));
      QCOMPARE(settings->GetFileFormatOptions(0)->GroupType(), TFileFormatGroupType::Jpeg);
      settings->GetFileFormatOptions(0)->SetOption(overwrite, true);
      TfrmSettings dialog(nullptr, settings.get(), FHome.Root());
      QVERIFY(test::ShowActive(dialog));
      TFileOptionsPage &page = dialog.FileOptionsPage();
      QListWidget *list = page.lbFileOptions;
      const QModelIndex jpeg = list->model()->index(0, 0);
      const QModelIndex pdf = list->model()->index(list->count() - 1, 0);
      QVERIFY(pdf.data().toString().endsWith(QStringLiteral("*.pdf")));
      QCheckBox *box = page.cbtnFileOptions[size_t(overwrite)];
      test::ClickIndex(list, jpeg);
      // Ctrl adds the second entry to the selection; a plain click would replace the first, and no
      // mixed state would arise.
      test::ClickIndex(list, pdf, Qt::ControlModifier);
      QCOMPARE(box->checkState(), Qt::PartiallyChecked);
      if (c.Clicks == 3) SaveWidgetPicture(dialog.findChild<QWidget *>(QStringLiteral("pnlBack")), QStringLiteral("settings_file_options_mixed"));
      for (int i = 0; i < c.Clicks; ++i) test::ClickCheckBox(box);
      if (c.Leave == ByOkKey) {
        // Return on the box confirms the dialog while both entries are still selected and the box
        // has the focus, so no change of selection or focus comes to the rescue. The stored
        // settings are read, since the dialog is closed by then.
        QTest::keyClick(box, Qt::Key_Return);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY2(settings->GetFileFormatOptions(0)->GetOption(overwrite) == c.Jpeg, c.What);
        QVERIFY2(settings->FindFileFormatOptionsByName(QStringLiteral("Custom-pdf"))->GetOption(overwrite) == c.Pdf, c.What);
        continue;
      }
      // Selecting JPEG alone ends the joint selection. The box then shows this one entry's value,
      // which tells what the entry took over.
      test::ClickIndex(list, jpeg);
      QVERIFY2(box->checkState() == (c.Jpeg ? Qt::Checked : Qt::Unchecked), c.What);
      test::ClickIndex(list, pdf);
      QVERIFY2(box->checkState() == (c.Pdf ? Qt::Checked : Qt::Unchecked), c.What);
      dialog.reject();
    }
  }

  // The boxes that depend on the sidecar box follow it, also when "Reset to Defaults" sets it.
  void theSidecarBoxesFollowTheSidecarBoxAndTheDefaults() {
    auto settings = Store();
    TfrmSettings dialog(nullptr, settings.get(), FHome.Root());
    QVERIFY(test::ShowActive(dialog));
    TFileOptionsPage &page = dialog.FileOptionsPage();
    test::ClickIndex(page.lbFileOptions, page.lbFileOptions->model()->index(0, 0));  // JPEG: no sidecar by default
    QCheckBox *sidecar = page.cbtnFileOptions[size_t(TFileFormatOption::UseSidecarFile)];
    // A failed QCOMPARE returns from the lambda only: the failure is recorded, but the test goes
    // on with its next step.
    const auto expectEnabled = [&page](bool withSidecar) {
      QCOMPARE(page.cbtnFileOptions[size_t(TFileFormatOption::UpdateExistingDataWhenSidecar)]->isEnabled(), withSidecar);
      QCOMPARE(page.cbtnFileOptions[size_t(TFileFormatOption::AlwaysUpdateExifWhenSidecar)]->isEnabled(), withSidecar);
      // This option works the other way round: it is available only while no sidecar file is used.
      QCOMPARE(page.cbtnFileOptions[size_t(TFileFormatOption::UpdateXMPWhenExistsOnly)]->isEnabled(), !withSidecar);
    };
    expectEnabled(false);
    test::ClickCheckBox(sidecar);
    QCOMPARE(sidecar->checkState(), Qt::Checked);
    expectEnabled(true);
    // Here the sidecar box is changed by code and not by a click, so the dependent boxes must
    // react to the state itself and not only to the user's clicks.
    QTest::mouseClick(page.btnFileOptionsSetDefaults, Qt::LeftButton);
    QCOMPARE(sidecar->checkState(), Qt::Unchecked);
    expectEnabled(false);
    dialog.reject();
  }

  void uncheckingASidecarSafeguardAsksAndNoRestoresTheBox() {
    auto settings = Store();
    TfrmSettings dialog(nullptr, settings.get(), FHome.Root());
    // A reference to the dialog's own entry, set here directly and past the page's boxes, so that
    // the safeguards are on without any question having been asked.
    TFileFormatOptions &jpeg = dialog.FileOptions().Entry(0);
    jpeg.SetOption(TFileFormatOption::UseSidecarFile, true);
    jpeg.SetOption(TFileFormatOption::UpdateExistingDataWhenSidecar, true);
    jpeg.SetOption(TFileFormatOption::AlwaysUpdateExifWhenSidecar, true);
    // Deselecting and reselecting makes the page read the entry again. Without it the boxes would
    // still show the state from before the options were set.
    dialog.FileOptionsPage().lbFileOptions->item(0)->setSelected(false);
    dialog.FileOptionsPage().lbFileOptions->item(0)->setSelected(true);
    QCheckBox *update = dialog.FileOptionsPage().cbtnFileOptions[size_t(TFileFormatOption::UpdateExistingDataWhenSidecar)];
    QVERIFY(update->isEnabled());
    TScriptedPrompter prompter;
    prompter.Answer(mrNo);
    update->click();
    QCOMPARE(prompter.Requests().size(), 1);
    QVERIFY(prompter.Requests()[0].Text.contains(QStringLiteral("except GPS data")));
    QCOMPARE(update->checkState(), Qt::Checked);
    // The box alone is not enough: the entry behind it must have kept the option too, or OK would
    // store what the user refused.
    QVERIFY(jpeg.GetOption(TFileFormatOption::UpdateExistingDataWhenSidecar));
  }

  // A click on a camera's row, or a move to it by arrow key, opens its factor for editing, also when
  // that row was already the current one.
  void aClickOrAnArrowEditsACamerasFactor() {
    const QString canon = QStringLiteral("Canon EOS 5D");
    const QString nikon = QStringLiteral("Nikon D70");
    // With a single selected camera the list has one row, which covers the click on a row that is
    // already current. An empty Selected gives the list with all three cameras.
    struct Case {
      const char *What;
      QList<QPair<QString, double>> Selected;  // cameras of the images chosen in the main window
      QString Clicked;
      bool ArrowDown;  // then moves on to the next row by key
      QString Edited;
    };
    const Case cases[] = {
        {"the only camera shown", {{nikon, 1.5}}, nikon, false, nikon},
        {"another row", {}, nikon, false, nikon},
        {"the next row by key", {}, canon, true, nikon},
    };
    for (const Case &c : cases) {
      auto settings = Store();
      // Set before the dialog is made, which fills its list from these factors. Down from Canon
      // leads to Nikon, the row the third case expects.
      const TGivenCropFactors cameras({{canon, 1.0}, {nikon, 1.5}, {QStringLiteral("Sony A7"), 1.0}});
      TfrmSettings dialog(nullptr, settings.get(), FHome.Root(), nullptr, c.Selected);
      TCameraGrid *grid = ShowCamerasPage(dialog);
      QVERIFY(grid);
      test::ClickIndex(grid, CameraIndex(grid, c.Clicked));
      QWidget *editor = FactorEditor(grid, c.Clicked);
      QVERIFY2(editor, c.What);
      if (c.Selected.size() == 1)
        SaveWidgetPicture(dialog.findChild<QWidget *>(QStringLiteral("pnlBack")), QStringLiteral("settings_cameras_editing"));
      if (c.ArrowDown) {
        // The key goes to the open editor, not to the list: it must leave this factor and open the
        // one in the next row instead of stepping the number down.
        QTest::keyClick(editor, Qt::Key_Down);
        editor = FactorEditor(grid, c.Edited);
        QVERIFY2(editor, c.What);
      }
      // Replaces the whole factor. The comma typed here is a decimal separator, so the result is
      // 1.6 and not 16.
      QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
      QTest::keyClicks(editor, QStringLiteral("1,6"));
      QTest::keyClick(editor, Qt::Key_Return);
      dialog.accept();
      // Read from the program's factors after accept(), so it covers the way from the editor
      // through the list to the global table. The lookup may be dereferenced because the edited
      // camera is one of those given above.
      QVERIFY2(qAbs(GCropFactors().FindCamera(c.Edited)->Factor - 1.6) < 1e-9, c.What);
      QVERIFY2(dialog.CropFactorsChanged, c.What);
    }
  }

  // The factor's editor covers its cell: the cell's text does not show through its arrows.
  void theFactorEditorHidesTheCellBeneath() {
    auto settings = Store();
    const QString camera = QStringLiteral("Canon EOS 5D");
    const TGivenCropFactors cameras({{camera, 1.0}});
    TfrmSettings dialog(nullptr, settings.get(), FHome.Root());
    TCameraGrid *grid = ShowCamerasPage(dialog);
    QVERIFY(grid);
    // The cell's text stands right, where the editor has its arrows.
    grid->setColumnWidth(1, 60);
    auto *editor = qobject_cast<QAbstractSpinBox *>(ClickFactor(grid, camera));
    QVERIFY(editor);
    // The option is filled by hand because the spin box's own initStyleOption() is protected.
    // Frame and sub-controls must match the real editor, or the style would compute the arrows in
    // another place.
    QStyleOptionSpinBox option;
    option.initFrom(editor);
    option.subControls = QStyle::SC_SpinBoxUp | QStyle::SC_SpinBoxDown;
    option.frame = editor->hasFrame();
    option.stepEnabled = QAbstractSpinBox::StepUpEnabled | QAbstractSpinBox::StepDownEnabled;
    const QRect arrows = editor->style()->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxUp, editor)
                             .united(editor->style()->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxDown, editor));
    // With an empty rectangle the comparison below would no longer be about the arrows.
    QVERIFY(!arrows.isEmpty());
    // What the list shows there against the editor drawn on its own background.
    const QImage shown = grid->viewport()->grab(editor->geometry()).toImage().convertToFormat(QImage::Format_RGB32);
    // Both pictures start at the editor's top left corner, so the same arrow rectangle fits both.
    // RGB32 drops the alpha channel, leaving only the visible colours to compare: any cell text
    // showing through makes the first picture differ.
    const QImage own = editor->grab().toImage().convertToFormat(QImage::Format_RGB32);
    SaveWidgetPicture(grid, QStringLiteral("settings_cameras_factor_editor"));
    QCOMPARE(shown.copy(arrows), own.copy(arrows));
    dialog.reject();
  }

  // Typing into the camera list while no factor is edited looks a camera up by name and edits nothing,
  // also after a factor's cell was clicked and its edit cancelled.
  void typingWithoutAnEditorChangesNoFactor() {
    const QString nikon = QStringLiteral("Nikon D70");
    const QString sony = QStringLiteral("Sony A7");
    struct Case {
      QString Typed;
      QString Current;  // the row current afterwards
    };
    // No camera's name begins with "1,6", so the row stays on Sony; "ni" finds Nikon regardless of
    // case. The first case would also give itself away if the digits opened an editor.
    const Case cases[] = {{QStringLiteral("1,6"), sony}, {QStringLiteral("ni"), nikon}};
    for (const Case &c : cases) {
      auto settings = Store();
      const TGivenCropFactors cameras({{QStringLiteral("Canon EOS 5D"), 1.0}, {nikon, 1.5}, {sony, 1.0}});
      TfrmSettings dialog(nullptr, settings.get(), FHome.Root());
      TCameraGrid *grid = ShowCamerasPage(dialog);
      QVERIFY(grid);
      QWidget *editor = ClickFactor(grid, sony);
      QVERIFY(editor);
      QTest::keyClick(editor, Qt::Key_Escape);
      // Waits until the edit is really over, since keys sent before that could still belong to the
      // old editor.
      QTRY_VERIFY_WITH_TIMEOUT(!grid->IsEditing(), test::kUiWaitMs);
      for (const QChar key : c.Typed) {
        QTest::keyClicks(grid, QString(key));
        QApplication::processEvents();  // a user types slower than the list answers
      }
      QCOMPARE(grid->currentIndex().row(), CameraIndex(grid, c.Current).row());
      QVERIFY2(!grid->IsEditing(), qPrintable(c.Typed));
      dialog.accept();
      // Even after OK nothing may count as changed: neither the cancelled edit nor the typed
      // search has touched a factor.
      QVERIFY(!dialog.CropFactorsChanged);
    }
  }

  // The copy command, given while a factor is typed, ends that edit first and copies the typed factor.
  void copyingTakesTheFactorBeingTyped() {
    const QString nikon = QStringLiteral("Nikon D70");
    auto settings = Store();
    const TGivenCropFactors cameras({{QStringLiteral("Canon EOS 5D"), 1.0}, {nikon, 1.5}});
    TfrmSettings dialog(nullptr, settings.get(), FHome.Root());
    TCameraGrid *grid = ShowCamerasPage(dialog);
    QVERIFY(grid);
    QWidget *editor = ClickFactor(grid, nikon);
    QVERIFY(editor);
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, QStringLiteral("1,6"));
    TScriptedPrompter prompter;
    prompter.Answer(mrOk);
    // Sent to the editor, which has the focus: the shortcut must work from there as well, not just
    // from the list.
    QTest::keyClick(editor, Qt::Key_C, Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    QCOMPARE(prompter.Requests().size(), 1);
    // 1.60 instead of 1.50 proves that the edit was finished before the copying. Factors are
    // written with two decimals and a point although a comma was typed; CR LF separates the lines,
    // and none follows the last.
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("Canon EOS 5D = 1.00\r\nNikon D70 = 1.60"));
    dialog.reject();
  }

  void cancelRevertsTheThemeAndTheIconSize() {
    auto settings = Store();
    TfrmSettings dialog(nullptr, settings.get(), FHome.Root());
    QList<int> themes;
    QList<int> sizes;
    // The callbacks record each call in order, so the lists show the live change and its undoing
    // as separate steps, and also that nothing was called twice.
    dialog.OnThemeChange = [&](int dark) { themes.append(dark); };
    dialog.OnToolbarIconSizeChange = [&](int large) { sizes.append(large); };
    dialog.MiscPage().coTheme->setCurrentIndex(1);
    dialog.ShortcutsPage().cbtnToolbarLargeIcons->click();
    dialog.reject();
    // The 1 comes from choosing the dark theme, the 0 from reject() going back to the Light of the
    // settings; the icon size below runs the same way.
    QCOMPARE(themes, QList<int>({1, 0}));
    QCOMPARE(sizes, QList<int>({1, 0}));
    QCOMPARE(settings->Theme, QStringLiteral("Light"));
  }

  void theWriteOptionsAreExplainedUntilTheDialogWasConfirmed() {
    auto settings = Store();
    settings->ShowOptionsInitially = true;
    TScriptedPrompter prompter;
    // Queued before the dialog is shown, since the explanation comes up on its own, without any
    // click.
    prompter.Answer(mrOk);
    TfrmSettings dialog(nullptr, settings.get(), FHome.Root());
    QCOMPARE(dialog.GetActivePageTag(), 0);
    dialog.show();
    // The explanation need not be there when show() returns, so the test waits for it instead of
    // checking at once.
    QTRY_COMPARE_WITH_TIMEOUT(prompter.Requests().size(), 1, test::kUiWaitMs);
    QVERIFY(prompter.Requests()[0].Text.contains(QStringLiteral("saving data changes")));
    dialog.reject();
  }

  void clearingTheMapHistoryAsksAndKeepsTheNewestEntry() {
    auto settings = Store();
    TLocationHistory history;
    history.Add(10, 50.0, 8.0);
    history.Add(11, 51.0, 9.0);
    TfrmSettings dialog(nullptr, settings.get(), FHome.Root());
    // Without a history there is nothing to clear, so the button stays disabled until
    // SetImmediateObjects() hands one over. The first argument stays null there, and the button
    // for the track cache therefore stays disabled.
    QVERIFY(!dialog.MapPage().btnMapClearHistory->isEnabled());
    dialog.SetImmediateObjects(nullptr, &history);
    QVERIFY(dialog.MapPage().btnMapClearHistory->isEnabled());
    QVERIFY(!dialog.MapPage().btnTracksClearCache->isEnabled());
    TScriptedPrompter prompter;
    prompter.Answer(mrNo);
    dialog.MapPage().btnMapClearHistory->click();
    QCOMPARE(history.Count(), 2);
    // Two answers: Yes to the question, OK to the message that follows. With the earlier No that
    // makes the three requests counted below.
    prompter.Answer(mrYes);
    prompter.Answer(mrOk);
    dialog.MapPage().btnMapClearHistory->click();
    QCOMPARE(history.Count(), 1);
    QCOMPARE(prompter.Requests().size(), 3);
    // One entry is left, the newest, and clearing would keep it anyway, so the button is disabled
    // again.
    QVERIFY(!dialog.MapPage().btnMapClearHistory->isEnabled());
  }

  // The note below the visible points explains what the value costs.
  void theVisiblePointsFieldHasItsNote() {
    auto settings = Store();
    TfrmSettings dialog(nullptr, settings.get(), FHome.Root());
    // Shown, because isVisible() is false for any widget whose window is not.
    dialog.show();
    dialog.ShowPageByTag(10);
    TMapSettingsPage &map = dialog.MapPage();
    const QLabel *note = map.lblTracksMaxVisiblePointsNote;
    QVERIFY(note && note->isVisible());
    QVERIFY(note->text().startsWith(QStringLiteral("Many visible objects slow down the map.")));
    // Two full stops followed by a space mean three sentences, as the last one ends the text.
    QCOMPARE(note->text().count(QStringLiteral(". ")), 2);
    // Both positions are mapped to the dialog, since positions relative to different parents could
    // not be compared.
    QVERIFY(note->mapTo(&dialog, QPoint()).y() > map.edTracksMaxVisiblePoints->mapTo(&dialog, QPoint()).y());
    dialog.reject();
  }

  // The coordinate formats show samples: the sexagesimal one follows the seconds choice, and the
  // samples' decimal separator is the user's.
  void theCoordinateSamplesFollowTheSecondsChoiceAndTheSeparator() {
    struct Case {
      const char *Locale;
      bool Seconds;
      QString Sexagesimal;
      QString Decimal;
      QString WithoutSeconds;
    };
    // The samples are one latitude written in three ways: 7.52 seconds are 0.1253 minutes, giving
    // 33.1253', and 33.1253 / 60 gives 52.552089 degrees. The labels of the seconds choice have a
    // sample of their own, 33.5 minutes.
    const Case cases[] = {
        {"en_US", true, QStringLiteral("Sexagesimal (N52\u00b033'7.52\")"), QStringLiteral("Decimal (52.552089)"), QStringLiteral("N52\u00b033.5000'")},
        {"en_US", false, QStringLiteral("Sexagesimal (N52\u00b033.1253')"), QStringLiteral("Decimal (52.552089)"), QStringLiteral("N52\u00b033.5000'")},
        {"de_DE", false, QStringLiteral("Sexagesimal (N52\u00b033.1253')"), QStringLiteral("Decimal (52,552089)"), QStringLiteral("N52\u00b033,5000'")},
    };
    const QLocale before;
    auto settings = Store();
    for (const Case &c : cases) {
      // Set before the dialog is made, so that the samples are already built with this locale's
      // separator; each case therefore needs a dialog of its own.
      QLocale::setDefault(QLocale(QString::fromLatin1(c.Locale)));
      TfrmSettings dialog(nullptr, settings.get(), FHome.Root());
      TMiscPage &misc = dialog.MiscPage();
      (c.Seconds ? misc.rbtnSexagesimalWithSeconds : misc.rbtnSexagesimalWithoutSeconds)->click();
      QCOMPARE(misc.rbtnCoordinateFormatHexagesimal->text(), c.Sexagesimal);
      QCOMPARE(misc.rbtnCoordinateFormatDecimal->text(), c.Decimal);
      QCOMPARE(misc.rbtnSexagesimalWithoutSeconds->text(), c.WithoutSeconds);
      QCOMPARE(misc.rbtnSexagesimalWithSeconds->text(), QStringLiteral("N52\u00b033'30,00\""));
      dialog.reject();
    }
    QLocale::setDefault(before);
  }

  void pagesAreFoundByTag() {
    auto settings = Store();
    TfrmSettings dialog(nullptr, settings.get(), FHome.Root());
    dialog.ShowPageByTag(10);
    QCOMPARE(dialog.GetActivePageTag(), 10);
    dialog.ShowPageByTag(7);
    QCOMPARE(dialog.GetActivePageTag(), 7);
    dialog.ShowPageByTag(3);
    // Tag 3 leads to the same page as tag 10. Going to 7 in between makes sure that the page
    // really changes back.
    QCOMPARE(dialog.GetActivePageTag(), 10);
    dialog.ShowPageByTag(42);
    // No page has the tag 42: the request is ignored and the current page stays.
    QCOMPARE(dialog.GetActivePageTag(), 10);
  }

  // Ctrl+Tab turns the pages from wherever the focus is: a box of a page, the map page's own tabs.
  void ctrlTabTurnsThePagesFromAnyBox() {
    auto settings = Store();
    TfrmSettings dialog(nullptr, settings.get(), FHome.Root());
    QVERIFY(test::ShowActive(dialog));
    // The map page's own tabs lie deeper inside this widget, so the search meets the dialog's
    // pages first.
    auto *pages = dialog.findChild<QTabWidget *>();
    QVERIFY(pages);
    const struct {
      int tag;   // the page shown first
      int turn;  // +1: Ctrl+Tab, -1: Ctrl+Shift+Tab
    } cases[] = {{2, 1}, {10, 1}, {10, -1}, {0, -1}};
    for (const auto &c : cases) {
      dialog.ShowPageByTag(c.tag);
      const int before = pages->currentIndex();
      QWidget *box = nullptr;
      for (QWidget *child : pages->currentWidget()->findChildren<QWidget *>()) {
        // Takes the first visible widget that Tab can reach. inherits() also accepts derived
        // classes, so check boxes and push buttons count as QAbstractButton.
        if (child->isVisible() && (child->focusPolicy() & Qt::TabFocus) != 0 &&
            (child->inherits("QComboBox") || child->inherits("QAbstractButton") || child->inherits("QLineEdit"))) {
          box = child;
          break;
        }
      }
      QVERIFY2(box, qPrintable(QString::number(c.tag)));
      box->setFocus(Qt::OtherFocusReason);
      QTRY_VERIFY_WITH_TIMEOUT(box->hasFocus(), test::kUiWaitMs);
      // Qt reports Shift+Tab as a key of its own, Key_Backtab, so the way back has to be sent like
      // that.
      if (c.turn > 0) QTest::keyClick(box, Qt::Key_Tab, Qt::ControlModifier);
      else QTest::keyClick(box, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
      // Adding the count keeps the sum from going negative, and the remainder wraps at both ends:
      // with ten pages, one back from index 0 is (0 - 1 + 10) % 10 = 9.
      QCOMPARE(pages->currentIndex(), (before + c.turn + pages->count()) % pages->count());
      // The box that had the focus is hidden with its page, so the focus must have moved to
      // something the user can see; otherwise the next Ctrl+Tab would go nowhere.
      QVERIFY(QApplication::focusWidget() != nullptr && QApplication::focusWidget()->isVisible());
    }
    dialog.reject();
  }

  void picturesOfEveryPageInBothThemes() {
    auto settings = Store();
    // Fills the Cameras page from the list beside the program, so that its picture shows real
    // rows.
    GCropFactors().LoadFromFile(QStringLiteral(QUORVEL_BIN_DIR "/cameras.txt"));
    const QString folder = quorvel::ScreenshotFolder();
    // QImage and QPixmap create no folders: without this, the first save would fail.
    QDir().mkpath(folder);
    const QPalette light = QApplication::palette();
    const QPalette dark = DarkPicturePalette();
    // Fusion looks the same on all platforms and draws with the application's palette, which the
    // dark pictures depend on.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    for (const auto &[name, palette] : {std::pair{QStringLiteral("light"), light}, std::pair{QStringLiteral("dark"), dark}}) {
      QApplication::setPalette(palette);
      TfrmSettings dialog(nullptr, settings.get(), FHome.Root());
      dialog.show();
      // The offscreen screen is smaller than the dialog, which then scrolls: the picture is of its
      // whole content, buttons included.
      auto *content = dialog.findChild<QWidget *>(QStringLiteral("pnlBack"));
      QVERIFY(content);
      for (int tag : {0, 1, 2, 9, 10, 4, 5, 6, 7, 8}) {
        dialog.ShowPageByTag(tag);
        // Lets the layout and pending updates of the newly shown page settle before it is drawn.
        QApplication::processEvents();
        QVERIFY(content->grab().save(folder + QStringLiteral("/settings_page%1_%2.png").arg(tag).arg(name), "PNG"));
      }
      dialog.reject();
    }
    QApplication::setPalette(light);
  }
};

// The .moc file must be included after the class, since Q_OBJECT is used in a .cpp file and the
// generated code needs the full declaration.
QUORVEL_TEST_MAIN(SettingsDialogTest)
#include "SettingsDialogTest.moc"
