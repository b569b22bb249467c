#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>

namespace quorvel {

// A decoded item value: empty, Null, an integer, a real, a date-time (days since 1899-12-30), 8-bit text
// (the file's bytes) or wide text.
class TQelValue {
 public:
  enum class Type { Empty, Null, Integer, Real, Date, Text, WideText };

  TQelValue() = default;
  static TQelValue Null() { return TQelValue(Type::Null); }
  static TQelValue Integer(int64_t v) {
    TQelValue r(Type::Integer);
    r.integer_ = v;
    return r;
  }
  static TQelValue Real(double v) {
    TQelValue r(Type::Real);
    r.real_ = v;
    return r;
  }
  static TQelValue Date(double v) {
    TQelValue r(Type::Date);
    r.real_ = v;
    return r;
  }
  static TQelValue Text(const QByteArray &v) {
    TQelValue r(Type::Text);
    r.text_ = v;
    return r;
  }
  static TQelValue WideText(const QString &v) {
    TQelValue r(Type::WideText);
    r.wide_ = v;
    return r;
  }

  Type GetType() const { return type_; }
  bool IsEmpty() const { return type_ == Type::Empty; }
  bool IsNull() const { return type_ == Type::Null; }
  bool IsNumber() const { return type_ == Type::Integer || type_ == Type::Real || type_ == Type::Date; }

  int64_t AsInteger() const;           // reals rounded half to even; texts parsed; 0 otherwise
  double AsDouble() const;             // texts parsed with '.'; 0 otherwise
  const QByteArray &AsText() const { return text_; }
  const QString &AsWideText() const { return wide_; }
  // The value as display text: reals in shortest form with '.', dates as "yyyy:MM:dd hh:mm:ss",
  // 8-bit text read as UTF-8 when valid, else byte for byte.
  QString ToString() const;

 private:
  explicit TQelValue(Type t) : type_(t) {}
  Type type_ = Type::Empty;
  int64_t integer_ = 0;
  double real_ = 0;
  QByteArray text_;
  QString wide_;
};

// 8-bit text as wide text: UTF-8 when it is valid UTF-8, else one character per byte.
QString BytesToDisplayText(const QByteArray &bytes);

// Date-times as days since 1899-12-30 00:00 with the time of day as fraction.
// EncodeDateTime fails (returns false) for an impossible date or time.
bool EncodeDateTime(int year, int month, int day, int hour, int minute, double second, double &result);
void DecodeDateTime(double value, int &year, int &month, int &day, int &hour, int &minute, int &second);

}  // namespace quorvel
