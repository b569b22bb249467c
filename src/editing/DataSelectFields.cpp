/*
 * Holds the state of a field selection dialog without its widgets: one check box for each row of
 * DataSelectBoxes, and options that depend on some of them. FBoxes and FChanged run parallel to
 * that table, so one index means the same field in all three. A change to a box goes on to
 * FieldClicked, which sets the field's own option, and then to UpdateControls, which works out
 * which options are enabled. The constructor applies the selection stored in the ini section, and
 * SaveSelection writes the new one.
 */
#include "editing/DataSelectFields.h"

#include "common/storage/IniFile.h"
#include "imagedata/record/ImageData.h"

#include <QtEndian>

#include <algorithm>

namespace quorvel {

namespace {

// These numbers are the positions of the groups in DataSelectGroups, so both must be changed
// together.
constexpr int kLocation = 0;
constexpr int kSource = 1;
constexpr int kContact = 2;
constexpr int kKeywords = 3;
constexpr int kDate = 4;

// Writes the count and then one field number for each field, as 4-byte little-endian integers; two
// fields give 12 bytes. Field numbers are stored instead of enum values, so reordering the enum
// does not by itself change the format.
QByteArray SelectionStream(const TImageDataItemTypeDynArray &fields) {
  QByteArray out;
  char buffer[4];
  qToLittleEndian<qint32>(static_cast<qint32>(fields.size()), buffer);
  out.append(buffer, 4);
  for (const TField field : fields) {
    qToLittleEndian<qint32>(GetImageDataItemFieldNumber(field), buffer);
    out.append(buffer, 4);
  }
  return out;
}

// A short stream gives the numbers it holds; unknown numbers give no field.
TImageDataItemTypeDynArray ReadSelection(const QByteArray &bytes) {
  TImageDataItemTypeDynArray fields;
  if (bytes.size() < 4) return fields;
  const qint32 count = qFromLittleEndian<qint32>(bytes.constData());
  // Entry i needs bytes up to 8 + 4 * i. A 10-byte stream that claims 5 fields gives one, as the
  // second would need 12 bytes. The sum is done in 64 bits so that a huge count cannot overflow
  // it, and a negative count gives no fields.
  for (qint32 i = 0; i < count && 4 + 4 * static_cast<qint64>(i) + 4 <= bytes.size(); ++i) {
    const TField field = FindImageDataItemTypeByFieldNumber(qFromLittleEndian<qint32>(bytes.constData() + 4 + 4 * i));
    if (field != TField::Dummy) fields.push_back(field);
  }
  return fields;
}

// kOptionCount stands for a field without a time zone option.
TDataSelectFields::Option ZoneOptionOf(TField field) {
  switch (field) {
    case TField::ExifTakenDate: return TDataSelectFields::TakenZoneOnly;
    case TField::IptcCreatedDate: return TDataSelectFields::CreatedZoneOnly;
    case TField::IptcReleaseDate: return TDataSelectFields::ReleaseZoneOnly;
    default: return TDataSelectFields::kOptionCount;
  }
}

}  // namespace

const QList<TSelectFieldGroup> &DataSelectGroups() {
  static const QList<TSelectFieldGroup> groups = {
      {"grpLocationInfo", "Location", "btnLocationInfoAll", "btnLocationInfoNone"},
      {"grpSourceDescription", "Source/Description", "btnSourceAll", "btnSourceNone"},
      {"grpContact", "Contact", "btnContactAll", "btnContactNone"},
      {"grpCategoriesAndKeywords", "Categories/Keywords", "btnCategoriesAndKeywordsAll", "btnCategoriesAndKeywordsNone"},
      {"grpDate", "Date", "btnDateAll", "btnDateNone"}};
  return groups;
}

// The row number is the box index used throughout this class. The keywords, the supplemental
// categories and the three dates must stay in the table, because the constructor and
// UpdateControls use their index without testing for -1.
const QList<TSelectFieldBox> &DataSelectBoxes() {
  static const QList<TSelectFieldBox> boxes = {
      {"cbtnCoordinates", kLocation, TField::GpsCoordinates},
      {"cbtnDirection", kLocation, TField::GpsImageDirection},
      {"cbtnDestCoordinates", kLocation, TField::GpsDestCoordinates},
      {"cbtnAltitude", kLocation, TField::GpsAltitude},
      {"cbtnCountry", kLocation, TField::IptcCountry},
      {"cbtnState", kLocation, TField::IptcState},
      {"cbtnCity", kLocation, TField::IptcCity},
      {"cbtnSublocation", kLocation, TField::IptcSublocation},
      {"cbtnSource", kSource, TField::IptcSource},
      {"cbtnCredit", kSource, TField::IptcCredit},
      {"cbtnCopyright", kSource, TField::IptcCopyright},
      {"cbtnUrl", kSource, TField::IptcUrl},
      {"cbtnCaptionWriter", kSource, TField::IptcCaptionWriter},
      {"cbtnArtist", kSource, TField::Artist},
      {"cbtnObjectName", kSource, TField::IptcObjectName},
      {"cbtnCaption", kSource, TField::IptcCaption},
      {"cbtnHeadline", kSource, TField::IptcHeadline},
      {"cbtnSpecialInstructions", kSource, TField::IptcSpecialInstructions},
      {"cbtnRating", kSource, TField::Rating},
      {"cbtnColorLabel", kSource, TField::ColorLabel},
      {"cbtnContactAddress", kContact, TField::IptcContactAddress},
      {"cbtnContactPhone", kContact, TField::IptcContactPhone},
      {"cbtnContactEMail", kContact, TField::IptcContactEMail},
      {"cbtnContactUrl", kContact, TField::IptcContactUrl},
      {"cbtnContactCity", kContact, TField::IptcContactCity},
      {"cbtnContactPostalCode", kContact, TField::IptcContactPostalCode},
      {"cbtnContactRegion", kContact, TField::IptcContactRegion},
      {"cbtnContactCountry", kContact, TField::IptcContactCountry},
      {"cbtnByline", kContact, TField::IptcByline},
      {"cbtnBylineTitle", kContact, TField::IptcBylineTitle},
      {"cbtnCategory", kKeywords, TField::IptcCategory},
      {"cbtnSuppCategories", kKeywords, TField::IptcSuppCategories},
      {"cbtnKeywords", kKeywords, TField::IptcKeywords},
      {"cbtnTakenDate", kDate, TField::ExifTakenDate},
      {"cbtnCreatedDate", kDate, TField::IptcCreatedDate},
      {"cbtnReleaseDate", kDate, TField::IptcReleaseDate}};
  return boxes;
}

// Both the record and the ini file may be null. Without a record no field counts as changed, and
// without an ini file the selection starts empty.
TDataSelectFields::TDataSelectFields(TEditDataSelectMode mode, TImageData *record, const TIniFile *ini,
                                     const QString &section)
    : FMode(mode), FRecord(record), FSection(section), FBoxes(static_cast<size_t>(DataSelectBoxes().size())),
      FChanged(FBoxes.size(), false) {
  for (int i = 0; i < BoxCount(); ++i) {
    // Taken once, so later edits to the record do not show up in FChanged.
    FChanged[static_cast<size_t>(i)] = FRecord && FRecord->GetItemChanged(DataSelectBoxes()[i].Field);
    FAnyChanged = FAnyChanged || FChanged[static_cast<size_t>(i)];
  }
  FOptions[IncludeEmpty] = {true, true, false};
  // The enabled states have to be settled before the stored selection is applied below, since only
  // enabled boxes get checked there.
  if (FMode == esmTemplate) {
    for (Option zone : {TakenZoneOnly, CreatedZoneOnly, ReleaseZoneOnly}) FOptions[zone] = {true, false, true};
    FOptions[IncludeEmpty].Checked = false;
    ApplyIncludeEmpty();
  } else if (FMode == esmPaste) {
    FOptions[IncludeEmpty] = {false, true, true};
    ApplyIncludeEmpty();
  }

  bool onlyChangedKeywords = true;
  bool onlyChangedSupp = true;
  if (ini) {
    FLoaded = ReadSelection(ini->ReadBinary(section, QStringLiteral("Selection")).value_or(QByteArray()));
    onlyChangedKeywords = ini->ReadBool(section, QStringLiteral("OnlyChangedKeywords"), true);
    onlyChangedSupp = ini->ReadBool(section, QStringLiteral("OnlyChangedSuppCategories"), true);
  }
  for (int i = 0; i < BoxCount(); ++i) {
    TBoxState &box = FBoxes[static_cast<size_t>(i)];
    const bool stored = std::find(FLoaded.begin(), FLoaded.end(), DataSelectBoxes()[i].Field) != FLoaded.end();
    // FieldClicked runs only for boxes that really change, so the options follow the stored
    // selection as they would follow a click.
    if (box.Checked != (stored && box.Enabled)) {
      box.Checked = stored && box.Enabled;
      FieldClicked(i);
    }
  }
  // Keywords and supplemental categories are preselected only together with "changed items only".
  const auto preselect = [this](TField field, Option option, bool stored) {
    const int index = IndexOf(field);
    TBoxState &box = FBoxes[static_cast<size_t>(index)];
    // Example: the stored selection holds the keywords and the stored option is true, but the
    // record's keywords are unchanged. The option comes out false and the box is cleared again.
    FOptions[option].Checked = stored && box.Checked && FChanged[static_cast<size_t>(index)];
    if (!FOptions[option].Checked) box.Checked = false;
  };
  preselect(TField::IptcKeywords, KeywordsChangedOnly, onlyChangedKeywords);
  preselect(TField::IptcSuppCategories, SuppCategoriesChangedOnly, onlyChangedSupp);
  // The lambda above sets boxes and options directly, so the enabled states must be worked out
  // once more.
  UpdateControls();
}

int TDataSelectFields::IndexOf(TImageDataItemType field) const {
  for (int i = 0; i < BoxCount(); ++i) {
    if (DataSelectBoxes()[i].Field == field) return i;
  }
  return -1;
}

bool TDataSelectFields::FieldChanged(TImageDataItemType field) const {
  const int index = IndexOf(field);
  // A field without a box counts as unchanged.
  return index >= 0 && FChanged[static_cast<size_t>(index)];
}

bool TDataSelectFields::GroupButtonsEnabled(int group) const {
  for (int i = 0; i < BoxCount(); ++i) {
    if (DataSelectBoxes()[i].Group == group && FBoxes[static_cast<size_t>(i)].Enabled) return true;
  }
  return false;
}

bool TDataSelectFields::OkEnabled() const {
  return std::any_of(FBoxes.begin(), FBoxes.end(), [](const TBoxState &box) { return box.Checked; });
}

// Expects the box to hold its new state already. Checking the keywords of a record with changed
// keywords turns on "changed only" by itself, if that option is visible; unchecking turns it off.
// A hidden option is never switched on here.
void TDataSelectFields::FieldClicked(int index) {
  const TField field = DataSelectBoxes()[index].Field;
  const bool checked = FBoxes[static_cast<size_t>(index)].Checked;
  const bool changed = FChanged[static_cast<size_t>(index)];
  if (field == TField::IptcKeywords)
    FOptions[KeywordsChangedOnly].Checked = checked && FOptions[KeywordsChangedOnly].Visible && changed;
  else if (field == TField::IptcSuppCategories)
    FOptions[SuppCategoriesChangedOnly].Checked = checked && FOptions[SuppCategoriesChangedOnly].Visible && changed;
  else if (const Option zone = ZoneOptionOf(field); zone != kOptionCount)
    FOptions[zone].Checked = checked && FOptions[zone].Visible;
  UpdateControls();
}

void TDataSelectFields::SetChecked(int index, bool checked) {
  TBoxState &box = FBoxes[static_cast<size_t>(index)];
  // Leaving early when nothing changes keeps an option the user has set since; FieldClicked would
  // set it back to its default.
  if (!box.Enabled || box.Checked == checked) return;
  box.Checked = checked;
  FieldClicked(index);
}

void TDataSelectFields::SetOption(Option option, bool checked) {
  if (!FOptions[option].Enabled || !FOptions[option].Visible) return;
  FOptions[option].Checked = checked;
  // Enabling or clearing boxes comes first, because UpdateControls reads their state.
  if (option == IncludeEmpty) ApplyIncludeEmpty();
  UpdateControls();
}

// Without a record the enabled states stay as they are.
void TDataSelectFields::ApplyIncludeEmpty() {
  if (!FRecord) return;
  for (int i = 0; i < BoxCount(); ++i) {
    TBoxState &box = FBoxes[static_cast<size_t>(i)];
    box.Enabled = FOptions[IncludeEmpty].Checked || !FRecord->IsValueEmpty(DataSelectBoxes()[i].Field);
    // A box that becomes disabled is also unchecked, so an empty field cannot stay selected
    // unseen. Switching the option on again enables the box but does not bring its check back.
    if (!box.Enabled && box.Checked) {
      box.Checked = false;
      FieldClicked(i);
    }
  }
}

void TDataSelectFields::SelectGroup(int group, bool all) {
  for (int i = 0; i < BoxCount(); ++i) {
    // SetChecked skips disabled boxes, so "all" means all that can be chosen.
    if (DataSelectBoxes()[i].Group == group) SetChecked(i, all);
  }
  UpdateControls();
}

void TDataSelectFields::SelectAll() {
  for (int i = 0; i < BoxCount(); ++i) {
    TBoxState &box = FBoxes[static_cast<size_t>(i)];
    // The wanted state equals Enabled, so one comparison covers both checking the enabled boxes
    // and leaving the rest unchecked.
    if (box.Checked == box.Enabled) continue;
    box.Checked = box.Enabled;
    FieldClicked(i);
  }
}

void TDataSelectFields::SelectChanged() {
  for (int i = 0; i < BoxCount(); ++i) {
    TBoxState &box = FBoxes[static_cast<size_t>(i)];
    // Boxes of unchanged fields are cleared, so this replaces the current selection and does not
    // add to it.
    const bool want = box.Enabled && FChanged[static_cast<size_t>(i)];
    if (box.Checked == want) continue;
    box.Checked = want;
    FieldClicked(i);
  }
}

void TDataSelectFields::SelectNone() {
  for (int i = 0; i < BoxCount(); ++i) {
    TBoxState &box = FBoxes[static_cast<size_t>(i)];
    if (!box.Checked) continue;
    box.Checked = false;
    FieldClicked(i);
  }
}

void TDataSelectFields::HideZoneOnly(Option option) {
  // With Visible off, neither FieldClicked nor SetOption can check the option again.
  FOptions[option].Visible = false;
  FOptions[option].Checked = false;
  UpdateControls();
}

// Run after any change to boxes or options. It sets the enabled states and, apart from the
// replace-all option, leaves the checks as they are.
void TDataSelectFields::UpdateControls() {
  const auto checked = [this](TField field) { return FBoxes[static_cast<size_t>(IndexOf(field))].Checked; };
  FOptions[KeywordsChangedOnly].Enabled = checked(TField::IptcKeywords) && FieldChanged(TField::IptcKeywords);
  // "Changed only" and "replace all" exclude each other. While the first is checked the second is
  // disabled and cleared; the first stays available while the second is checked, and checking it
  // wins.
  FOptions[KeywordsReplaceAll].Enabled = checked(TField::IptcKeywords) && !FOptions[KeywordsChangedOnly].Checked;
  if (FOptions[KeywordsChangedOnly].Checked) FOptions[KeywordsReplaceAll].Checked = false;
  FOptions[SuppCategoriesChangedOnly].Enabled =
      checked(TField::IptcSuppCategories) && FieldChanged(TField::IptcSuppCategories);
  // In template mode the zone options stay disabled whatever their date box says.
  FOptions[TakenZoneOnly].Enabled = checked(TField::ExifTakenDate) && FMode != esmTemplate;
  FOptions[CreatedZoneOnly].Enabled = checked(TField::IptcCreatedDate) && FMode != esmTemplate;
  FOptions[ReleaseZoneOnly].Enabled = checked(TField::IptcReleaseDate) && FMode != esmTemplate;
}

TImageDataItemTypeDynArray TDataSelectFields::GetSelectedFieldIds() const {
  TImageDataItemTypeDynArray fields;
  for (int i = 0; i < BoxCount(); ++i) {
    if (FBoxes[static_cast<size_t>(i)].Checked) fields.push_back(DataSelectBoxes()[i].Field);
  }
  // The result is in enum order, so it does not depend on the order of the boxes.
  std::sort(fields.begin(), fields.end());
  return fields;
}

void TDataSelectFields::SaveSelection(TIniFile &ini) const {
  TImageDataItemTypeDynArray fields = GetSelectedFieldIds();
  for (int i = 0; i < BoxCount(); ++i) {
    const TField field = DataSelectBoxes()[i].Field;
    // Keeps a stored choice that this record could not offer. Example: city and state were stored,
    // but the city is empty here and its box disabled. Saving with the state checked writes state
    // and city, so the city is selected again for a record that has one.
    if (!FBoxes[static_cast<size_t>(i)].Enabled && std::find(FLoaded.begin(), FLoaded.end(), field) != FLoaded.end())
      fields.push_back(field);
  }
  ini.WriteBinary(FSection, QStringLiteral("Selection"), SelectionStream(fields));
  ini.WriteBool(FSection, QStringLiteral("OnlyChangedKeywords"), FOptions[KeywordsChangedOnly].Checked);
  ini.WriteBool(FSection, QStringLiteral("OnlyChangedSuppCategories"), FOptions[SuppCategoriesChangedOnly].Checked);
}

}  // namespace quorvel
