/*
 * Runs a tabbed dialog as a thin shell around nine page widgets. The constructor takes a snapshot
 * of the store, builds the pages and hands the snapshot to each page's Fill, followed by
 * UpdateControls. GetValues goes the other way: it starts from the snapshot and lets each page's
 * Apply overlay its part. accept commits in a fixed order, from crop factors and pending edits
 * through map layers and plain values to file options and shortcuts, while reject asks the two
 * pages with immediate effects to undo them. Pages are found by a numeric tag, which the map
 * page's inner tabs carry too.
 */
#include "preferences/ui/SettingsDialog.h"

#include "common/interaction/Prompt.h"
#include "common/text/Translation.h"
#include "locations/LocationFavorites.h"
#include "preferences/CustomFileTypes.h"
#include "preferences/ui/CamerasPage.h"
#include "preferences/ui/DataPreferencesPage.h"
#include "preferences/ui/ExifToolPage.h"
#include "preferences/ui/FileOptionsPage.h"
#include "preferences/ui/InternetPage.h"
#include "preferences/ui/MapSettingsPage.h"
#include "preferences/ui/MiscPage.h"
#include "preferences/ui/SettingsPageParts.h"
#include "preferences/ui/StartupPage.h"
#include "settings/Settings.h"

#include <QApplication>
#include <QLineEdit>
#include <QShortcut>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>

namespace quorvel {

// settings must not be null and must outlive the dialog: the bare pointer is kept and used again
// by showEvent, accept and HasCustomFileTypesChanged.
TfrmSettings::TfrmSettings(QWidget *owner, TSettings *settings, const QString &browseFolder, const TOlsonTZData *zones,
                           const QList<QPair<QString, double>> &cameras)
    : TfrmQuorvelCustomForm(owner), FSettings(settings) {
  btnHelp->hide();
  setWindowTitle(Tr("Settings"));
  FOpened = TSettingsValues::FromSettings(*settings);
  std::vector<const TFileFormatOptions *> records;
  for (int i = 0; i < settings->FileFormatOptionsCount(); ++i) records.push_back(settings->GetFileFormatOptions(i));
  // Taken before any edit, as the reference for HasCustomFileTypesChanged.
  FOpenedCustomTypes = CustomFileTypesText(*settings);

  // The first argument is the page's tag. ShowPageByTag searches for these numbers, and
  // FocusGpsBabelPath relies on 4 being the Misc page, so renumbering a page means changing the
  // callers that pass its tag.
  FFileOptionsPage = new TFileOptionsPage(0, records);
  FStartupPage = new TStartupPage(1, *settings, browseFolder);
  FDataPage = new TDataPreferencesPage(2, zones, FOpened.DefaultTimeZoneID);
  FMapPage = new TMapSettingsPage(3, *settings);
  FMiscPage = new TMiscPage(4);
  FCamerasPage = new TCamerasPage(5, cameras);
  FShortcutsPage = new TShortcutsToolbarPage(6);
  FInternetPage = new TInternetPage(7, *settings);
  FExifToolPage = new TExifToolPage(8);
  pcMain = new QTabWidget(pnlBack);
  // The pages were created without a parent; addTab gives them one, so Qt deletes them together
  // with the dialog.
  pcMain->addTab(FFileOptionsPage, Tr("File Options"));
  pcMain->addTab(FStartupPage, Tr("Startup"));
  pcMain->addTab(FDataPage, Tr("Data Preferences"));
  pcMain->addTab(FMapPage, Tr("Map"));
  pcMain->addTab(FMiscPage, Tr("Misc"));
  pcMain->addTab(FCamerasPage, Tr("Cameras"));
  pcMain->addTab(FShortcutsPage, Tr("Shortcuts/Toolbar"));
  pcMain->addTab(FInternetPage, Tr("Internet"));
  pcMain->addTab(FExifToolPage, QStringLiteral("ExifTool"));
  ContentLayout->addWidget(pcMain);
  FPages = {FFileOptionsPage, FStartupPage, FDataPage,     FMapPage,     FMiscPage,
            FCamerasPage,     FShortcutsPage, FInternetPage, FExifToolPage};

  // The callback is looked up when the signal arrives, so the owner may set it after construction.
  // The test is needed because calling an empty std::function throws.
  connect(FMiscPage, &TMiscPage::ThemeChosen, this, [this](int dark) {
    if (OnThemeChange) OnThemeChange(dark);
  });
  // The length unit is chosen on one page and shown on another; this connection keeps the map
  // page's split distance in step without the pages knowing each other.
  connect(FMiscPage, &TMiscPage::LengthUnitChosen, FMapPage, &TMapSettingsPage::ShowSplitDistanceUnit);
  connect(FShortcutsPage, &TShortcutsToolbarPage::IconSizeChosen, this, [this](int large) {
    if (OnToolbarIconSizeChange) OnToolbarIconSizeChange(large);
  });

  // Two separate loops: every page holds its values before the first UpdateControls runs.
  for (TSettingsPage *page : FPages) page->Fill(FOpened);
  for (TSettingsPage *page : FPages) page->UpdateControls();
  pcMain->setCurrentIndex(0);
  AddPageKeys();
}

// Ctrl+Tab turns the pages wherever the focus is: a tab widget only takes the keys that reach it,
// and a box that keeps them or the map page's own tabs took them from the pages.
void TfrmSettings::AddPageKeys() {
  const auto turn = [this](int step) {
    // Adding count() keeps the left side of % from going negative. With nine tabs, stepping back
    // from the first gives (0 - 1 + 9) % 9 = 8, the last page, and stepping on from the last gives
    // (8 + 1 + 9) % 9 = 0.
    pcMain->setCurrentIndex((pcMain->currentIndex() + step + pcMain->count()) % pcMain->count());
    QWidget *focus = QApplication::focusWidget();
    // Turning the page hides the control that had the focus. If no visible widget has taken over,
    // the tab bar gets it, so that the keyboard still has a target.
    if (focus == nullptr || !focus->isVisible()) pcMain->tabBar()->setFocus(Qt::TabFocusReason);
  };
  // Qt usually reports Shift+Tab as Key_Backtab, but Key_Tab with Shift is registered as well, so
  // either form turns back.
  const std::pair<QKeySequence, int> keys[] = {{QKeySequence(Qt::CTRL | Qt::Key_Tab), 1},
                                               {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), -1},
                                               {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab), -1}};
  for (const auto &[sequence, step] : keys) {
    auto *shortcut = new QShortcut(sequence, this);
    // step = step makes a copy under the same name, because C++17 does not let a lambda capture a
    // structured binding directly.
    connect(shortcut, &QShortcut::activated, this, [turn, step = step] { turn(step); });
  }
}

