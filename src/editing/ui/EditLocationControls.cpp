// The edit dialog's controls as the values change: the country code and name boxes, the bold marks of
// changed values, the enabled states, the keyword list made from other fields and the favourite that
// matches the shown values.
#include "common/ui/ControlTools.h"
#include "editing/ui/EditLocation.h"

#include "geo/Countries.h"
#include "geo/GeoValues.h"
#include "imagedata/record/ImageData.h"
#include "imagedata/record/ui/EditFieldControls.h"
#include "locations/LocationFavorites.h"
#include "settings/Settings.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace quorvel {

namespace {

// The labels that name a control: those bound to its field and those whose buddy it is.
QList<QLabel *> LabelsOf(const QWidget *form, const QWidget *control) {
  // A control is named either by Qt's buddy link or by the field tag set as a property; a label
  // that meets both tests is still added once.
  QList<QLabel *> labels;
  const QVariant tag = control->property(kFieldTagProperty);
  for (QLabel *label : form->findChildren<QLabel *>()) {
    // The buddy can be a widget inside the control, as with a control built of several boxes.
    // isAncestorOf is false for the widget itself, so equality needs its own test.
    const bool buddy = label->buddy() && (label->buddy() == control || label->buddy()->isAncestorOf(control));
    // A property that was never set reads as an invalid QVariant, and two invalid ones compare
    // equal. Without the isValid test a control with no tag would claim each label that has no
    // tag.
    if (buddy || (tag.isValid() && label->property(kFieldTagProperty) == tag)) labels << label;
  }
  return labels;
}

}  // namespace

void TfrmEditLocation::FillCountries() {
  // The former state is kept and put back, so a call made during a load does not end the loading
  // state early.
  const bool wasLoading = FLoading;
  FLoading = true;
  coCountryCode->clear();
  // The blank entry lets the user choose no code. It also shifts this box by one against the name
  // box: the country in row 4 is entry 5 here and entry 4 there. Carry a choice across by text or
  // item data, not by index.
  coCountryCode->addItem(QString());
  edCountry->clear();
  for (int row = 0; row < FCountries->Count(); ++row) {
    const TCountry *country = FCountries->GetItem(row);
    coCountryCode->addItem(country->Alpha3, row);
    edCountry->addItem(country->Name, row);
  }
  // Clearing the boxes lost the texts they showed, so both are put back from the form once the
  // lists are filled.
  SetFieldText(TField::IptcCountryCode, FForm.Text(TField::IptcCountryCode));
  SetFieldText(TField::IptcCountry, FForm.Text(TField::IptcCountry));
  FLoading = wasLoading;
}

void TfrmEditLocation::CountryCodeSelected() {
  const int row = FCountries->IndexOfAlpha3(coCountryCode->currentText().trimmed());
  // A code that has no row leaves the name as it is, so a name typed by hand survives; the marks
  // are refreshed either way.
  if (row >= 0) edCountry->setEditText(FCountries->GetItem(row)->Name);
  RefreshMarks();
}

// The counterpart of CountryCodeSelected: a known name picks its code. An unknown name returns
// early and keeps the code box as it stands.
void TfrmEditLocation::CountryExit() {
  const int row = FCountries->IndexOfName(edCountry->currentText().trimmed());
  if (row < 0) return;
  const int entry = coCountryCode->findText(FCountries->GetItem(row)->Alpha3, Qt::MatchExactly | Qt::MatchCaseSensitive);
  // findText gives -1 when the code is not in the box, and setting that index would clear the
  // current choice.
  if (entry >= 0) coCountryCode->setCurrentIndex(entry);
  RefreshMarks();
}

void TfrmEditLocation::UpdateKeywordsFromControls() {
  TImageData *record = CurrentImage();
  if (FLoading || !FSettings || !record) return;
  // The form has to hold the texts as typed before keywords are built from its fields; otherwise
  // they would come from older values.
  ReadTextControls();
  FForm.UpdateKeywordsFromFields(*record, FSettings->AutoAddFlickrKeywords, FSettings->AutoKeywordFields());
  ShowListEntries(TField::IptcKeywords);
}

// Returns the index of the first favourite that matches, or -1 for none, without favourites or
// without an image. It also reads the text controls into the form, so it is more than a query.
int TfrmEditLocation::MatchingFavorite() {
  TImageData *record = CurrentImage();
  if (!FFavorites || !record) return -1;
  // Compared with the values as typed: the record gets them only when they are stored.
  ReadTextControls();
  const TFavoriteMatchValues shown = FForm.PlaceToStore(*record);
  for (int i = 0; i < FFavorites->GetCount(); ++i)
    if (FFavorites->GetItem(i)->Matches(shown)) return i;
  return -1;
}

