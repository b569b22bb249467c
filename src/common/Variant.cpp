/*
 * Holds a value with its type tag and converts it between integer, real, text and truth forms. The
 * factories fill the field that belongs to the type: int_ for integers, Boolean and Currency,
 * real_ for floating types, ansi_ for byte strings. The conversions branch on the tag and throw
 * Error when the value has no such form. Same builds on them, and operator== and VariantsEqual
 * turn its exceptions into unequal.
 */
#include "common/Variant.h"

#include <cmath>

#include "common/Errors.h"

namespace quorvel {

namespace {

// Surrounding blanks are ignored and the decimal separator is a point whatever the locale; empty
// text throws instead of giving 0.
double TextToNumber(const QString &text) {
  bool ok = false;
  const double value = text.trimmed().toDouble(&ok);
  if (!ok) throw Error(QStringLiteral("Could not convert variant of type (String) into type (Double)"));
  return value;
}

bool TextToBool(const QString &text) {
  const QString t = text.trimmed();
  if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) return true;
  if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) return false;
  // Other texts must be numbers: "0.0" is false, "-1" is true and "yes" throws.
  return TextToNumber(t) != 0;
}

}  // namespace

Variant Variant::Null() {
  Variant v;
  v.type_ = VariantType::Null;
  return v;
}

Variant Variant::WithoutValue(VariantType type) {
  QelAssert(type == VariantType::Empty || type == VariantType::Null || type == VariantType::Variant ||
                type == VariantType::Unknown,
            "Variant::WithoutValue: type carries a value");
  Variant v;
  v.type_ = type;
  return v;
}

// Narrows the value to the range of the named type: 300 as Byte becomes 44, 40000 as SmallInt
// becomes -25536. Same relies on this when it compares integers of different types by int_ alone.
Variant Variant::FromInteger(VariantType type, qint64 value) {
  Variant v;
  v.type_ = type;
  switch (type) {
    case VariantType::SmallInt: v.int_ = qint16(value); break;
    case VariantType::Integer: v.int_ = qint32(value); break;
    case VariantType::ShortInt: v.int_ = qint8(value); break;
    case VariantType::Byte: v.int_ = quint8(value); break;
    case VariantType::Word: v.int_ = quint16(value); break;
    case VariantType::LongWord: v.int_ = quint32(value); break;
    case VariantType::Int64: v.int_ = value; break;
    case VariantType::Boolean: v.int_ = value != 0 ? 1 : 0; break;
    case VariantType::Currency: v.int_ = value; break;
    default: QelAssert(false, "Variant::FromInteger: not an integer type");
  }
  return v;
}

Variant Variant::FromReal(VariantType type, double value) {
  QelAssert(type == VariantType::Single || type == VariantType::Double || type == VariantType::Date,
            "Variant::FromReal: not a real type");
  Variant v;
  v.type_ = type;
  // Rounding to float happens on storing, so 0.1 as Single differs from 0.1 as Double.
  v.real_ = type == VariantType::Single ? double(float(value)) : value;
  return v;
}

Variant Variant::FromCurrency(qint64 tenThousandths) { return FromInteger(VariantType::Currency, tenThousandths); }

Variant Variant::FromAnsi(const QByteArray &value) {
  Variant v;
  v.type_ = VariantType::String;
  v.ansi_ = value;
  return v;
}

bool Variant::IsInteger() const {
  switch (type_) {
    case VariantType::SmallInt:
    case VariantType::Integer:
    case VariantType::ShortInt:
    case VariantType::Byte:
    case VariantType::Word:
    case VariantType::LongWord:
    case VariantType::Int64: return true;
    default: return false;
  }
}

bool Variant::IsNumber() const {
  return IsInteger() || type_ == VariantType::Single || type_ == VariantType::Double ||
         type_ == VariantType::Date || type_ == VariantType::Currency;
}

double Variant::ToDouble() const {
  if (IsInteger()) return double(int_);
  switch (type_) {
    case VariantType::Empty: return 0;
    case VariantType::Single:
    case VariantType::Double:
    case VariantType::Date: return real_;
    // Currency counts ten-thousandths: an int_ of 12500 is 1.25.
    case VariantType::Currency: return double(int_) / 10000.0;
    case VariantType::Boolean: return int_ != 0 ? -1 : 0;
    case VariantType::WideString: return TextToNumber(text_);
    case VariantType::String: return TextToNumber(QString::fromLocal8Bit(ansi_));
    default: throw Error(QStringLiteral("Could not convert variant into type (Double)"));
  }
}

