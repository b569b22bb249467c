/*
 * Binds single settings to INI keys, so that one list of calls can both load and save. The writing
 * flag picks the direction, and the current section applies to each key given without a section of
 * its own. When reading, a missing key yields the caller's default, and text is decoded in a way
 * that also accepts files not written in UTF-8. The calls named Write act only during a save,
 * while Exists and Delete work in both directions.
 */
#include "settings/SettingsIo.h"

#include "common/storage/IniEncoding.h"
#include "common/storage/IniFile.h"
#include "common/values/DateTimeValue.h"
#include "platform/CodePageConversion.h"

#include <QBuffer>
#include <QDateTime>
#include <QStringDecoder>

#include <climits>

namespace quorvel {

namespace {

QString Key(const char *key) { return QString::fromLatin1(key); }

}  // namespace

// The whole text is tried as UTF-8, and a single bad sequence sends all of it through code page
// 1252. A lone byte E9 is invalid UTF-8 and becomes "é". Stateless decoding makes a sequence cut
// off at the end count as an error instead of waiting for more bytes.
QString TSettingsIo::DecodeText(const QByteArray &bytes) {
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  const QString text = utf8.decode(bytes);
  if (!utf8.hasError()) return text;
  return CodePageToWide(bytes, 1252);
}

// Accepts a decimal comma: "1,5" gives 1.5. Text with both separators, such as "1,234.5", turns
// into "1.234.5", fails to parse and gives the default.
double TSettingsIo::ParseFloat(const QByteArray &text, double def) {
  QByteArray normal = text.trimmed();
  normal.replace(',', '.');
  bool ok = false;
  const double value = normal.toDouble(&ok);
  return ok ? value : def;
}

void TSettingsIo::Bool(const char *key, bool &field, bool def) {
  if (FWriting) {
    FIni.WriteBool(FSection, Key(key), field);
  } else {
    field = FIni.ReadBool(FSection, Key(key), def);
  }
}

void TSettingsIo::Int(const char *key, int &field, int def) {
  if (FWriting) {
    FIni.WriteInteger(FSection, Key(key), field);
  } else {
    const qint64 value = FIni.ReadInteger(FSection, Key(key), def);
    // A number that doesn't fit an int gives the default instead of being cut: 3000000000 is never
    // read as a negative value.
    field = value < INT_MIN || value > INT_MAX ? def : static_cast<int>(value);
  }
}

// Unlike Int, a number out of range doesn't fall back to the default: a stored 300 reads as 44.
void TSettingsIo::Byte(const char *key, quint8 &field, quint8 def) {
  if (FWriting) {
    FIni.WriteInteger(FSection, Key(key), field);
  } else {
    // The value is held in 8 bits, as the older versions did.
    field = static_cast<quint8>(FIni.ReadInteger(FSection, Key(key), def));
  }
}

void TSettingsIo::Float(const char *key, double &field, double def) {
  if (FWriting) {
    // Seventeen significant digits are enough for a double to come back exactly.
    FIni.WriteString(FSection, Key(key), QByteArray::number(field, 'g', 17));
  } else {
    field = FIni.ValueExists(FSection, Key(key)) ? ParseFloat(FIni.ReadString(FSection, Key(key)), def) : def;
  }
}

void TSettingsIo::DateTime(const char *key, double &field, double def) {
  if (FWriting) {
    WriteDateTime(key, field);
    return;
  }
  const QByteArray text = FIni.ReadString(FSection, Key(key)).trimmed();
  const QDateTime value = QDateTime::fromString(QString::fromLatin1(text), Qt::ISODateWithMs);
  // Missing and malformed dates both end up at the default.
  field = value.isValid() ? ToDateTimeValue(value) : def;
}

void TSettingsIo::Text(const char *key, QString &field, const QString &def) {
  if (FWriting) {
    FIni.WriteUtf8String(FSection, Key(key), field);
  } else {
    // The default is for a missing key only; a value stored as empty stays empty.
    field = FIni.ValueExists(FSection, Key(key)) ? DecodeText(FIni.ReadString(FSection, Key(key))) : def;
  }
}

void TSettingsIo::Blob(const char *key, QByteArray &field) {
  if (FWriting) {
    QBuffer buffer(&field);
    buffer.open(QIODevice::ReadOnly);
    IniWriteStream(FIni, FSection, Key(key), buffer);
  } else {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    IniReadStream(FIni, FSection, Key(key), buffer);
    field = bytes;
  }
}

// Does nothing while reading, so callers can list derived values without a test of the direction.
void TSettingsIo::WriteBool(const char *key, bool value) {
  if (FWriting) FIni.WriteBool(FSection, Key(key), value);
}

void TSettingsIo::WriteInt(const char *key, int value) {
  if (FWriting) FIni.WriteInteger(FSection, Key(key), value);
}

void TSettingsIo::WriteText(const char *key, const QString &value) {
  if (FWriting) FIni.WriteUtf8String(FSection, Key(key), value);
}

void TSettingsIo::WriteDateTime(const char *key, double value) {
  if (FWriting) {
    FIni.WriteString(FSection, Key(key), FromDateTimeValue(value).toString(Qt::ISODateWithMs).toLatin1());
  }
}

void TSettingsIo::List(const QString &section, QStringList &values, const QString &keySuffix) {
  if (FWriting) {
    // Clears the old numbers first, or a shortened list would keep its former tail.
    FIni.EraseSection(section);
    for (qsizetype i = 0; i < values.size(); ++i) {
      FIni.WriteUtf8String(section, QString::number(i + 1) + keySuffix, values[i]);
    }
    return;
  }
  values.clear();
  // Entries follow the order in which ReadSection returns the keys; their numbers are not
  // evaluated.
  for (const QString &key : FIni.ReadSection(section)) values.append(DecodeText(FIni.ReadString(section, key)));
}

bool TSettingsIo::Exists(const char *key) const { return FIni.ValueExists(FSection, Key(key)); }

// Takes effect while reading as well, which the loads use to drop outdated keys; callers that want
// one direction must test for it.
void TSettingsIo::Delete(const char *key) { FIni.DeleteKey(FSection, Key(key)); }

}  // namespace quorvel
