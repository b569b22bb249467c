/*
 * Works out values of a record that depend on more than one field or on its file: the focal length
 * and its 35 mm equivalent, names at a point of the picture, IPTC texts under a trial code page,
 * whether embedded XMP gets written, and the file date. The camera methods build on
 * GetFocalLength, so an assumed focal length carries through to what they derive. Those returning
 * a number call LoadLazily and give 0 if it fails, while the crop factor questions return false
 * unless the record is already loaded. The code page methods share FIptcCodePage with
 * DecodeRawTexts, which must run after each change of it.
 */
#include "common/files/Files.h"
#include "geo/GeoValues.h"
#include "imagedata/cameras/QelCameraCropFactors.h"
#include "imagedata/formats/FileFormat.h"
#include "imagedata/record/ImageData.h"

#include <QStringList>

#include <cmath>

namespace quorvel {

bool TImageData::HasAssumedFocalLength() const { return std::fabs(FAssumedFocalLength) > 0.1; }

double TImageData::GetFocalLength() {
  if (!LoadLazily()) return 0;
  if (HasAssumedFocalLength()) return FAssumedFocalLength;
  double focalLength = 0;
  return VariantToDouble(ReadItem(TField::ExifFocalLength).Current, focalLength) ? focalLength : 0;
}

// A recorded 35 mm value wins and is truncated, so 52.9 gives 52. Otherwise the camera table is
// asked, and the derived crop factor serves only when the table gives 0.
int TImageData::GetFocalLength35mm() {
  if (!LoadLazily()) return 0;
  double value = 0;
  if (VariantToDouble(ReadItem(TField::ExifFocalLength35mm).Current, value)) return static_cast<int>(value);
  const double focalLength = GetFocalLength();
  if (focalLength <= 0.1 || IsNullVariant(ReadItem(TField::ExifModel).Current)) return 0;
  int result = GCropFactors().GetFocalLength35mm(VariantText(ReadItem(TField::ExifMake).Current),
                                                 VariantText(ReadItem(TField::ExifModel).Current), focalLength);
  // With a 50 mm lens and a derived factor of 1.5 this gives 75. A factor of 0 leaves the result
  // at 0, meaning unknown.
  if (result == 0) result = static_cast<int>(std::nearbyint(focalLength * FDerivedCropFactor));
  return result;
}

// Uses only a recorded 35 mm value, never a computed one: 75 over 50 gives 1.5. The lower limit on
// the focal length keeps the division away from zero.
double TImageData::GetCropFactor() {
  if (!LoadLazily()) return 0;
  double value = 0;
  const double focalLength = GetFocalLength();
  if (!VariantToDouble(ReadItem(TField::ExifFocalLength35mm).Current, value) || focalLength <= 0.01) return 0;
  return value / focalLength;
}

bool TImageData::HasUnknownCropFactor() {
  if (!IsLoaded()) return false;
  const double focalLength = GetFocalLength();
  const QString model = VariantText(ReadItem(TField::ExifModel).Current);
  return focalLength > 0.01 && !model.isEmpty() && IsNullVariant(ReadItem(TField::ExifFocalLength35mm).Current) &&
         GCropFactors().GetFocalLength35mm(VariantText(ReadItem(TField::ExifMake).Current), model, focalLength) == 0 &&
         std::fabs(FDerivedCropFactor) <= 0.01;
}

// The order of the two tests doesn't matter for a yes or no, though GetFocalLength35mm itself
// prefers the table.
bool TImageData::IsFocalLength35mmComputed() {
  if (!IsLoaded() || !IsNullVariant(ReadItem(TField::ExifFocalLength35mm).Current)) return false;
  const double focalLength = GetFocalLength();
  if (focalLength <= 0.01 || IsNullVariant(ReadItem(TField::ExifModel).Current)) return false;
  if (std::fabs(FDerivedCropFactor) > 0.1) return true;
  return GCropFactors().GetFocalLength35mm(VariantText(ReadItem(TField::ExifMake).Current),
                                           VariantText(ReadItem(TField::ExifModel).Current), focalLength) != 0;
}

const TImageDataPerson *TImageData::GetPerson(int index) const {
  if (index < 0 || index >= GetPersonCount()) return nullptr;
  return &FPersons[static_cast<size_t>(index)];
}

QString TImageData::GetPersonNamesAt(double x, double y, int orientation) const {
  QStringList names;
  for (const TImageDataPerson &person : FPersons) {
    const double left = person.GetLeft(orientation), top = person.GetTop(orientation);
    // Edges count as inside, so a point on the border shared by two areas yields both names.
    if (left <= x && x <= left + person.GetWidth(orientation) && top <= y && y <= top + person.GetHeight(orientation))
      names.append(person.GetName());
  }
  return names.join(QStringLiteral("; "));
}

void TImageData::SetIptcCodePage(int32_t codePage) {
  if (codePage == FIptcCodePage) return;
  FIptcCodePage = codePage;
  DecodeRawTexts();
}

// Decodes the record's own texts under the trial page, collects them, then decodes again under the
// saved page. The record is altered meanwhile, so both ways out have to restore it.
QString TImageData::GetIptcPreview(int32_t codePage) {
  const int32_t saved = FIptcCodePage;
  QStringList texts;
  FIptcCodePage = codePage;
  try {
    DecodeRawTexts();
    for (int i = Ord(kFirstRecordItem); i < kImageDataItemTypeCount; ++i) {
      const TField type = ItemTypeFromOrd(i);
      if (!IsImageDataItemInSource(type, SourceIptc)) continue;
      QString text = GetValueText(type, SourceIptc, false, false, false, false, QString(), 0, QStringLiteral("-"));
      // The hyphen is the placeholder passed to GetValueText, so it is dropped like an empty text.
      if (!text.isEmpty() && text != QStringLiteral("-")) texts.append(text);
    }
  } catch (...) {
    FIptcCodePage = saved;
    DecodeRawTexts();
    throw;
  }
  FIptcCodePage = saved;
  DecodeRawTexts();
  return texts.join(QStringLiteral("; "));
}

bool TImageData::WritesEmbeddedXmp(const TFileFormatOptions &options) {
  using O = TFileFormatOption;
  if (options.GroupType() == TFileFormatGroupType::Custom) return false;
  LoadLazily();
  // With a sidecar in use, embedded XMP is only ever updated, never newly created.
  if (options.GetOption(O::UseSidecarFile)) return options.GetOption(O::UpdateExistingDataWhenSidecar) && FHasEmbeddedXmp;
  return !options.GetOption(O::UpdateXMPWhenExistsOnly) || FHasEmbeddedXmp;
}

void TImageData::SetFileDateFromTakenDate() {
  if (!HasTakenDate()) return;
  const QString fileName = GetFileName();
  if (!SetFileModifiedTime(fileName, CurrentDate(TField::ExifTakenDate))) return;
  double date = 0;
  qint64 size = 0;
  // The date is read back because a file system may store a time more coarsely than it was given.
  if (!GetFileDateAndSize(fileName, date, size)) return;
  TImageDataItem &item = GetItem(TField::FileDate);
  item.SetSourceValue(SourceExif, Variant::FromDate(date));
  item.ChooseCurrent();
}

}  // namespace quorvel
