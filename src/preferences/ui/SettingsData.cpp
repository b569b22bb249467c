// The Data Preferences page.
#include "common/interaction/Prompt.h"
#include "common/text/Translation.h"
#include "preferences/ui/Settings.h"
#include "preferences/ui/SettingsPageParts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

namespace quorvel {

// Builds the page for what is filled in automatically when a position is assigned or an image is
// edited or read, together with the time zone and date options. It only creates, arranges and
// connects the controls; FillControls gives them their values and GetValues reads them back, so
// both need this page to exist. Toggling one of the main boxes leads to UpdateControls, and
// switching off daylight saving time asks the user first.
QWidget *TfrmSettings::BuildDataPage() {
  using namespace SettingsPageParts;
  auto *page = new QWidget();
  auto *layout = Column(page);
  QVBoxLayout *assign = nullptr;
  // Group returns the box to place and sets the pointer passed to it to the layout inside that
  // box, so assign can be used only after this call.
  layout->addWidget(Group(Tr("Update Data Automatically when Assigning Map Position"), assign));
  cbtnFilesAutoAddLocationInfo = new QCheckBox(Tr("Add Location Info Automatically when Assigning Map Position"));
  cbtnFilesAutoAddLocationInfoAskForOverwrite = new QCheckBox(Tr("Prompt for Overwrite Existing Value"));
  cbtnFilesAutoAddLocationInfoShowSelection = new QCheckBox(Tr("Show Selection Instead Of Using Nearest"));
  cbtnFilesAutoAddAltitude = new QCheckBox(Tr("Add Altitude Automatically when Assigning Map Position"));
  // Has the same caption as the prompt box for location info; only its place below the altitude
  // box tells the user which one it is, so the order of the addWidget calls matters.
  cbtnFilesAutoAddAltitudeAskForOverwrite = new QCheckBox(Tr("Prompt for Overwrite Existing Value"));
  cbtnFilesAutoAddTimezone = new QCheckBox(Tr("Add Time Zone Automatically to Taken Date when Assigning Map Position"));
  assign->addWidget(cbtnFilesAutoAddLocationInfo);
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
  // The keywords box sits inside the outer group and is added first, so the three single options
  // further down appear below it.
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
  // Gets no entries here. Whatever fills it must leave entry 0 for no zone and put the zone ID
  // into the item data of the others, because FillControls and GetValues rely on both.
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

  // toggled is also sent when FillControls changes a box, so UpdateControls follows the stored
  // values as well as clicks. A box set to the state it already has sends nothing.
  for (QCheckBox *box : {cbtnFilesAutoAddLocationInfo, cbtnFilesAutoAddAltitude, cbtnAutoAddCountryIsoToKeywords,
                         cbtnAutoAddCountryToKeywords, cbtnAutoAddStateToKeywords, cbtnAutoAddCityToKeywords,
                         cbtnAutoAddSublocationToKeywords, cbtnAutoInsertFlickrKeywords,
                         cbtnSetCreatedDateByTakenDateByDefault, cbtnGetImageDirectionFromTrackDirectionIfEmpty})
    connect(box, &QCheckBox::toggled, this, &TfrmSettings::UpdateControls);
  // clicked comes from the user and not from setChecked, so putting the tick back below does not
  // ask again.
  connect(cbtnTimezoneConsiderDst, &QCheckBox::clicked, this, [this](bool checked) {
    // Only switching off needs an answer; switching on passes without a question.
    if (FFilling || checked) return;
    const QString question =
        Tr("You should disable this option only if you don't consider\r\ndaylight saving time in you camera's date "
           "settings. If you\r\nadjust your date time settings on your camera always to\r\nlocal time, this option "
           "has to be enabled.\r\n\r\nDo you really want to disable this option?");
    // The box is already unticked when the question appears, so any answer but Yes ticks it again.
    if (MessageDlgCentered(this, question, mtConfirmation, mbYes | mbNo) != mrYes)
      cbtnTimezoneConsiderDst->setChecked(true);
  });
  return page;
}

}  // namespace quorvel
