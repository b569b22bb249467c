#pragma once

#include "common/base/Errors.h"

#include <QByteArray>
#include <QChar>
#include <QString>

#include <initializer_list>
#include <type_traits>

namespace quorvel {

// One argument of a formatted text: an integer, a floating-point number or a text. The conversions a
// placeholder accepts are checked when the text is formatted, never by printf.
class TFormatArg {
 public:
  enum class TKind { Integer, Float, Text };

  template <typename T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool> &&
                                             !std::is_same_v<T, char> && !std::is_same_v<T, char16_t>,
                                         int> = 0>
  TFormatArg(T value)  // NOLINT(google-explicit-constructor): arguments are listed like printf's
      : FKind(TKind::Integer), FWide(sizeof(T) > 4), FUnsigned(std::is_unsigned_v<T>) {
    if constexpr (std::is_unsigned_v<T>)
      FUnsignedValue = static_cast<quint64>(value);
    else
      FSignedValue = static_cast<qint64>(value);
  }
  template <typename T, std::enable_if_t<std::is_enum_v<T>, int> = 0>
  TFormatArg(T value) : TFormatArg(static_cast<std::underlying_type_t<T>>(value)) {}  // NOLINT
  TFormatArg(double value) : FKind(TKind::Float), FFloat(value) {}  // NOLINT
  TFormatArg(long double value) : FKind(TKind::Float), FFloat(static_cast<double>(value)) {}  // NOLINT
  TFormatArg(float value) : FKind(TKind::Float), FFloat(value) {}   // NOLINT
  TFormatArg(const QString &text) : FKind(TKind::Text), FText(text) {}  // NOLINT
  // 8-bit texts are UTF-8.
  TFormatArg(const QByteArray &text) : FKind(TKind::Text), FText(QString::fromUtf8(text)) {}  // NOLINT
  TFormatArg(const char *text) : FKind(TKind::Text), FText(QString::fromUtf8(text)) {}       // NOLINT
  TFormatArg(QChar c) : FKind(TKind::Text), FText(c) {}                                        // NOLINT
  TFormatArg(char c) : FKind(TKind::Text), FText(QChar::fromLatin1(c)) {}                      // NOLINT
  TFormatArg(bool) = delete;  // the format language has no booleans

  TKind Kind() const { return FKind; }
  bool IsWide() const { return FWide; }
  bool IsUnsigned() const { return FUnsigned; }
  qint64 SignedValue() const { return FUnsigned ? static_cast<qint64>(FUnsignedValue) : FSignedValue; }
  quint64 UnsignedValue() const { return FUnsigned ? FUnsignedValue : static_cast<quint64>(FSignedValue); }
  double FloatValue() const { return FFloat; }
  const QString &Text() const { return FText; }

 private:
  TKind FKind;
  bool FWide = false;
  bool FUnsigned = false;
  qint64 FSignedValue = 0;
  quint64 FUnsignedValue = 0;
  double FFloat = 0;
  QString FText;
};

// A placeholder that does not fit its argument, a missing argument or a broken placeholder.
class FormatError : public Error {
 public:
  using Error::Error;
};

// Formats a pattern of the format language "%[index:][-][width][.precision]type" with the types
// d (integer, precision = minimum digits), u (unsigned), x (upper-case hexadecimal), e, f, g, n
// (floating point; f and n default to two decimals, n with "," between thousands) and s (text,
// precision = maximum length); "*" takes width or precision from the arguments, "%%" is a percent
// sign. The decimal separator is always ".". Throws FormatError on a mismatch.
QString WideFormat(const QString &pattern, std::initializer_list<TFormatArg> args);

// WideFormat that never fails on a mismatch: a faulty (translated) pattern gives the pattern itself,
// a blank line and a request to report it.
QString SafeWideFormat(const QString &pattern, std::initializer_list<TFormatArg> args);

template <typename... Args>
QString WideFormat(const QString &pattern, const Args &...args) {
  return WideFormat(pattern, {TFormatArg(args)...});
}

template <typename... Args>
QString SafeWideFormat(const QString &pattern, const Args &...args) {
  return SafeWideFormat(pattern, {TFormatArg(args)...});
}

}  // namespace quorvel
