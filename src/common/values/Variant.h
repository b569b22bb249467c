#pragma once

#include <QByteArray>
#include <QString>

namespace quorvel {

// The type codes of a variant, as its stream encoding stores them.
enum class VariantType : quint16 {
  Empty = 0,
  Null = 1,
  SmallInt = 2,   // 16-bit signed
  Integer = 3,    // 32-bit signed
  Single = 4,
  Double = 5,
  Currency = 6,   // signed 64-bit count of 1/10000
  Date = 7,       // days since 1899-12-30
  WideString = 8,
  Boolean = 11,
  Variant = 12,
  Unknown = 13,
  ShortInt = 16,  // 8-bit signed
  Byte = 17,
  Word = 18,      // 16-bit unsigned
  LongWord = 19,  // 32-bit unsigned
  Int64 = 20,
  String = 256,   // 8-bit text
};

// A typed value: empty, null, a number of one of several widths, a date, a boolean, or a text.
class Variant {
 public:
  Variant() = default;  // empty
  Variant(qint32 value) : FType(VariantType::Integer), FInt(value) {}
  Variant(double value) : FType(VariantType::Double), FReal(value) {}
  Variant(bool value) : FType(VariantType::Boolean), FInt(value ? 1 : 0) {}
  Variant(const QString &value) : FType(VariantType::WideString), FText(value) {}
  Variant(const char *) = delete;  // would pick the bool constructor; say QString or FromAnsi

  static Variant Null();
  // A value of a type without data: Empty, Null, Variant or Unknown.
  static Variant WithoutValue(VariantType type);
  static Variant FromInteger(VariantType type, qint64 value);  // any integer type; the value is cut to it
  static Variant FromReal(VariantType type, double value);     // Single, Double or Date
  static Variant FromDate(double value) { return FromReal(VariantType::Date, value); }
  static Variant FromCurrency(qint64 tenThousandths);
  static Variant FromAnsi(const QByteArray &value);

  VariantType Type() const { return FType; }
  bool IsEmpty() const { return FType == VariantType::Empty; }
  bool IsNull() const { return FType == VariantType::Null; }
  bool IsText() const { return FType == VariantType::WideString || FType == VariantType::String; }
  bool IsInteger() const;  // an integer type (not boolean, not currency)
  bool IsNumber() const;   // integer, real, currency or date

  // The stored integer of an integer, boolean or currency (raw count) value.
  qint64 IntegerValue() const { return FInt; }
  // The stored double of a Single, Double or Date.
  double RealValue() const { return FReal; }
  const QString &WideValue() const { return FText; }
  const QByteArray &AnsiValue() const { return FAnsi; }

  // Conversions; they raise Error where no conversion exists (a null, a text that is no number).
  double ToDouble() const;
  qint64 ToInt64() const;
  QString ToString() const;
  bool ToBool() const;

  // Equality with conversions between the types; raises where a conversion fails.
  bool Same(const Variant &other) const;
  // As Same, but false where a conversion fails.
  bool operator==(const Variant &other) const;

 private:
  VariantType FType = VariantType::Empty;
  qint64 FInt = 0;
  double FReal = 0;
  QString FText;
  QByteArray FAnsi;
};

// Equality for change tests: texts exactly, doubles and dates against doubles within epsilon
// (1e-8 when epsilon is 0), a null equal to the integer 0, else Variant::Same; false on any error.
bool VariantsEqual(const Variant &a, const Variant &b, double epsilon);

}  // namespace quorvel