qint64 Variant::ToInt64() const {
  if (IsInteger() || type_ == VariantType::Empty) return int_;
  if (type_ == VariantType::Boolean) return int_ != 0 ? -1 : 0;
  const double value = ToDouble();
  // The bound lies just below 2^63, about 9.22e18; casting a double beyond that range to qint64 is
  // undefined.
  if (!std::isfinite(value) || std::fabs(value) >= 9.2e18)
    throw Error(QStringLiteral("Could not convert variant into type (Int64)"));
  // Halves go to the even neighbour in the default rounding mode: 2.5 gives 2, 3.5 gives 4.
  return qint64(std::nearbyint(value));
}

QString Variant::ToString() const {
  if (IsInteger()) return QString::number(int_);
  switch (type_) {
    case VariantType::Empty: return QString();
    case VariantType::WideString: return text_;
    case VariantType::String: return QString::fromLocal8Bit(ansi_);
    case VariantType::Boolean: return int_ != 0 ? QStringLiteral("True") : QStringLiteral("False");
    case VariantType::Single:
    case VariantType::Double:
    case VariantType::Date: return QString::number(real_, 'g', 15);
    case VariantType::Currency: return QString::number(double(int_) / 10000.0, 'g', 19);
    default: throw Error(QStringLiteral("Could not convert variant into type (String)"));
  }
}

bool Variant::ToBool() const {
  if (type_ == VariantType::Boolean) return int_ != 0;
  if (type_ == VariantType::WideString) return TextToBool(text_);
  if (type_ == VariantType::String) return TextToBool(QString::fromLocal8Bit(ansi_));
  return ToDouble() != 0;
}

bool Variant::Same(const Variant &other) const {
  if (IsNull() || other.IsNull()) return IsNull() && other.IsNull();
  if (IsEmpty() && other.IsEmpty()) return true;
  if (IsText() && other.IsText()) return ToString() == other.ToString();
  // Empty equals an empty text, zero and False.
  if (IsEmpty() || other.IsEmpty()) {
    const Variant &value = IsEmpty() ? other : *this;
    if (value.IsText()) return value.ToString().isEmpty();
    return value.ToDouble() == 0;
  }
  if (type_ == VariantType::Boolean || other.type_ == VariantType::Boolean) {
    if (type_ == other.type_) return int_ == other.int_;
    return ToBool() == other.ToBool();
  }
  // Going through double would make some different integers above 2^53 equal.
  if (IsInteger() && other.IsInteger()) return int_ == other.int_;
  if (type_ == VariantType::Currency && other.type_ == VariantType::Currency) return int_ == other.int_;
  return ToDouble() == other.ToDouble();
}

bool Variant::operator==(const Variant &other) const {
  try {
    return Same(other);
  } catch (const std::exception &) {
    return false;
  }
}

bool VariantsEqual(const Variant &a, const Variant &b, double epsilon) {
  try {
    const double eps = std::fabs(epsilon) <= 1e-8 ? 1e-8 : epsilon;
    if (a.Type() == VariantType::WideString && b.Type() == VariantType::WideString)
      return a.WideValue() == b.WideValue();
    const bool aReal = a.Type() == VariantType::Double || a.Type() == VariantType::Date;
    const bool bReal = b.Type() == VariantType::Double || b.Type() == VariantType::Date;
    const bool bothDates = a.Type() == VariantType::Date && b.Type() == VariantType::Date;
    // The tolerance covers two Doubles or a Double with a Date; two Dates must match exactly, and
    // a Single goes to Same.
    if (aReal && bReal && !bothDates) return std::fabs(a.RealValue() - b.RealValue()) <= eps;
    const auto isZeroInteger = [](const Variant &v) { return v.IsInteger() && v.IntegerValue() == 0; };
    // Unlike in Same, Null equals an integer 0 here, but still not a Double 0 or an empty text.
    if ((a.IsNull() && isZeroInteger(b)) || (b.IsNull() && isZeroInteger(a))) return true;
    return a.Same(b);
  } catch (const std::exception &) {
    return false;
  }
}

}  // namespace quorvel
