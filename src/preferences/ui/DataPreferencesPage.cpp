/*
 * Builds the page's check boxes and time-zone list, moves their values from and to a
 * TSettingsValues record, and keeps dependent boxes in step. The constructor fills the zone list,
 * so Fill can only choose among entries that already exist. Fill sets the boxes and Apply reads
 * them back into the same fields. UpdateControls runs when certain boxes are toggled, also when
 * Fill toggles them, and works from the boxes alone. FFilling is set for the length of Fill and
 * holds back the question about daylight saving time.
 */
#include "preferences/ui/DataPreferencesPage.h"

#include "common/interaction/Prompt.h"
#include "common/text/Translation.h"
#include "locations/TimeZoneList.h"
#include "preferences/SettingsValues.h"
#include "preferences/ui/SettingsPageParts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

namespace quorvel {

// zones may be null, and the page keeps no pointer to it: the database is read once, here.
// storedZone matters only without a database, and Fill then finds it only if it equals
// DefaultTimeZoneID apart from letter case.
TDataPreferencesPage::TDataPreferencesPage(int tag, const TOlsonTZData *zones, const QString &storedZone)
    : TSettingsPage(tag) {
  using namespace SettingsPageParts;
  auto *layout = Column(this);
  // Group hands back a layout for the group's content through its second argument, so the pointer
  // is usable only after the call. The check boxes are created without a parent and get one from
  // the layout that takes them in.
  QVBoxLayout *assign = nullptr;
  layout->addWidget(Group(Tr("Update Data Automatically when Assigning Map Position"), assign));
  cbtnFilesAutoAddLocationInfo = new QCheckBox(Tr("Add Location Info Automatically when Assigning Map Position"));
  cbtnFilesAutoAddLocationInfoAskForOverwrite = new QCheckBox(Tr("Prompt for Overwrite Existing Value"));
  cbtnFilesAutoAddLocationInfoShowSelection = new QCheckBox(Tr("Show Selection Instead Of Using Nearest"));
  cbtnFilesAutoAddAltitude = new QCheckBox(Tr("Add Altitude Automatically when Assigning Map Position"));
  cbtnFilesAutoAddAltitudeAskForOverwrite = new QCheckBox(Tr("Prompt for Overwrite Existing Value"));
  cbtnFilesAutoAddTimezone = new QCheckBox(Tr("Add Time Zone Automatically to Taken Date when Assigning Map Position"));
  assign->addWidget(cbtnFilesAutoAddLocationInfo);
  // Both depend on the box added just before them: UpdateControls enables them only while that box
  // is checked.
  for (QCheckBox *box : {cbtnFilesAutoAddLocationInfoAskForOverwrite, cbtnFilesAutoAddLocationInfoShowSelection}) {
    box->setContentsMargins(20, 0, 0, 0);
    assign->addWidget(box);
  }
  assign->addWidget(cbtnFilesAutoAddAltitude);
  cbtnFilesAutoAddAltitudeAskForOverwrite->setContentsMargins(20, 0, 0, 0);
  assign->addWidget(cbtnFilesAutoAddAltitudeAskForOverwrite);
  assign->addWidget(cbtnFilesAutoAddTimezone);

  QVBoxLayout *automatic = nullptr;
  layout->addWidget(Group(Tr("Add/Copy Data Automatically when Editing or Reading"), automatic));
  QVBoxLayout *keywords = nullptr;
  automatic->addWidget(Group(Tr("Keywords"), keywords));
  cbtnAutoAddCountryIsoToKeywords = new QCheckBox(Tr("Country Code"));
  cbtnAutoAddCountryToKeywords = new QCheckBox(Tr("Country"));
  cbtnAutoAddStateToKeywords = new QCheckBox(Tr("State/Province"));
  cbtnAutoAddCityToKeywords = new QCheckBox(Tr("City"));
  cbtnAutoAddSublocationToKeywords = new QCheckBox(Tr("Sublocation"));
  cbtnAutoInsertFlickrKeywords = new QCheckBox(Tr("Flickr Geo Tags"));
  cbtnSetCreatedDateByTakenDateByDefault =
      new QCheckBox(Tr("Set IPTC Creation Date from Taken Date (can be changed individually for each image)"));
  cbtnGetImageDirectionFromTrackDirectionIfEmpty =
      new QCheckBox(Tr("Get Image Direction from Exif Track Direction if Empty"));
  cbtnSetAutoFieldsAfterFileRead = new QCheckBox(
      Tr("Set Auto Fields Immediately After Reading Image Data (this may result in images shown with changed status)"));
  for (QCheckBox *box : {cbtnAutoAddCountryIsoToKeywords, cbtnAutoAddCountryToKeywords, cbtnAutoAddStateToKeywords,
                         cbtnAutoAddCityToKeywords, cbtnAutoAddSublocationToKeywords, cbtnAutoInsertFlickrKeywords})
    keywords->addWidget(box);
  for (QCheckBox *box : {cbtnSetCreatedDateByTakenDateByDefault, cbtnGetImageDirectionFromTrackDirectionIfEmpty,
                         cbtnSetAutoFieldsAfterFileRead})
    automatic->addWidget(box);

  QVBoxLayout *dates = nullptr;
  layout->addWidget(Group(Tr("Date and Time"), dates));
  coDefaultTimezoneID = new QComboBox();
  dates->addWidget(new QLabel(Tr("Default Time Zone:")));
  dates->addWidget(coDefaultTimezoneID);
  cbtnCopyTakenDateToAllExifDates = new QCheckBox(Tr("Set Taken Date to all EXIF Dates"));
  cbtnTimezoneConsiderDst = new QCheckBox(Tr("Consider Daylight Saving Time in Time Zone"));
  cbtnTimeZoneSaveToExif = new QCheckBox(Tr("Save Time Zone to Exif Data"));
  for (QCheckBox *box : {cbtnCopyTakenDateToAllExifDates, cbtnTimezoneConsiderDst, cbtnTimeZoneSaveToExif})
    dates->addWidget(box);
  cbtnSaveGPSDestCoordinates = new QCheckBox(Tr("Save GPS Destination Coordinates"));
  cbtnUseCurrentLanguageForCountries = new QCheckBox(Tr("Use Current Language for Countries (instead of English)"));
  layout->addWidget(cbtnSaveGPSDestCoordinates);
  layout->addWidget(cbtnUseCurrentLanguageForCountries);

  // toggled also comes from setChecked, so Fill runs UpdateControls too, once for each of these
  // boxes that changes. cbtnSetAutoFieldsAfterFileRead is not among them, so UpdateControls can
  // uncheck it without calling itself again.
  for (QCheckBox *box : {cbtnFilesAutoAddLocationInfo, cbtnFilesAutoAddAltitude, cbtnAutoAddCountryIsoToKeywords,
                         cbtnAutoAddCountryToKeywords, cbtnAutoAddStateToKeywords, cbtnAutoAddCityToKeywords,
                         cbtnAutoAddSublocationToKeywords, cbtnAutoInsertFlickrKeywords,
                         cbtnSetCreatedDateByTakenDateByDefault, cbtnGetImageDirectionFromTrackDirectionIfEmpty})
    connect(box, &QCheckBox::toggled, this, &TDataPreferencesPage::UpdateControls);
  // Unlike toggled, clicked comes from the user's action and not from setChecked, so restoring the
  // check mark below does not ask again. Only switching the option off is questioned.
  connect(cbtnTimezoneConsiderDst, &QCheckBox::clicked, this, [this](bool checked) {
    if (FFilling || checked) return;
    const QString question =
        Tr("You should disable this option only if you don't consider\r\ndaylight saving time in you camera's date "
           "settings. If you\r\nadjust your date time settings on your camera always to\r\nlocal time, this option "
           "has to be enabled.\r\n\r\nDo you really want to disable this option?");
    // The box is already unchecked while the question is open; any answer other than Yes checks it
    // again.
    if (MessageDlgCentered(window(), question, mtConfirmation, mbYes | mbNo) != mrYes)
      cbtnTimezoneConsiderDst->setChecked(true);
  });

  // Entry 0 is the empty zone and must stay first: Fill starts its search at 1 and falls back to
  // 0.
  coDefaultTimezoneID->addItem(QString(), QString());
  if (zones != nullptr) {
    // The present time in UTC as a count of days, with the time of day as the fraction. 86400000
    // is the milliseconds of a day and 25569 the number of 1 January 1970 in this count: 129600000
    // ms, noon on 2 January 1970, gives 1.5 + 25569 = 25570.5.
    const double today = QDateTime::currentDateTimeUtc().toMSecsSinceEpoch() / 86400000.0 + 25569.0;
    for (const TTimeZoneListEntry &entry : FillTimeZoneList(*zones, false, today))
      coDefaultTimezoneID->addItem(entry.Text, entry.Zone);
  } else if (!storedZone.isEmpty()) {
    // Without the database the stored zone serves as both text and data, so Fill can select it and
    // Apply can return it. Without this entry, applying the page would drop the setting.
    coDefaultTimezoneID->addItem(storedZone, storedZone);
  }
}

void TDataPreferencesPage::Fill(const TSettingsValues &v) {
  FFilling = true;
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
  // Set after the boxes it depends on: while those change, toggled runs UpdateControls, which may
  // find no automatic field available for the moment and uncheck this box. Set earlier, a stored
  // true could be lost.
  cbtnSetAutoFieldsAfterFileRead->setChecked(v.SetAutoFieldsAfterReading);
  // Letter case is ignored, so "europe/berlin" finds "Europe/Berlin", and Apply then returns the
  // spelling of the list. If several entries matched, the last would win.
  int zone = 0;
  for (int i = 1; i < coDefaultTimezoneID->count(); ++i)
    if (coDefaultTimezoneID->itemData(i).toString().compare(v.DefaultTimeZoneID, Qt::CaseInsensitive) == 0) zone = i;
  coDefaultTimezoneID->setCurrentIndex(zone);
  cbtnCopyTakenDateToAllExifDates->setChecked(v.CopyTakenDateToAllExifDates);
  cbtnTimezoneConsiderDst->setChecked(v.TimeZoneConsiderDst);
  cbtnTimeZoneSaveToExif->setChecked(v.TimeZoneSaveToExif);
  cbtnSaveGPSDestCoordinates->setChecked(v.SaveLookAtPos);
  cbtnUseCurrentLanguageForCountries->setChecked(v.UseCurrentLanguageForCountries);
  FFilling = false;
}

// Writes the same fields that Fill reads and leaves the others in v as they came. Disabled boxes
// are read as well, so a sub-option keeps its stored choice while its main option is off.
void TDataPreferencesPage::Apply(TSettingsValues &v) const {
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
}

// Reads nothing but the boxes, so it can also run in the middle of Fill. A main option that is off
// disables its sub-options but leaves their check marks, and the choice is there again when the
// main option returns.
void TDataPreferencesPage::UpdateControls() {
  cbtnFilesAutoAddLocationInfoAskForOverwrite->setEnabled(cbtnFilesAutoAddLocationInfo->isChecked());
  cbtnFilesAutoAddLocationInfoShowSelection->setEnabled(cbtnFilesAutoAddLocationInfo->isChecked());
  cbtnFilesAutoAddAltitudeAskForOverwrite->setEnabled(cbtnFilesAutoAddAltitude->isChecked());
  // A scratch record with the present state of the boxes, so that AutoFieldsAfterReadingAvailable
  // judges what the page shows and not the stored settings. Fields not copied here keep what a new
  // record starts with.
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
  // Unlike the sub-options above, this box loses its check mark when it is disabled, so that Apply
  // then stores false. When the option becomes available again, the box is enabled but stays
  // unchecked.
  if (!autoFields) cbtnSetAutoFieldsAfterFileRead->setChecked(false);
}

}  // namespace quorvel
