/*
 * Prepares which image fields a map window shows and turns them into caption and value rows; the
 * layout comes from a settings blob laid over the defaults.
 */
#include "map/markers/MapHintFields.h"

#include <QBuffer>

namespace quorvel {

void SetMapHintDefaults(TImageInfoFields &fields) {
  fields.SetDefaults();
  int position = 0;
  for (const TImageDataItemType type :
       {TImageDataItemType::ExifTakenDate, TImageDataItemType::IptcSublocation, TImageDataItemType::ExifAperture,
        TImageDataItemType::ExifFocalLength, TImageDataItemType::ExifExposureTime, TImageDataItemType::ExifISO}) {
    // The listed types take positions 0 to 5 in this order, ahead of the other fields.
    fields.MoveField(type, position++);
    fields.SetVisible(type, true);
  }
  fields.ShowFileName = true;
  fields.ShowThumbnail = false;
}

void LoadMapHintFields(const QByteArray &blob, TImageInfoFields &fields) {
  // Set first, so an empty blob still leaves a usable layout.
  SetMapHintDefaults(fields);
  if (blob.isEmpty()) return;
  // QBuffer wants a pointer to a non-const array, which the parameter cannot give.
  QByteArray copy = blob;
  QBuffer buffer(&copy);
  if (buffer.open(QIODevice::ReadOnly)) fields.LoadFromStream(buffer, false);
}

QList<TMapInfoRow> MapHintRows(const TImageInfoFields &fields,
                               const std::function<QString(TImageDataItemType)> &fieldText) {
  QList<TMapInfoRow> rows;
  for (int i = 0; i < fields.GetVisibleCount(); ++i) {
    const TImageInfoField *field = fields.GetVisibleField(i);
    rows.append({field->GetCaption(), fieldText(field->FieldType)});
  }
  return rows;
}

}  // namespace quorvel
