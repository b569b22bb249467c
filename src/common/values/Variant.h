#pragma once

#include <QByteArray>
#include <QString>

#include <variant>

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
  Variant(qint32 value) : FValue(qint64(value)), FType(VariantType::Integer) {}
  Variant(double value) : FValue(value), FType(VariantType::Double) {}
  Variant(bool value) : FValue(qint64(value ? 1 : 0)), FType(VariantType::Boolean) {}
  Variant(const QString &value) : FValue(value), FType(VariantType::WideString) {}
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

  // The stored integer of an integer, boolean or currency (raw count) value; 0 for other types.
  qint64 IntegerValue() const {
    const qint64 *value = std::get_if<qint64>(&FValue);
    return value ? *value : 0;
  }
  // The stored double of a Single, Double or Date; 0 for other types.
  double RealValue() const {
    const double *value = std::get_if<double>(&FValue);
    return value ? *value : 0;
  }
  // The text of a WideString or String; empty for other types.
  const QString &WideValue() const;
  const QByteArray &AnsiValue() const;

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
  // Integer, boolean and currency types keep an integer, the real types a double, the text types
  // their text. The type sits in the tail padding of the value, which keeps a variant at 32 bytes:
  // a record holds a few for each of its fields, and a folder's records are all in memory.
  [[no_unique_address]] std::variant<qint64, double, QString, QByteArray> FValue;
  VariantType FType = VariantType::Empty;
};
static_assert(sizeof(Variant) <= 32, "a variant's type fits in its value's tail padding");

// Equality for change tests: texts exactly, doubles and dates against doubles within epsilon
// (1e-8 when epsilon is 0), a null equal to the integer 0, else Variant::Same; false on any error.
bool VariantsEqual(const Variant &a, const Variant &b, double epsilon);

}  // namespace quorvel
