/*
 * Builds typed values and converts and compares them across types. The factories set the type and
 * the stored form together, and the conversions choose by type how to read that form, so the two
 * must stay in step. Same is built on the conversions and lets their errors through, while
 * operator== and VariantsEqual catch them and answer false. VariantsEqual applies its own rules
 * for reals and nulls before it falls back on Same.
 */
#include "common/values/Variant.h"

#include <cmath>

#include "common/base/Errors.h"

namespace quorvel {

namespace {

// Qt reads the text by the C locale, so "1.5" is a number and "1,5" raises, as does an empty text.
double TextToNumber(const QString &text) {
  bool ok = false;
  const double value = text.trimmed().toDouble(&ok);
  if (!ok) throw Error(QStringLiteral("Could not convert variant of type (String) into type (Double)"));
  return value;
}

bool TextToBoolOrNumber(const QString &text) {
  const QString t = text.trimmed();
  if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) return true;
  if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) return false;
  return TextToNumber(t) != 0;
}

}  // namespace

const QString &Variant::WideValue() const {
  // A static object, because the function returns a reference that must outlive the call.
  static const QString none;
  const QString *value = std::get_if<QString>(&FValue);
  return value ? *value : none;
}

const QByteArray &Variant::AnsiValue() const {
  static const QByteArray none;
  const QByteArray *value = std::get_if<QByteArray>(&FValue);
  return value ? *value : none;
}

Variant Variant::Null() {
  Variant v;
  v.FType = VariantType::Null;
  return v;
}

Variant Variant::WithoutValue(VariantType type) {
  QelAssert(type == VariantType::Empty || type == VariantType::Null || type == VariantType::Variant ||
                type == VariantType::Unknown,
            "Variant::WithoutValue: type carries a value");
  Variant v;
  v.FType = type;
  return v;
}

Variant Variant::FromInteger(VariantType type, qint64 value) {
  Variant v;
  v.FType = type;
  // Each width is cut by a cast and then kept as qint64, so integers of different types compare
  // directly: Byte with 300 stores 44, and ShortInt with 200 stores -56.
  switch (type) {
    case VariantType::SmallInt: v.FValue = qint64(qint16(value)); break;
    case VariantType::Integer: v.FValue = qint64(qint32(value)); break;
    case VariantType::ShortInt: v.FValue = qint64(qint8(value)); break;
    case VariantType::Byte: v.FValue = qint64(quint8(value)); break;
    case VariantType::Word: v.FValue = qint64(quint16(value)); break;
    case VariantType::LongWord: v.FValue = qint64(quint32(value)); break;
    case VariantType::Int64: v.FValue = value; break;
    case VariantType::Boolean: v.FValue = qint64(value != 0 ? 1 : 0); break;
    case VariantType::Currency: v.FValue = value; break;
    default: QelAssert(false, "Variant::FromInteger: not an integer type");
  }
  return v;
}

Variant Variant::FromReal(VariantType type, double value) {
  QelAssert(type == VariantType::Single || type == VariantType::Double || type == VariantType::Date,
            "Variant::FromReal: not a real type");
  Variant v;
  v.FType = type;
  // A Single is rounded to float precision first, so 0.1 is stored as about 0.10000000149 and
  // differs from the Double 0.1.
  v.FValue = type == VariantType::Single ? double(float(value)) : value;
  return v;
}

Variant Variant::FromCurrency(qint64 tenThousandths) { return FromInteger(VariantType::Currency, tenThousandths); }

Variant Variant::FromAnsi(const QByteArray &value) {
  Variant v;
  v.FType = VariantType::String;
  v.FValue = value;
  return v;
}

