/*
 * Checks which fields the map hint shows and in which order, first without a stored choice and
 * then with one. A field list is saved to bytes, loaded again and turned into rows whose values
 * come from a callback.
 */
#include <gtest/gtest.h>

#include <QBuffer>

#include "map/markers/MapHintFields.h"

namespace quorvel {
namespace {

QStringList Captions(const QList<TMapInfoRow> &rows) {
  QStringList captions;
  for (const TMapInfoRow &row : rows) captions.append(row.Caption);
  return captions;
}

// The buffer writes into the byte array, which is declared first so that it outlives the buffer.
QByteArray Blob(const TImageInfoFields &fields) {
  QByteArray blob;
  QBuffer buffer(&blob);
  buffer.open(QIODevice::WriteOnly);
  fields.SaveToStream(buffer);
  return blob;
}

QString Caption(TImageDataItemType type) { return TImageInfoField(type).GetCaption(); }

TEST(MapHintFields, WithoutAChoiceTheDefaultsShow) {
  TImageInfoFields fields;
  LoadMapHintFields({}, fields);
  // The callback returns the type's own number, so a row's value reveals which type it was asked
  // for.
  const QList<TMapInfoRow> rows = MapHintRows(fields, [](TImageDataItemType type) { return QString::number(Ord(type)); });
  using T = TImageDataItemType;
  EXPECT_EQ(Captions(rows), (QStringList{Caption(T::ExifTakenDate), Caption(T::IptcSublocation), Caption(T::ExifAperture),
                                         Caption(T::ExifFocalLength), Caption(T::ExifExposureTime), Caption(T::ExifISO)}));
  EXPECT_EQ(rows[1].Value, QString::number(Ord(T::IptcSublocation)));
}

TEST(MapHintFields, TheUsersChoiceHoldsOrderAndVisibility) {
  using T = TImageDataItemType;
  TImageInfoFields chosen;
  SetMapHintDefaults(chosen);
  // Aperture is among the defaults and has to vanish, while the city is not and has to appear at
  // the front. Both must survive saving and loading.
  chosen.SetVisible(T::ExifAperture, false);
  chosen.MoveField(T::IptcCity, 0);
  chosen.SetVisible(T::IptcCity, true);
  TImageInfoFields fields;
  LoadMapHintFields(Blob(chosen), fields);
  const QList<TMapInfoRow> rows = MapHintRows(fields, [](TImageDataItemType) { return QString(); });
  EXPECT_EQ(Captions(rows), (QStringList{Caption(T::IptcCity), Caption(T::ExifTakenDate), Caption(T::IptcSublocation),
                                         Caption(T::ExifFocalLength), Caption(T::ExifExposureTime),
                                         Caption(T::ExifISO)}));
}

}  // namespace
}  // namespace quorvel