TfrmSettings::~TfrmSettings() = default;

void TfrmSettings::SetImmediateObjects(TGpsTrackCache *trackCache, TLocationHistory *mapHistory) {
  FMapPage->SetImmediateObjects(trackCache, mapHistory);
}

void TfrmSettings::SetWindowParts(TSettingsWindowParts parts) { FShortcutsPage->SetWindowParts(std::move(parts)); }

const TMapLayers &TfrmSettings::WorkingMapLayers() const { return FMapPage->Layers(); }

TFileOptionsEditor &TfrmSettings::FileOptions() { return FFileOptionsPage->Editor(); }

TCameraCropFactorRows &TfrmSettings::CameraRows() { return FCamerasPage->Rows(); }

// Compares with the store, not with the controls, so edits still pending in the dialog do not
// count until accept has written them.
bool TfrmSettings::HasCustomFileTypesChanged() const { return CustomFileTypesText(*FSettings) != FOpenedCustomTypes; }

TSettingsValues TfrmSettings::GetValues() const {
  // Starting from the opened values means that a field no page writes keeps what it had at
  // opening.
  TSettingsValues values = FOpened;
  for (const TSettingsPage *page : FPages) page->Apply(values);
  return values;
}

// --- pages by tag ---

int TfrmSettings::GetActivePageTag() const {
  using namespace SettingsPageParts;
  QWidget *page = pcMain->currentWidget();
  if (page == nullptr) return -1;
  QTabWidget *map = FMapPage->pcMap;
  // The map page answers with the tag of its inner tab rather than its own, so the result can be
  // given back to ShowPageByTag to reach the same inner tab.
  if (page == FMapPage) return map->currentWidget() != nullptr ? TagOf(map->currentWidget()) : -1;
  return TagOf(page);
}

