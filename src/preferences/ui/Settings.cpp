/*
 * Runs the settings dialog from opening to OK or Cancel. The constructor takes a record of the
 * store's values and working copies of the crop factors and map layers, builds the tagged pages
 * and fills them; UpdateControls then derives which controls are enabled or marked from what the
 * others show. On OK, accept writes the values, layers, file options, crop factors and shortcuts
 * back. The theme, the toolbar icon size and the toolbar arrangement act while the dialog is open,
 * so reject has to put them back, whereas the working copies are simply dropped. The store is
 * locked only around the steps that replace the layers and the file options.
 */
#include "preferences/ui/Settings.h"

#include "common/interaction/Prompt.h"
#include "common/text/Translation.h"
#include "geo/LocationHistory.h"
#include "geo/OlsonTZData.h"
#include "locations/LocationFavorites.h"
#include "locations/TimeZoneList.h"
#include "preferences/CustomFileTypes.h"
#include "preferences/ui/CameraCropFactorModel.h"
#include "preferences/ui/SettingsPageParts.h"
#include "search/ImageSearchTemplates.h"
#include "settings/Settings.h"

#include <QAbstractTableModel>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>

namespace quorvel {

namespace {

// An empty style sheet removes the colour again, so each call must state the current condition,
// whether missing or not.
void MarkMissing(QLineEdit *edit, bool missing) {
  edit->setStyleSheet(missing ? QStringLiteral("color: rgb(192, 0, 75);") : QString());
}

}  // namespace

// The order matters: the control pointers have no value until the Build functions have run, so
// nothing that reads the controls may come earlier. The selection lists get their entries next,
// then the values, and UpdateControls follows with everything in place.
TfrmSettings::TfrmSettings(QWidget *owner, TSettings *settings, const QString &browseFolder, const TOlsonTZData *zones,
                           const QList<QPair<QString, double>> &cameras)
    : TfrmQuorvelCustomForm(owner), FSettings(settings), FBrowseFolder(browseFolder) {
  using namespace SettingsPageParts;
  btnHelp->hide();
  setWindowTitle(Tr("Settings"));
  FOpened = TSettingsValues::FromSettings(*settings);
  std::vector<const TFileFormatOptions *> records;
  for (int i = 0; i < settings->FileFormatOptionsCount(); ++i) records.push_back(settings->GetFileFormatOptions(i));
  FFileOptions = std::make_unique<TFileOptionsEditor>(records);
  // Kept as text so that the custom types after OK can be compared with those at opening.
  FOpenedCustomTypes = CustomFileTypesText(*settings);
  // The cameras of the selected images are added to the working copy only. The program's own table
  // stays as it is until accept.
  FCropFactors.Assign(GCropFactors());
  AddSelectedCameras(FCropFactors, cameras);
  QStringList cameraNames;
  for (const auto &camera : cameras) cameraNames.append(camera.first.trimmed());
  FCameraRows = std::make_unique<TCameraCropFactorRows>(FCropFactors, GCropFactors(), cameraNames);
  FMapLayers.Assign(settings->MapLayers());

  pcMain = new QTabWidget(pnlBack);
  // Pages are found by their tag, not by their position, so tabs can be reordered as long as the
  // tags stay. Other code relies on the numbers: 3 is the Map page with its inner tabs, 4 the page
  // with the GPSBabel path.
  pcMain->addTab(Tagged(BuildFileOptionsPage(), 0), Tr("File Options"));
  pcMain->addTab(Tagged(BuildStartupPage(), 1), Tr("Startup"));
  pcMain->addTab(Tagged(BuildDataPage(), 2), Tr("Data Preferences"));
  pcMain->addTab(Tagged(BuildMapPage(), 3), Tr("Map"));
  pcMain->addTab(Tagged(BuildMiscPage(), 4), Tr("Misc"));
  pcMain->addTab(Tagged(BuildCamerasPage(), 5), Tr("Cameras"));
  pcMain->addTab(Tagged(BuildMenuPage(), 6), Tr("Shortcuts/Toolbar"));
  pcMain->addTab(Tagged(BuildNetworkPage(), 7), Tr("Internet"));
  pcMain->addTab(Tagged(BuildExifToolPage(), 8), QStringLiteral("ExifTool"));
  ContentLayout->addWidget(pcMain);
  AddLinkLabels();

  // The empty first entry stands for no default zone. Each entry carries the zone ID as its data
  // beside the text shown.
  coDefaultTimezoneID->addItem(QString(), QString());
  if (zones != nullptr) {
    // Milliseconds since 1970 are turned into days and shifted by 25569, so midnight UTC on 1
    // January 1970 gives 25569.0 and noon of that day 25569.5.
    const double today = QDateTime::currentDateTimeUtc().toMSecsSinceEpoch() / 86400000.0 + 25569.0;
    for (const TTimeZoneListEntry &entry : FillTimeZoneList(*zones, false, today))
      coDefaultTimezoneID->addItem(entry.Text, entry.Zone);
  } else if (!FOpened.DefaultTimeZoneID.isEmpty()) {
    // Without the database the stored zone is still offered, because a list that lacks it could
    // not show it as selected.
    coDefaultTimezoneID->addItem(FOpened.DefaultTimeZoneID, FOpened.DefaultTimeZoneID);
  }
  for (int i = 0; i < settings->ImageSearch().GetTemplateCount(); ++i)
    coStartupFilterTemplate->addItem(settings->ImageSearch().GetTemplateName(i));
  // The favourites by name, after an empty entry for none.
  coInitialMapPositionFavorite->addItem(QString());
  const TLocationFavorites &favorites = settings->LocationFavorites();
  for (int i = 0; i < favorites.GetCount(); ++i) coInitialMapPositionFavorite->addItem(favorites.GetItem(i)->Name);

  // Comes after the lists have their entries, since a combo box can only select an entry it holds.
  FillControls();
  FillMapLayerLists();
  UpdateControls();
  SetCamerasFilterMode(FCameraRows->InitialMode());
  // An empty table has no first cell to make current.
  if (FCameraRows->RowCount() > 0) vtCameras->setCurrentIndex(FCameraModel->index(0, 0));
  pcMain->setCurrentIndex(0);
}

TfrmSettings::~TfrmSettings() = default;

// Both pointers start as null, which keeps the two clear buttons disabled. Either may be null here
// as well, and the controls are renewed at once to match.
void TfrmSettings::SetImmediateObjects(TGpsTrackCache *trackCache, TLocationHistory *mapHistory) {
  FTrackCache = trackCache;
  FMapHistory = mapHistory;
  UpdateControls();
}

// Derives the state of dependent controls from what the controls show now, not from the store, so
// it has to run after each change that another control depends on. Disabled controls keep their
// content, with the one exception of the automatic fields box below.
void TfrmSettings::UpdateControls() {
  btnTracksClearCache->setEnabled(FTrackCache != nullptr);
  // A history with a single position leaves the button disabled; it takes at least two.
  btnMapClearHistory->setEnabled(FMapHistory != nullptr && FMapHistory->Count() > 1);
  btnMapFileSetToDefault->setEnabled(edMapFile->text().trimmed() != FSettings->GetDefaultMapFile());
  const QString map = edMapFile->text();
  // Text with "http" anywhere in it, in upper or lower case, is taken as a web address and not
  // looked up on disk. Anything else must name an existing file once the outer spaces are removed.
  MarkMissing(edMapFile, !map.contains(QStringLiteral("http"), Qt::CaseInsensitive) &&
                             !QFileInfo(map.trimmed()).isFile());
  MarkMissing(edFilesInitialDir, !QFileInfo(edFilesInitialDir->text()).isDir());
  MarkMissing(edGpsBabelPath, !QFileInfo(edGpsBabelPath->text()).isFile());
  UpdateCustomTypeControls();
  UpdateLinkLabels();
  coInitialMapPositionFavorite->setEnabled(!cbtnInitialMapPositionUseLast->isChecked());
  edAdditionalExifToolCommandsBefore->setEnabled(cbtnUseAdditionalExifToolCommandsBefore->isChecked());
  edAdditionalExifToolCommandsAfter->setEnabled(cbtnUseAdditionalExifToolCommandsAfter->isChecked());
  // This box can have three states. When it is partly checked, all three dependent boxes are
  // enabled, because the first two are barred only by unchecked and the third only by checked.
  const Qt::CheckState sidecar = cbtnFileOptions[size_t(TFileFormatOption::UseSidecarFile)]->checkState();
  cbtnFileOptions[size_t(TFileFormatOption::UpdateExistingDataWhenSidecar)]->setEnabled(sidecar != Qt::Unchecked);
  cbtnFileOptions[size_t(TFileFormatOption::AlwaysUpdateExifWhenSidecar)]->setEnabled(sidecar != Qt::Unchecked);
  cbtnFileOptions[size_t(TFileFormatOption::UpdateXMPWhenExistsOnly)]->setEnabled(sidecar != Qt::Checked);
  cbtnFilesAutoAddLocationInfoAskForOverwrite->setEnabled(cbtnFilesAutoAddLocationInfo->isChecked());
  cbtnFilesAutoAddLocationInfoShowSelection->setEnabled(cbtnFilesAutoAddLocationInfo->isChecked());
  cbtnFilesAutoAddAltitudeAskForOverwrite->setEnabled(cbtnFilesAutoAddAltitude->isChecked());
  edTracksMaxAutoLoadDirTracksCount->setEnabled(cbtnLoadDirTracks->isChecked());
  cbtnTracksAutoZoomDirTracks->setEnabled(cbtnLoadDirTracks->isChecked());
  edTracksSplitSeconds->setEnabled(cbtnTracksUseSplitting->isChecked());
  edTracksSplitMeters->setEnabled(cbtnTracksUseSplitting->isChecked());
  lblTracksSplitMeters->setEnabled(cbtnTracksUseSplitting->isChecked());
  // A temporary record carries the seven boxes as shown, so that the rule for when automatic
  // fields are available stays in TSettingsValues and is not repeated here.
  TSettingsValues automatic;
  automatic.AutoAddCountryCode2Keywords = cbtnAutoAddCountryIsoToKeywords->isChecked();
  automatic.AutoAddCountry2Keywords = cbtnAutoAddCountryToKeywords->isChecked();
  automatic.AutoAddState2Keywords = cbtnAutoAddStateToKeywords->isChecked();
  automatic.AutoAddCity2Keywords = cbtnAutoAddCityToKeywords->isChecked();
  automatic.AutoAddSublocation2Keywords = cbtnAutoAddSublocationToKeywords->isChecked();
  automatic.AutoSetCreateddateFromTakenDate = cbtnSetCreatedDateByTakenDateByDefault->isChecked();
  automatic.GetImageDirectionFromTrackDirectionIfEmpty = cbtnGetImageDirectionFromTrackDirectionIfEmpty->isChecked();
  const bool autoFields = automatic.AutoFieldsAfterReadingAvailable();
  cbtnSetAutoFieldsAfterFileRead->setEnabled(autoFields);
  // The check mark is removed, not just greyed out. It does not return when a source box is
  // checked again; the user has to set it anew.
  if (!autoFields) cbtnSetAutoFieldsAfterFileRead->setChecked(false);
  const bool ownProxy = !cbtnProxyFromInternetExplorer->isChecked();
  edProxyServer->setEnabled(ownProxy);
  edProxyPort->setEnabled(ownProxy);
  // The free and the commercial account have separate fields, and exactly one of the two sets is
  // enabled.
  const bool free = rbtnGeonamesUseFree->isChecked();
  edGeonamesUrl->setEnabled(free);
  edGeonamesFreeUser->setEnabled(free);
  edGeonamesCommercialUser->setEnabled(!free);
  edGeonamesCommercialToken->setEnabled(!free);
  edGeonamesCommercialUrl->setEnabled(!free);
  btnGeoNamesCommercialTest->setEnabled(!free);
  coStartupFilterTemplate->setEnabled(rbtnStartupFilterTemplate->isChecked());
  cbtnAutoCheckForBetaUpdate->setEnabled(cbtnAutoCheckForUpdate->isChecked());
  UpdateShortcutControls();
  UpdateToolbarControls();
  UpdateMapLayerControls();
}

// --- pages by tag ---

int TfrmSettings::GetActivePageTag() const {
  using namespace SettingsPageParts;
  // Gives the tag of the visible page, or -1 without one. The Map page is only a frame for its
  // inner tabs, so the tag of the inner page is returned in place of 3.
  QWidget *page = pcMain->currentWidget();
  if (page == nullptr) return -1;
  if (TagOf(page) == 3) return pcMap->currentWidget() != nullptr ? TagOf(pcMap->currentWidget()) : -1;
  return TagOf(page);
}

// Searches the outer tabs first and then those of the Map page, so an inner page needs a tag that
// no outer page uses. An unknown tag changes nothing.
void TfrmSettings::ShowPageByTag(int tag) {
  using namespace SettingsPageParts;
  for (QTabWidget *tabs : {pcMain, pcMap}) {
    for (int i = 0; i < tabs->count(); ++i) {
      if (TagOf(tabs->widget(i)) != tag) continue;
      tabs->setCurrentIndex(i);
      // An inner page is visible only when the Map page is in front as well. This lookup needs
      // pcMap to be a direct child of that page; with another widget between them indexOf would
      // return -1 and the outer tab would not change.
      if (tabs == pcMap) pcMain->setCurrentIndex(pcMain->indexOf(pcMap->parentWidget()));
      return;
    }
  }
}

// The first matching entry wins, and without a match the selection stays. Row i of the list must
// stand for entry i of FFileOptions.
void TfrmSettings::SelectFileFormatOfFile(const QString &fileName) {
  for (int i = 0; i < FFileOptions->Count(); ++i) {
    if (!FFileOptions->Entry(i).MatchesFile(fileName)) continue;
    // Earlier selected rows are dropped so that the options shown belong to this one file type.
    lbFileOptions->clearSelection();
    lbFileOptions->setCurrentRow(i);
    lbFileOptions->item(i)->setSelected(true);
    break;
  }
  UpdateControls();
}

void TfrmSettings::FocusGpsBabelPath() {
  // The page is brought to the front first, so that the field taking the focus can be seen.
  ShowPageByTag(4);
  edGpsBabelPath->setFocus();
}

void TfrmSettings::showEvent(QShowEvent *event) {
  TfrmQuorvelCustomForm::showEvent(event);
  // Until the user has once confirmed the dialog, the write options are explained right after showing.
  if (FSettings->ShowOptionsInitially && !FOptionsMessageShown) {
    // Set before the timer starts, so that showing the dialog again does not queue a second
    // message.
    FOptionsMessageShown = true;
    // The delay lets the show event finish before the modal message opens above the dialog. With
    // the dialog as context, the call is dropped if the dialog is destroyed first.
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
  // A running factor edit ends keeping its value.
  if (QWidget *editor = vtCameras->indexWidget(vtCameras->currentIndex().siblingAtColumn(1))) {
    // The view listens to these delegate signals: commitData passes the editor's text to the model
    // and closeEditor then removes the editor. Both must precede ApplyCropFactors, or the factor
    // being typed would be left out.
    QAbstractItemDelegate *delegate = vtCameras->itemDelegateForColumn(1);
    Q_EMIT delegate->commitData(editor);
    Q_EMIT delegate->closeEditor(editor);
  }
  CropFactorsChanged = ApplyCropFactors(GCropFactors(), FCropFactors);
  {
    // A field left by OK itself takes its text first.
    // A field that still has the focus (OK by key) takes its text first.
    if (auto *edit = qobject_cast<QLineEdit *>(focusWidget())) Q_EMIT edit->editingFinished();
    {
      // One lock covers both the new layers and the check for a base layer, so that others taking
      // the same lock do not meet a list without one in between.
      const auto guard = FSettings->Lock();
      FSettings->MapLayers().Assign(FMapLayers);
      // The map always needs a layer it can show as its base.
      if (FSettings->MapLayers().GetFirstBaseLayer() == nullptr) FSettings->MapLayers().AddDefaultLayers(false, false);
    }
    const TSettingsValues values = GetValues();
    values.ApplyTo(*FSettings);
    // Read from the store after ApplyTo, so that the favourites get the position name as it stands
    // once the page's values are in.
    FSettings->LocationFavorites().SelectedName = FSettings->InitialPosition;
    // Declared outside the locked block because the message below waits for the user, and the lock
    // must not be held that long.
    QStringList refused;
    {
      const auto guard = FSettings->Lock();
      refused = ApplyFileOptionsToStore(*FSettings, *FFileOptions);
    }
    // The warning does not stop the closing; the remaining steps of OK still follow.
    if (!refused.isEmpty()) MessageDlgCentered(this, RefusedCustomTypesText(refused), mtWarning, mbOK);
  }
  // Shortcuts reach the window's commands only on OK. The test covers FShortcuts alone, so FWindow
  // must be set whenever FShortcuts is.
  if (FShortcuts) FShortcuts->ApplyTo(FWindow->Actions);
  TfrmQuorvelCustomForm::accept();
}

// Undoes what already took effect while the dialog was open. The callbacks are tested first
// because calling an empty std::function throws.
void TfrmSettings::reject() {
  if (coTheme->currentIndex() != FOpenedThemeIndex && OnThemeChange) OnThemeChange(FOpenedThemeIndex);
  // Compares with the icon size at opening; if the icons were large then and the box is now
  // unchecked, the callback gets 1.
  if (cbtnToolbarLargeIcons->isChecked() != FOpenedLargeIcons && OnToolbarIconSizeChange)
    OnToolbarIconSizeChange(FOpenedLargeIcons ? 1 : 0);
  if (FWindow) {
    // The record of the current arrangement is put back together with the toolbar itself, so that
    // the two agree.
    FWindow->Toolbar = FToolbarOpened;
    if (FWindow->ApplyToolbar) FWindow->ApplyToolbar(FToolbarOpened);
  }
  TfrmQuorvelCustomForm::reject();
}

}  // namespace quorvel
