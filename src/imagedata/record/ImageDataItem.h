#pragma once

#include "imagedata/record/ImageDataFields.h"

#include "common/values/Variant.h"

#include <QIODevice>
#include <QString>
#include <vector>

namespace quorvel {

// The coordinate text of an unset position.
inline const QString kNoPositionText = QStringLiteral("1000.00000000 1000.00000000");

// One distinct value of a field with the sources it was found in (bit n = source n).
struct TImageDataValue {
  Variant Value;
  uint8_t Sources = 0;
};

// The state of one field of one record: the values of its sources, the value the user sees
// (current) and the value the file had when it was read (original).
class TImageDataItem {
 public:
  explicit TImageDataItem(TImageDataItemType type = TImageDataItemType::Dummy);

  TImageDataItemType ItemType;
  TImageDataValueKind ValueKind;
  std::vector<TImageDataValue> Values;
  Variant Current = Variant::Null();
  Variant Original = Variant::Null();

  // A null value becomes the empty value of the field's kind.
  static Variant Normalise(TImageDataItemType type, const Variant &value);

  Variant GetCurrent() const { return Normalise(ItemType, Current); }
  Variant GetOriginal() const { return Normalise(ItemType, Original); }
  Variant GetSourceValue(int source) const;
  // The source's value as it is held: null where the source holds none.
  Variant HeldSourceValue(int source) const;
  void SetCurrent(const Variant &value) { Current = value; }
  void SetSourceValue(int source, const Variant &value);
  void ChooseCurrent();
  bool IsChanged() const;
  bool SourceDiffers(int source) const;
  bool IsEmpty() const;
  void ClearCurrent() { Current = Variant::Null(); }
  void Assign(const TImageDataItem &other) { *this = other; }
  void SaveToStream(QIODevice &stream) const;
  void LoadFromStream(QIODevice &stream);
};

// Empty and null both stand for "no value".
inline bool IsNullVariant(const Variant &value) { return value.IsEmpty() || value.IsNull(); }
// Text form of a value ("" for no value or one without a text form).
QString VariantText(const Variant &value);
// A number, a date or a number text as a double; false when the value is no number.
bool VariantToDouble(const Variant &value, double &number);
// False for the values that stand for a missing GPS value (an unset altitude, speed, direction or
// position); true for every other value of any field.
bool IsSetGpsValue(TImageDataItemType type, const Variant &value);

}  // namespace quorvel