void TfrmSettings::ShowPageByTag(int tag) {
  using namespace SettingsPageParts;
  QTabWidget *map = FMapPage->pcMap;
  // The outer tabs are searched first, so they win if a tag occurs in both. An unknown tag leaves
  // the current page as it is.
  for (QTabWidget *tabs : {pcMain, map}) {
    for (int i = 0; i < tabs->count(); ++i) {
      if (TagOf(tabs->widget(i)) != tag) continue;
      tabs->setCurrentIndex(i);
      // Selecting an inner tab alone would stay invisible while another outer page is in front.
      if (tabs == map) pcMain->setCurrentIndex(pcMain->indexOf(FMapPage));
      return;
    }
  }
}

void TfrmSettings::SelectFileFormatOfFile(const QString &fileName) { FFileOptionsPage->SelectFileFormatOfFile(fileName); }

void TfrmSettings::FocusGpsBabelPath() {
  ShowPageByTag(4);
  FMiscPage->edGpsBabelPath->setFocus();
}

void TfrmSettings::showEvent(QShowEvent *event) {
  TfrmQuorvelCustomForm::showEvent(event);
  // Until the user has once confirmed the dialog, the write options are explained right after showing.
  if (FSettings->ShowOptionsInitially && !FOptionsMessageShown) {
    // Set before the timer starts, so a second show event of the same dialog does not queue the
    // message again.
    FOptionsMessageShown = true;
    // The delay lets the show event return before the modal message starts its own event loop.
    // With this as context, the call is dropped if the dialog is destroyed first.
    QTimer::singleShot(1, this, [this] {
      MessageDlgCentered(
          this,
          Tr("By now you didn't accept some options for saving data changes to\r\nyour image files.\r\n\r\nFor all "
             "available file types, you can set different options. You\r\ncan enable for example saving the data "
             "internally into your JPEG,\r\nTIFF and DNG files. For your camera specific RAW files you\r\nperhaps "
             "would like to save data only to sidecar files without changing\r\nthe original image file.\r\n\r\n"
             "For each file type, you can use each combination of available options."),
          mtInformation, mbOK);
    });
  }
}

// --- closing ---

void TfrmSettings::accept() {
  CropFactorsChanged = FCamerasPage->ApplyCropFactors();
  // A field that still has the focus (OK by key) takes its text first.
  if (auto *edit = qobject_cast<QLineEdit *>(focusWidget())) Q_EMIT edit->editingFinished();
  FFileOptionsPage->CommitFocusedOption();
  {
    // The braces limit the lock to the exchange of layers; it is released before the values are
    // collected and applied.
    const auto guard = FSettings->Lock();
    FSettings->MapLayers().Assign(FMapPage->Layers());
    // The map always needs a layer it can show as its base.
    if (FSettings->MapLayers().GetFirstBaseLayer() == nullptr) FSettings->MapLayers().AddDefaultLayers(false, false);
  }
  const TSettingsValues values = GetValues();
  values.ApplyTo(*FSettings);
  // Read after ApplyTo, so the name follows the initial position the store holds now.
  FSettings->LocationFavorites().SelectedName = FSettings->InitialPosition;
  QStringList refused;
  {
    const auto guard = FSettings->Lock();
    // The refused types are only collected under the lock. The message comes after the block,
    // since a modal box would otherwise hold the lock until the user answers.
    refused = ApplyFileOptionsToStore(*FSettings, FFileOptionsPage->Editor());
  }
  // A refusal does not stop OK: the shortcuts are still applied and the dialog closes.
  if (!refused.isEmpty()) MessageDlgCentered(this, RefusedCustomTypesText(refused), mtWarning, mbOK);
  FShortcutsPage->ApplyShortcuts();
  TfrmQuorvelCustomForm::accept();
}

void TfrmSettings::reject() {
  // Theme and toolbar changes already took effect while the dialog was open, so closing without
  // these calls would leave them in place.
  FMiscPage->RevertTheme();
  FShortcutsPage->Revert();
  TfrmQuorvelCustomForm::reject();
}

}  // namespace quorvel
