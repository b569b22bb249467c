#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace quorvel {

class TIniFile;

// Reads the settings keys from an INI file into their fields, or writes the fields into it; one
// description of each key serves both directions. Values follow the file's rules: bool as "1"/"0",
// numbers as decimal text, floats with '.' (',' is read too), date-times as ISO 8601 text, texts as
// UTF-8 (texts of older files that are no valid UTF-8 are read as Windows-1252), blobs as
// hexadecimal chunks.
class TSettingsIo {
 public:
  TSettingsIo(TIniFile &ini, bool writing) : FIni(ini), FWriting(writing) {}

  bool Reading() const { return !FWriting; }
  bool Writing() const { return FWriting; }
  TIniFile &Ini() { return FIni; }

  void Section(const QString &name) { FSection = name; }
  const QString &CurrentSection() const { return FSection; }

  void Bool(const char *key, bool &field, bool def);
  void Int(const char *key, int &field, int def);
  void Byte(const char *key, quint8 &field, quint8 def);
  void Float(const char *key, double &field, double def);
  // A date-time as days since 1899-12-30.
  void DateTime(const char *key, double &field, double def);
  void Text(const char *key, QString &field, const QString &def);
  void Blob(const char *key, QByteArray &field);

  // Keys only the full save writes; reading leaves the field.
  void WriteBool(const char *key, bool value);
  void WriteInt(const char *key, int value);
  void WriteText(const char *key, const QString &value);
  void WriteDateTime(const char *key, double value);

  // A list section: reading takes every value in file order, writing erases the section and numbers
  // the values from "1" (with the suffix after the number).
  void List(const QString &section, QStringList &values, const QString &keySuffix = QString());

  bool Exists(const char *key) const;
  void Delete(const char *key);

  // Texts: UTF-8 when the bytes are valid UTF-8, else Windows-1252.
  static QString DecodeText(const QByteArray &bytes);
  // Floats with '.' or ','; nullopt-like: ok false when no number.
  static double ParseFloat(const QByteArray &text, double def);

 private:
  TIniFile &FIni;
  bool FWriting;
  QString FSection;
};

}  // namespace quorvel
