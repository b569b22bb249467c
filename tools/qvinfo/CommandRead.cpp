// qvinfo read FILE...: the metadata record of each file as the program reads it.
#include "Registry.h"

#include "geo/GeoValues.h"
#include "imagedata/contacts/PicasaContacts.h"
#include "imagedata/record/ImageData.h"

#include <QDate>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>

#include <cmath>

namespace {

using namespace quorvel;
using T = TImageDataItemType;

// For each file a metadata record is loaded and its fields are turned into one JSON object.
// RunRead walks through the field types, FieldJson converts a value by its kind, and dates go on
// to the text function here. An undefined JSON value is the sign for "no value" all along this
// path, and RunRead leaves such fields out. With --sources the same conversion is applied to what
// each single source holds.
QString DateTimeText(double value) {
  // The value counts days from 30 December 1899, with the time as the fraction. Rounding to whole
  // milliseconds before the split keeps a tiny floating-point error from moving the time. 45000.5
  // becomes 3888043200000 ms, which is 45000 days and 43200000 ms, so 2023-03-15T12:00:00.
  const qint64 milliseconds = std::llround(value * 86400000.0);
  const qint64 days = milliseconds / 86400000;
  const QDateTime dateTime(QDate(1899, 12, 30).addDays(days), QTime::fromMSecsSinceStartOfDay(int(milliseconds % 86400000)));
  return dateTime.toString(dateTime.time().msec() != 0 ? QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")
                                                       : QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
}

// The value as JSON by the field's kind; nothing for an empty value.
QJsonValue FieldJson(T type, const Variant &value) {
  if (IsNullVariant(value)) return QJsonValue::Undefined;
  double number = 0;
  switch (GetImageDataItemValueKind(type)) {
    case TImageDataValueKind::Line:
    case TImageDataValueKind::Text: {
      QString text = VariantText(value);
      // The two coordinate fields can hold a text that says there is no position; it is treated
      // like an empty one.
      if (text.isEmpty() || ((type == T::GpsCoordinates || type == T::GpsDestCoordinates) && text == kNoPositionText))
        return QJsonValue::Undefined;
      return text;
    }
    case TImageDataValueKind::List: {
      QJsonArray lines;
      // Lists arrive as one text with a line per entry. "a", an empty line and "b" give two
      // entries, and a text of nothing but line breaks counts as no value.
      for (const QString &line : VariantText(value).split(u'\n', Qt::SkipEmptyParts)) lines.append(line);
      return lines.isEmpty() ? QJsonValue(QJsonValue::Undefined) : QJsonValue(lines);
    }
    case TImageDataValueKind::Date:
      if (!VariantToDouble(value, number) || !IsValidDateTime(number)) return QJsonValue::Undefined;
      return DateTimeText(number);
    case TImageDataValueKind::Number:
      if (!VariantToDouble(value, number)) return QJsonValue::Undefined;
      // Altitude, speed and the two directions are dropped when out of range; other numbers pass
      // as they are, including 0.
      if ((type == T::GpsAltitude && !IsValidAltitude(number)) || (type == T::GpsSpeed && !IsValidSpeed(number)) ||
          ((type == T::GpsImageDirection || type == T::GpsTrackDirection) && !IsValidDirection(number)))
        return QJsonValue::Undefined;
      return number;
    case TImageDataValueKind::None:
      break;
  }
  return QJsonValue::Undefined;
}

int RunRead(const QStringList &args) {
  // The switch is looked for in the whole list first, so it applies to files named before it as
  // well.
  const bool withSources = args.contains(QStringLiteral("--sources"));
  int result = 0;
  for (const QString &file : args) {
    if (file == QStringLiteral("--sources")) continue;
    if (!QFileInfo(file).isFile()) {
      qvinfo::PrintError(file, QStringLiteral("no such file"));
      result = 1;
      continue;
    }
    try {
      const QString path = QFileInfo(file).absoluteFilePath();
      // The contacts of the photo's folder are loaded ahead of EnsureLoaded, so they are in place
      // while the record is read.
      GPicasaContacts().LoadFolder(QFileInfo(path).path());
      std::shared_ptr<TImageData> record = TImageData::CreateEmpty(path);
      record->EnsureLoaded();
      QJsonObject fields;
      QJsonObject sources;
      // The names are indexed by the source number, so their order has to follow the constants
      // from SourceExif to SourceSidecar. The empty entry fills index 0.
      static const char *const kSourceNames[] = {"", "exif", "iptc", "xmp", "sidecar"};
      for (int i = Ord(T::FileSize); i < kImageDataItemTypeCount; ++i) {
        const T type = ItemTypeFromOrd(i);
        const QString key = QString::fromLatin1(GetImageDataItemKey(type));
        const Variant &stored = record->GetItem(type).Current;
        // A field with nothing stored is skipped without calling GetValue.
        QJsonValue current = IsNullVariant(stored) ? QJsonValue::Undefined : FieldJson(type, record->GetValue(type));
        if (!current.isUndefined()) fields.insert(key, current);
        if (!withSources) continue;
        QJsonObject perSource;
        // The sources are examined even if the field has no current value, so a key can appear
        // under "sources" and be absent from "fields".
        for (int source = SourceExif; source <= SourceSidecar; ++source) {
          QJsonValue value = FieldJson(type, record->GetSourceValue(type, source));
          if (!value.isUndefined()) perSource.insert(QString::fromLatin1(kSourceNames[source]), value);
        }
        if (!perSource.isEmpty()) sources.insert(key, perSource);
      }
      QJsonObject object{{"file", file}, {"fields", fields}};
      if (withSources) object.insert(QStringLiteral("sources"), sources);
      qvinfo::PrintJson(object);
    } catch (const std::exception &e) {
      // Catching inside the loop confines a failure to its file: the remaining ones are still
      // read, and the exit code becomes 1.
      qvinfo::PrintError(file, QString::fromUtf8(e.what()));
      result = 1;
    }
  }
  return result;
}

qvinfo::Register readCommand(QStringLiteral("read"),
                     {QStringLiteral("[--sources] FILE..."),
                      QStringLiteral("the metadata record of each file: every field with a value; --sources adds "
                                     "the value of each source"),
                      RunRead});

}  // namespace