void TfrmEditLocation::SelectMatchingFavorite() {
  if (FLoading || !FFavorites || !CurrentImage()) return;
  const int match = MatchingFavorite();
  // Setting the index emits the box's change signal, and FLoading marks it as the program's own
  // change. Clearing the flag afterwards is correct because the method has returned already if it
  // was set on entry.
  FLoading = true;
  // The favourite's index is used directly as the box index, so the box must list the favourites
  // in the same order and without a leading blank. An index of -1 shows no selection.
  coFavorites->setCurrentIndex(match);
  FLoading = false;
}

void TfrmEditLocation::ShowListEntryMarks(TField field) {
  // Any field other than the keywords is taken to be the supplemental categories.
  QListWidget *list = field == TField::IptcKeywords ? lbKeywords : lbSuppCategories;
  SetBold(list, FForm.Differs(field));
  const auto &entries = FForm.Entries(field);
  // Both counts bound the loop, since the widget's rows may not yet agree with the form's entries.
  for (int row = 0; row < list->count() && row < static_cast<int>(entries.size()); ++row) {
    // Removed entries and those the file lacks stand out.
    QFont font = list->font();
    font.setBold(entries[row].removed || !FForm.IsOriginalEntry(field, entries[row].text));
    list->item(row)->setFont(font);
  }
}

void TfrmEditLocation::RefreshControlMarks() {
  for (const auto &[field, control] : FieldControls) SetBold(control, FForm.Differs(field));
  // The four boxes show one field in two notations, so a change in one of them makes all four
  // bold.
  for (QLineEdit *edit : {edLatitudeDecimal, edLongitudeDecimal, edLatitudeSexagesimal, edLongitudeSexagesimal})
    SetBold(edit, FForm.Differs(TField::GpsCoordinates));
  for (QLineEdit *edit :
       {edDestLatitudeDecimal, edDestLongitudeDecimal, edDestLatitudeSexagesimal, edDestLongitudeSexagesimal})
    SetBold(edit, FForm.Differs(TField::GpsDestCoordinates));
  SetBold(edAltitude, FForm.Differs(TField::GpsAltitude));
  SetBold(edDirection, FForm.Differs(TField::GpsImageDirection));
  ShowListEntryMarks(TField::IptcKeywords);
  ShowListEntryMarks(TField::IptcSuppCategories);
}

void TfrmEditLocation::EnableControls(bool idle, bool position) {
  const bool several = FImages.size() > 1;
  btnOk->setEnabled(idle);
  btnCancel->setEnabled(idle);
  for (QPushButton *button : {btnGetLocationInfo, btnGetAltitude, btnGetTimezone}) button->setEnabled(position && idle);
  for (QPushButton *button : {btnGetLocationInfoForAll, btnGetAltitudeForAll, btnGetTimezoneForAll, btnSetForAll})
    button->setEnabled(several && idle);
  for (QPushButton *button : {btnLoadFromTemplate, btnLoadFromImage, btnSaveToTemplate}) button->setEnabled(idle);
  for (QWidget *control : std::initializer_list<QWidget *>{lblFavorites, coFavorites, btnFavoritesEdit})
    control->setEnabled(idle);

  // Labels follow their control, so a disabled box does not keep a caption that looks active.
  const auto enable = [this](QWidget *control, bool on) {
    control->setEnabled(on);
    for (QLabel *label : LabelsOf(this, control)) label->setEnabled(on);
  };
  // The position boxes depend on idle alone. Tied to position as well, they would be locked just
  // when a first position has to be typed.
  for (QWidget *edit : std::initializer_list<QWidget *>{edLatitudeDecimal, edLongitudeDecimal, edLatitudeSexagesimal,
                                                        edLongitudeSexagesimal})
    enable(edit, idle);
  for (TField field :
       {TField::IptcCountryCode, TField::IptcCountry, TField::IptcState, TField::IptcCity, TField::IptcSublocation})
    enable(FieldControls.at(field), idle);
  for (QWidget *control : std::initializer_list<QWidget *>{edDirection, coDirectionRef, edAltitude,
                                                           edDestLatitudeDecimal, edDestLongitudeDecimal,
                                                           edDestLatitudeSexagesimal, edDestLongitudeSexagesimal})
    enable(control, position && idle);

  // One removable value is enough: a city with no coordinates still enables the button.
  btnRemoveLocationData->setEnabled(position || FForm.HasValidPosition(1) || IsValidAltitude(FForm.Altitude()) ||
                                    IsValidDirection(FForm.Direction()) || ShowsLocationText());
}

bool TfrmEditLocation::ShowsLocationText() const {
  for (TField field :
       {TField::IptcCountryCode, TField::IptcCountry, TField::IptcState, TField::IptcCity, TField::IptcSublocation})
    if (!FieldText(field).trimmed().isEmpty()) return true;
  return false;
}

}  // namespace quorvel