bool Variant::IsInteger() const {
  switch (FType) {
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
  return IsInteger() || FType == VariantType::Single || FType == VariantType::Double ||
         FType == VariantType::Date || FType == VariantType::Currency;
}

double Variant::ToDouble() const {
  if (IsInteger()) return double(IntegerValue());
  switch (FType) {
    case VariantType::Empty: return 0;
    case VariantType::Single:
    case VariantType::Double:
    case VariantType::Date: return RealValue();
    case VariantType::Currency: return double(IntegerValue()) / 10000.0;
    // True counts as -1 in numeric conversions, though it is stored as 1.
    case VariantType::Boolean: return IntegerValue() != 0 ? -1 : 0;
    case VariantType::WideString: return TextToNumber(WideValue());
    case VariantType::String: return TextToNumber(QString::fromLocal8Bit(AnsiValue()));
    default: throw Error(QStringLiteral("Could not convert variant into type (Double)"));
  }
}

qint64 Variant::ToInt64() const {
  // Integers skip the detour through double, which cannot hold every value above 2^53 exactly.
  if (IsInteger() || FType == VariantType::Empty) return IntegerValue();
  if (FType == VariantType::Boolean) return IntegerValue() != 0 ? -1 : 0;
  const double value = ToDouble();
  // The bound lies just below 2^63 (about 9.22e18), since casting a double outside the qint64
  // range is undefined.
  if (!std::isfinite(value) || std::fabs(value) >= 9.2e18)
    throw Error(QStringLiteral("Could not convert variant into type (Int64)"));
  // With the default rounding mode a half goes to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
  return qint64(std::nearbyint(value));
}

QString Variant::ToString() const {
  if (IsInteger()) return QString::number(IntegerValue());
  switch (FType) {
    case VariantType::Empty: return QString();
    case VariantType::WideString: return WideValue();
    case VariantType::String: return QString::fromLocal8Bit(AnsiValue());
    case VariantType::Boolean: return IntegerValue() != 0 ? QStringLiteral("True") : QStringLiteral("False");
    case VariantType::Single:
    case VariantType::Double:
    // Fifteen digits hide binary noise: the sum 0.1 + 0.2 prints as 0.3. A date prints as its day
    // count.
    case VariantType::Date: return QString::number(RealValue(), 'g', 15);
    case VariantType::Currency: return QString::number(double(IntegerValue()) / 10000.0, 'g', 19);
    default: throw Error(QStringLiteral("Could not convert variant into type (String)"));
  }
}

bool Variant::ToBool() const {
  if (FType == VariantType::Boolean) return IntegerValue() != 0;
  if (FType == VariantType::WideString) return TextToBoolOrNumber(WideValue());
  if (FType == VariantType::String) return TextToBoolOrNumber(QString::fromLocal8Bit(AnsiValue()));
  return ToDouble() != 0;
}

bool Variant::Same(const Variant &other) const {
  // Nulls are settled first, as the conversions below raise for them.
  if (IsNull() || other.IsNull()) return IsNull() && other.IsNull();
  if (IsEmpty() && other.IsEmpty()) return true;
  // Two texts compare as text, so "1" and "1.0" differ, although each equals the integer 1.
  if (IsText() && other.IsText()) return ToString() == other.ToString();
  if (IsEmpty() || other.IsEmpty()) {
    const Variant &value = IsEmpty() ? other : *this;
    // Empty matches an empty text but not the text "0", although it equals the number 0.
    if (value.IsText()) return value.ToString().isEmpty();
    return value.ToDouble() == 0;
  }
  if (FType == VariantType::Boolean || other.FType == VariantType::Boolean) {
    if (FType == other.FType) return IntegerValue() == other.IntegerValue();
    // Compared as booleans because true converts to the number -1; this way it equals the integers
    // 1 and 5 alike.
    return ToBool() == other.ToBool();
  }
  // Compared as integers, since 9007199254740993 and 9007199254740992 become the same double.
  if (IsInteger() && other.IsInteger()) return IntegerValue() == other.IntegerValue();
  if (FType == VariantType::Currency && other.FType == VariantType::Currency) return IntegerValue() == other.IntegerValue();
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
    // Tolerances as small as this, 0 included, become 1e-8, so with epsilon 0 the doubles 1 and
    // 1.000000005 are equal.
    const double eps = std::fabs(epsilon) <= 1e-8 ? 1e-8 : epsilon;
    if (a.Type() == VariantType::WideString && b.Type() == VariantType::WideString)
      return a.WideValue() == b.WideValue();
    const bool aReal = a.Type() == VariantType::Double || a.Type() == VariantType::Date;
    const bool bReal = b.Type() == VariantType::Double || b.Type() == VariantType::Date;
    // Two dates go on to Same and must match exactly. A Single is not covered by these tests, so
    // it is compared there without tolerance too.
    const bool bothDates = a.Type() == VariantType::Date && b.Type() == VariantType::Date;
    if (aReal && bReal && !bothDates) return std::fabs(a.RealValue() - b.RealValue()) <= eps;
    const auto isZeroInteger = [](const Variant &v) { return v.IsInteger() && v.IntegerValue() == 0; };
    // Same alone would call a null different from 0. A null and the boolean false stay different.
    if ((a.IsNull() && isZeroInteger(b)) || (b.IsNull() && isZeroInteger(a))) return true;
    return a.Same(b);
  } catch (const std::exception &) {
    return false;
  }
}

}  // namespace quorvel
