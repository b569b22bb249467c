#pragma once

#include "preferences/ui/SettingsPage.h"

class QCheckBox;
class QComboBox;

namespace quorvel {

class TOlsonTZData;

// The Data Preferences page: what is added when a position is assigned or an image is read, and the
// date and time options.
class TDataPreferencesPage : public TSettingsPage {
  Q_OBJECT

 public:
  // The time-zone database fills the default-zone list; without one it holds the stored zone only.
  TDataPreferencesPage(int tag, const TOlsonTZData *zones, const QString &storedZone);
  void Fill(const TSettingsValues &values) override;
  void Apply(TSettingsValues &values) const override;
  void UpdateControls() override;

  QCheckBox *cbtnFilesAutoAddLocationInfo;
  QCheckBox *cbtnFilesAutoAddLocationInfoAskForOverwrite;
  QCheckBox *cbtnFilesAutoAddLocationInfoShowSelection;
  QCheckBox *cbtnFilesAutoAddAltitude;
  QCheckBox *cbtnFilesAutoAddAltitudeAskForOverwrite;
  QCheckBox *cbtnFilesAutoAddTimezone;
  QCheckBox *cbtnAutoAddCountryIsoToKeywords;
  QCheckBox *cbtnAutoAddCountryToKeywords;
  QCheckBox *cbtnAutoAddStateToKeywords;
  QCheckBox *cbtnAutoAddCityToKeywords;
  QCheckBox *cbtnAutoAddSublocationToKeywords;
  QCheckBox *cbtnAutoInsertFlickrKeywords;
  QCheckBox *cbtnSetCreatedDateByTakenDateByDefault;
  QCheckBox *cbtnGetImageDirectionFromTrackDirectionIfEmpty;
  QCheckBox *cbtnSetAutoFieldsAfterFileRead;
  QComboBox *coDefaultTimezoneID;
  QCheckBox *cbtnCopyTakenDateToAllExifDates;
  QCheckBox *cbtnTimezoneConsiderDst;
  QCheckBox *cbtnTimeZoneSaveToExif;
  QCheckBox *cbtnSaveGPSDestCoordinates;
  QCheckBox *cbtnUseCurrentLanguageForCountries;
};

}  // namespace quorvel
