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
      : fKind(TKind::Integer), fWide(sizeof(T) > 4), fUnsigned(std::is_unsigned_v<T>) {
    if constexpr (std::is_unsigned_v<T>)
      fUnsignedValue = static_cast<quint64>(value);
    else
      fSignedValue = static_cast<qint64>(value);
  }
  template <typename T, std::enable_if_t<std::is_enum_v<T>, int> = 0>
  TFormatArg(T value) : TFormatArg(static_cast<std::underlying_type_t<T>>(value)) {}  // NOLINT
  TFormatArg(double value) : fKind(TKind::Float), fFloat(value) {}  // NOLINT
  TFormatArg(long double value) : fKind(TKind::Float), fFloat(static_cast<double>(value)) {}  // NOLINT
  TFormatArg(float value) : fKind(TKind::Float), fFloat(value) {}   // NOLINT
  TFormatArg(const QString &text) : fKind(TKind::Text), fText(text) {}  // NOLINT
  // 8-bit texts are UTF-8.
  TFormatArg(const QByteArray &text) : fKind(TKind::Text), fText(QString::fromUtf8(text)) {}  // NOLINT
  TFormatArg(const char *text) : fKind(TKind::Text), fText(QString::fromUtf8(text)) {}       // NOLINT
  TFormatArg(QChar c) : fKind(TKind::Text), fText(c) {}                                        // NOLINT
  TFormatArg(char c) : fKind(TKind::Text), fText(QChar::fromLatin1(c)) {}                      // NOLINT
  TFormatArg(bool) = delete;  // the format language has no booleans

  TKind Kind() const { return fKind; }
  bool IsWide() const { return fWide; }
  bool IsUnsigned() const { return fUnsigned; }
  qint64 SignedValue() const { return fUnsigned ? static_cast<qint64>(fUnsignedValue) : fSignedValue; }
  quint64 UnsignedValue() const { return fUnsigned ? fUnsignedValue : static_cast<quint64>(fSignedValue); }
  double FloatValue() const { return fFloat; }
  const QString &Text() const { return fText; }

 private:
  TKind fKind;
  bool fWide = false;
  bool fUnsigned = false;
  qint64 fSignedValue = 0;
  quint64 fUnsignedValue = 0;
  double fFloat = 0;
  QString fText;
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
