// Between the dialog's controls and the values it edits: filling the controls, reading them back.
#include "common/ui/ColorButton.h"
#include "locations/LocationFavorites.h"
#include "preferences/ui/Settings.h"
#include "settings/Settings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSpinBox>

namespace quorvel {

// Moves the settings between a TSettingsValues and the dialog's controls, in both directions.
// FillControls shows FOpened, and GetValues starts from a copy of FOpened and overwrites it with
// what the controls now hold, so a value without a control passes through unchanged. The two
// methods mirror each other: a new setting needs a line in both, or edits to it are lost. Some
// values travel in fields of the dialog instead of controls, namely the proxy server and port and
// the unit of the split distance. The pages must be built and their lists filled before
// FillControls runs.
void TfrmSettings::FillControls() {
  // Handlers can test this flag to tell filling from a user's change, as the question about
  // daylight saving time does. It stays set until the last control is filled.
  FFilling = true;
  const TSettingsValues &v = FOpened;
  edFilesInitialDir->setText(v.InitialDir);
  cbtnUseLastSortingOnStartup->setChecked(v.UseLastSortingOnStartup);
  rbtnStartupNoFilter->setChecked(v.StartupFilter == 0);
  rbtnStartupLastFilter->setChecked(v.StartupFilter == 1);
  rbtnStartupFilterTemplate->setChecked(v.StartupFilter == 2);
  // findText gives -1 for a template that is not in the list, and index -1 clears the selection,
  // which GetValues reads as no template.
  coStartupFilterTemplate->setCurrentIndex(coStartupFilterTemplate->findText(v.StartupFilterTemplate));
  cbtnInitialMapPositionUseLast->setChecked(v.MapShowLastPositionOnStartup);
  // Entry 0 is the empty one, so the favourites are shifted by one: favourite 2 is entry 3, and a
  // name not found, at -1, lands on entry 0.
  coInitialMapPositionFavorite->setCurrentIndex(FSettings->LocationFavorites().IndexOfName(v.InitialPosition) + 1);

  cbtnFilesAutoAddLocationInfo->setChecked(v.AutoAddLocationInfo);
  cbtnFilesAutoAddLocationInfoAskForOverwrite->setChecked(v.AutoAddLocationInfoAskForOverwrite);
  cbtnFilesAutoAddLocationInfoShowSelection->setChecked(v.AutoAddLocationInfoShowSelection);
  cbtnFilesAutoAddAltitude->setChecked(v.AutoAddAltitude);
  cbtnFilesAutoAddAltitudeAskForOverwrite->setChecked(v.AutoAddAltitudeAskForOverwrite);
  cbtnFilesAutoAddTimezone->setChecked(v.AutoAddTimezone);
  cbtnAutoAddCountryIsoToKeywords->setChecked(v.AutoAddCountryCode2Keywords);
  cbtnAutoAddCountryToKeywords->setChecked(v.AutoAddCountry2Keywords);
  cbtnAutoAddStateToKeywords->setChecked(v.AutoAddState2Keywords);
  cbtnAutoAddCityToKeywords->setChecked(v.AutoAddCity2Keywords);
  cbtnAutoAddSublocationToKeywords->setChecked(v.AutoAddSublocation2Keywords);
  cbtnAutoInsertFlickrKeywords->setChecked(v.AutoAddFlickrKeywords);
  cbtnSetCreatedDateByTakenDateByDefault->setChecked(v.AutoSetCreateddateFromTakenDate);
  cbtnGetImageDirectionFromTrackDirectionIfEmpty->setChecked(v.GetImageDirectionFromTrackDirectionIfEmpty);
  cbtnSetAutoFieldsAfterFileRead->setChecked(v.SetAutoFieldsAfterReading);
  // Entry 0 stands for no zone, so the search starts at 1 and zone stays 0 without a match. Case
  // is ignored here, but GetValues returns the spelling of the list.
  int zone = 0;
  for (int i = 1; i < coDefaultTimezoneID->count(); ++i)
    if (coDefaultTimezoneID->itemData(i).toString().compare(v.DefaultTimeZoneID, Qt::CaseInsensitive) == 0) zone = i;
  coDefaultTimezoneID->setCurrentIndex(zone);
  cbtnCopyTakenDateToAllExifDates->setChecked(v.CopyTakenDateToAllExifDates);
  cbtnTimezoneConsiderDst->setChecked(v.TimeZoneConsiderDst);
  cbtnTimeZoneSaveToExif->setChecked(v.TimeZoneSaveToExif);
  cbtnSaveGPSDestCoordinates->setChecked(v.SaveLookAtPos);
  cbtnUseCurrentLanguageForCountries->setChecked(v.UseCurrentLanguageForCountries);

  edMapFile->setText(v.MapFile);
  cbtnLoadDirTracks->setChecked(v.LoadDirTracks);
  // A spin box clamps to its range, so a stored number outside it is shown, and later read back,
  // as the nearest limit.
  edTracksMaxAutoLoadDirTracksCount->setValue(v.MaxLoadDirTracksCount);
  cbtnTracksAutoZoomDirTracks->setChecked(v.AutoZoomDirTracks);
  edTrackWidth->setValue(v.TrackWidth);
  edTracksOpacity->setValue(v.TracksOpacity);
  edTracksMaxVisiblePoints->setValue(v.TracksMaxVisiblePoints);
  // The settings keep colours as signed int and the button takes them unsigned; the casts keep the
  // bits, so -16776961 becomes 0xFF0000FF here and turns back into -16776961 in GetValues.
  btnTracksDefaultColor->SetSelectedColor(quint32(v.TracksDefaultColor));
  btnTracksCurrDirDefaultColor->SetSelectedColor(quint32(v.TracksCurrDirDefaultColor));
  cbtnTracksUseSplitting->setChecked(v.TracksUseSplitting);
  edTracksSplitSeconds->setValue(v.TracksSplitSeconds);
  // The number in the split field means nothing without this flag, and GetValues returns the two
  // together. Code that converts the number has to change the flag with it.
  FSplitInFeet = v.SplitDistanceInFeet;
  edTracksSplitMeters->setValue(v.TracksSplitDistance);
  cbtnAutoShowFilesOnMap->setChecked(v.AutoShowOnMapAfterDirChange);

  coTheme->setCurrentIndex(v.ThemeIndex);
  // Keeps the theme shown at opening, since the combo box moves on with the user's choice;
  // FOpenedLargeIcons does the same for the toolbar icons.
  FOpenedThemeIndex = v.ThemeIndex;
  // Both buttons of a pair are set because an exclusive group ignores setChecked(false) on its
  // checked button. Going from decimal to sexagesimal or back, it is the call with true that makes
  // the switch.
  rbtnCoordinateFormatHexagesimal->setChecked(v.Sexagesimal);
  rbtnCoordinateFormatDecimal->setChecked(!v.Sexagesimal);
  rbtnSexagesimalWithSeconds->setChecked(v.DisplaySexagesimalSeconds);
  rbtnSexagesimalWithoutSeconds->setChecked(!v.DisplaySexagesimalSeconds);
  rbtnLengthUnitImperial->setChecked(v.Imperial);
  rbtnLengthUnitMetric->setChecked(!v.Imperial);
  // Called only now, when FSplitInFeet, the distance and the length unit buttons are all set.
  ShowSplitDistanceUnit();
  cbtnAutoCheckForUpdate->setChecked(v.AutocheckForUpdate);
  cbtnAutoCheckForBetaUpdate->setChecked(v.AutocheckForBetaUpdate);
  cbtnUseCurrentDirectoryForExport->setChecked(v.ExportUseCurrentDir);
  rbtnElevationServiceSRTM->setChecked(v.ElevationService == 0);
  rbtnElevationServiceGTOPO30->setChecked(v.ElevationService == 1);
  // Any value other than 0 and 1 selects the combined service, so a stored 5 is shown here and
  // comes back from GetValues as 2.
  rbtnElevationServiceSRTM_GTOPO30->setChecked(v.ElevationService != 0 && v.ElevationService != 1);
  cbtnPreviewUseTransition->setChecked(v.PreviewUseTransition);
  edGpsBabelPath->setText(v.GpsBabelPath);
  cbtnToolbarLargeIcons->setChecked(v.LargeToolbarIcons);
  FOpenedLargeIcons = v.LargeToolbarIcons;

  cbtnProxyFromInternetExplorer->setChecked(v.ProxyFromIE);
  // The fields have to be set before SetProxyControls is called, and GetValues reads server and
  // port from them, not from the edit controls. An edit by the user counts only once it is stored
  // in these fields.
  FProxyServer = v.ProxyServer;
  FProxyPort = v.ProxyPort;
  SetProxyControls();
  edTimeout->setValue(v.TimeoutSeconds);
  rbtnGeonamesUseCommercial->setChecked(v.GeoNamesUseCommercial);
  rbtnGeonamesUseFree->setChecked(!v.GeoNamesUseCommercial);
  edGeonamesUrl->setText(v.GeoNamesFreeUrl);
  edGeonamesFreeUser->setText(v.GeoNamesFreeUser);
  edGeonamesCommercialUser->setText(v.GeoNamesCommercialUser);
  edGeonamesCommercialToken->setText(v.GeoNamesCommercialToken);
  edGeonamesCommercialUrl->setText(v.GeoNamesCommercialUrl);

  cbtnUseAdditionalExifToolCommandsBefore->setChecked(v.UseAdditionalCommandsBefore);
  // The settings hold the commands as UTF-8 bytes and the editor holds Unicode text, so GetValues
  // converts back with toUtf8.
  edAdditionalExifToolCommandsBefore->setPlainText(QString::fromUtf8(v.AdditionalCommandsBefore));
  cbtnUseAdditionalExifToolCommandsAfter->setChecked(v.UseAdditionalCommandsAfter);
  edAdditionalExifToolCommandsAfter->setPlainText(QString::fromUtf8(v.AdditionalCommandsAfter));

  // In an empty list item(0) is null, so the first format is selected only when there is one.
  if (FFileOptions->Count() > 0) {
    lbFileOptions->setCurrentRow(0);
    lbFileOptions->item(0)->setSelected(true);
  }
  // Runs while FFilling is still set, so changes it makes to controls count as filling too.
  ShowFileFormatOptions();
  FFilling = false;
}

TSettingsValues TfrmSettings::GetValues() const {
  TSettingsValues v = FOpened;
  v.InitialDir = edFilesInitialDir->text();
  v.UseLastSortingOnStartup = cbtnUseLastSortingOnStartup->isChecked();
  // With none of the three buttons checked, the value copied from FOpened stays.
  if (rbtnStartupNoFilter->isChecked()) v.StartupFilter = 0;
  if (rbtnStartupLastFilter->isChecked()) v.StartupFilter = 1;
  if (rbtnStartupFilterTemplate->isChecked()) v.StartupFilter = 2;
  // A stored template that is gone shows no selection, and goes as none.
  v.StartupFilterTemplate = coStartupFilterTemplate->currentIndex() >= 0 ? coStartupFilterTemplate->currentText() : QString();
  v.MapShowLastPositionOnStartup = cbtnInitialMapPositionUseLast->isChecked();
  // A stored favourite that is gone shows the empty entry, and goes as none.
  v.InitialPosition = coInitialMapPositionFavorite->currentText();
  v.AutoAddLocationInfo = cbtnFilesAutoAddLocationInfo->isChecked();
  v.AutoAddLocationInfoAskForOverwrite = cbtnFilesAutoAddLocationInfoAskForOverwrite->isChecked();
  v.AutoAddLocationInfoShowSelection = cbtnFilesAutoAddLocationInfoShowSelection->isChecked();
  v.AutoAddAltitude = cbtnFilesAutoAddAltitude->isChecked();
  v.AutoAddAltitudeAskForOverwrite = cbtnFilesAutoAddAltitudeAskForOverwrite->isChecked();
  v.AutoAddTimezone = cbtnFilesAutoAddTimezone->isChecked();
  v.AutoAddCountryCode2Keywords = cbtnAutoAddCountryIsoToKeywords->isChecked();
  v.AutoAddCountry2Keywords = cbtnAutoAddCountryToKeywords->isChecked();
  v.AutoAddState2Keywords = cbtnAutoAddStateToKeywords->isChecked();
  v.AutoAddCity2Keywords = cbtnAutoAddCityToKeywords->isChecked();
  v.AutoAddSublocation2Keywords = cbtnAutoAddSublocationToKeywords->isChecked();
  v.AutoAddFlickrKeywords = cbtnAutoInsertFlickrKeywords->isChecked();
  v.AutoSetCreateddateFromTakenDate = cbtnSetCreatedDateByTakenDateByDefault->isChecked();
  v.GetImageDirectionFromTrackDirectionIfEmpty = cbtnGetImageDirectionFromTrackDirectionIfEmpty->isChecked();
  v.SetAutoFieldsAfterReading = cbtnSetAutoFieldsAfterFileRead->isChecked();
  // A stored zone the list lacks shows the empty entry, and goes as none.
  v.DefaultTimeZoneID = coDefaultTimezoneID->currentData().toString();
  v.CopyTakenDateToAllExifDates = cbtnCopyTakenDateToAllExifDates->isChecked();
  v.TimeZoneConsiderDst = cbtnTimezoneConsiderDst->isChecked();
  v.TimeZoneSaveToExif = cbtnTimeZoneSaveToExif->isChecked();
  v.SaveLookAtPos = cbtnSaveGPSDestCoordinates->isChecked();
  v.UseCurrentLanguageForCountries = cbtnUseCurrentLanguageForCountries->isChecked();
  v.MapFile = edMapFile->text();
  v.LoadDirTracks = cbtnLoadDirTracks->isChecked();
  v.MaxLoadDirTracksCount = edTracksMaxAutoLoadDirTracksCount->value();
  v.AutoZoomDirTracks = cbtnTracksAutoZoomDirTracks->isChecked();
  v.TrackWidth = edTrackWidth->value();
  v.TracksOpacity = edTracksOpacity->value();
  v.TracksMaxVisiblePoints = edTracksMaxVisiblePoints->value();
  // Reverses the cast in FillControls, bit for bit.
  v.TracksDefaultColor = int(btnTracksDefaultColor->SelectedColor());
  v.TracksCurrDirDefaultColor = int(btnTracksCurrDirDefaultColor->SelectedColor());
  v.TracksUseSplitting = cbtnTracksUseSplitting->isChecked();
  v.TracksSplitSeconds = edTracksSplitSeconds->value();
  v.TracksSplitDistance = edTracksSplitMeters->value();
  // Goes with the distance read just above; the length unit chosen in the dialog is stored
  // separately in Imperial.
  v.SplitDistanceInFeet = FSplitInFeet;
  v.AutoShowOnMapAfterDirChange = cbtnAutoShowFilesOnMap->isChecked();
  v.ThemeIndex = coTheme->currentIndex();
  v.Sexagesimal = rbtnCoordinateFormatHexagesimal->isChecked();
  v.DisplaySexagesimalSeconds = rbtnSexagesimalWithSeconds->isChecked();
  v.Imperial = rbtnLengthUnitImperial->isChecked();
  v.AutocheckForUpdate = cbtnAutoCheckForUpdate->isChecked();
  v.AutocheckForBetaUpdate = cbtnAutoCheckForBetaUpdate->isChecked();
  v.ExportUseCurrentDir = cbtnUseCurrentDirectoryForExport->isChecked();
  // The combined service is the fallback: 2 results whenever neither of the first two buttons is
  // checked.
  v.ElevationService = rbtnElevationServiceSRTM->isChecked() ? 0 : rbtnElevationServiceGTOPO30->isChecked() ? 1 : 2;
  v.PreviewUseTransition = cbtnPreviewUseTransition->isChecked();
  v.GpsBabelPath = edGpsBabelPath->text();
  v.LargeToolbarIcons = cbtnToolbarLargeIcons->isChecked();
  v.ProxyFromIE = cbtnProxyFromInternetExplorer->isChecked();
  // Taken from the fields, because the controls may not show the user's own server and port at
  // this moment.
  v.ProxyServer = FProxyServer;
  v.ProxyPort = FProxyPort;
  v.TimeoutSeconds = edTimeout->value();
  v.GeoNamesUseCommercial = rbtnGeonamesUseCommercial->isChecked();
  v.GeoNamesFreeUrl = edGeonamesUrl->text();
  v.GeoNamesFreeUser = edGeonamesFreeUser->text();
  v.GeoNamesCommercialUser = edGeonamesCommercialUser->text();
  v.GeoNamesCommercialToken = edGeonamesCommercialToken->text();
  v.GeoNamesCommercialUrl = edGeonamesCommercialUrl->text();
  v.UseAdditionalCommandsBefore = cbtnUseAdditionalExifToolCommandsBefore->isChecked();
  v.AdditionalCommandsBefore = edAdditionalExifToolCommandsBefore->toPlainText().toUtf8();
  v.UseAdditionalCommandsAfter = cbtnUseAdditionalExifToolCommandsAfter->isChecked();
  v.AdditionalCommandsAfter = edAdditionalExifToolCommandsAfter->toPlainText().toUtf8();
  return v;
}

}  // namespace quorvel
