/*
 * Expands text templates such as "{Counter:5:3}_{City}" for an image record and lists the keys of
 * their placeholders. EvaluateTextTemplate walks the tokens, copies literal text, gathers a name
 * and its options between braces, and at "}" has FieldPlaceholderText produce the text. From there
 * counters, coordinates, dates and plain text take separate paths, with their options read in
 * different ways. TemplateRunState carries the record's place in the run and the random number
 * already drawn, while the caller's pool can shrink from one evaluation to the next.
 */
#include "imagedata/templates/TextTemplate.h"

#include "common/text/SearchLexer.h"
#include "geo/CoordinateText.h"
#include "imagedata/record/DateTimeFormat.h"
#include "imagedata/record/ImageData.h"

#include <QLocale>
#include <QRandomGenerator>
#include <QStringList>
#include <QtNumeric>

#include <cmath>
#include <limits>

namespace quorvel {

namespace {

constexpr int kMaxSpan = 99;

QStringList OptionParts(const QString &options) { return options.split(u':', Qt::SkipEmptyParts); }

// 64-bit: the template editor offers counter starts of fifteen digits.
bool PositiveInteger(const QString &text, qint64 &value) {
  bool ok = false;
  value = text.toLongLong(&ok);
  return ok && value > 0;
}

// Characters from..to, counted from 1; from <= 0 means 1, to < 1 the end of the text.
QString CopyTextSpan(const QString &text, int from, int to) {
  if (from <= 0) from = 1;
  if (to < 1) to = static_cast<int>(text.size());
  if (to < from) return QString();
  return text.mid(from - 1, to - from + 1);
}

// The first part that is a positive number or holds a dash decides. "5" takes characters 1 to 5,
// "3-7" takes 3 to 7, "-5" takes 1 to 5, and without such a part the first 99 are kept.
QString ApplySpan(const QString &text, const QString &options) {
  int from = 1;
  int to = kMaxSpan;
  for (const QString &part : OptionParts(options)) {
    qint64 n = 0;
    if (PositiveInteger(part, n)) {
      to = static_cast<int>(std::min<qint64>(n, kMaxSpan));
      break;
    }
    const qsizetype dash = part.indexOf(u'-');
    if (dash >= 0) {
      bool ok = false;
      from = part.left(dash).toInt(&ok);
      if (!ok) from = 1;
      to = part.mid(dash + 1).toInt(&ok);
      if (!ok) to = INT_MAX;
      break;
    }
  }
  // 64-bit because an open end is INT_MAX: "0-" would overflow an int here. "3-" is cut to
  // characters 3 to 101, which is 99 of them.
  if (static_cast<qint64>(to) - from + 1 > kMaxSpan) to = from + kMaxSpan - 1;
  return CopyTextSpan(text, from, to);
}

// The state of one evaluation that outlives a placeholder: the random counter drawn first.
struct TemplateRunState {
  IntArray &pool;
  int index;
  int count;
  // Set once a number has left the pool, so a second random counter in the same template repeats
  // it instead of taking another.
  bool drawn = false;
  qint32 randomNumber = 0;
};

// The first positive number is the start, a later one the digit count; "R" may stand anywhere.
// "5:3" at index 2 gives 5 + 2 = 7, written "007".
QString CounterText(const QString &options, TemplateRunState &run) {
  bool random = false;
  qint64 start = 0;
  qint64 digits = 0;
  bool haveStart = false;
  for (const QString &part : OptionParts(options)) {
    qint64 n = 0;
    if (part.compare(u"R", Qt::CaseInsensitive) == 0) {
      random = true;
    } else if (PositiveInteger(part, n)) {
      if (!haveStart) {
        start = n;
        haveStart = true;
      } else {
        digits = n;
      }
    }
  }
  if (start < 1) start = 1;
  // Enough digits for the last value of the run: start 1 with count 9 gives log10(10) = 1, with
  // count 10 log10(11), rounded up to 2. The sum is made in floating point, so a huge start cannot
  // overflow it.
  if (digits < 1) digits = static_cast<qint64>(std::ceil(std::log10(static_cast<double>(start) + run.count)));
  // Start 1 with count 0 gives log10(1) = 0, hence the lower limit. The upper one bounds only the
  // zero padding; a longer number is still written in full.
  digits = std::clamp<qint64>(digits, 1, 9);

  qint64 offset = run.index;
  if (random) {
    // Removing the number keeps later records from drawing it again, provided the caller passes
    // the same pool on. With an empty pool the offset stays the record's index.
    if (!run.drawn && !run.pool.isEmpty()) {
      const int at = static_cast<int>(QRandomGenerator::global()->bounded(static_cast<qint64>(run.pool.size())));
      run.randomNumber = run.pool[at];
      run.pool.removeAt(at);
      run.drawn = true;
    }
    if (run.drawn) offset = run.randomNumber;
  }
  // A start near the largest 64-bit number stops there instead of wrapping round.
  qint64 value = 0;
  if (qAddOverflow(start, offset, &value)) value = std::numeric_limits<qint64>::max();
  return QStringLiteral("%1").arg(value, static_cast<int>(digits), 10, QLatin1Char('0'));
}

QString CoordinatePlaceholderText(TImageData &record, int slot, const QString &options) {
  if (!record.HasPosition(slot)) return QStringLiteral("-");
  bool latitude = true;
  bool longitude = true;
  bool sexagesimal = false;
  int decimals = 6;
  // Later parts override earlier ones, so "lat:lng" shows only the longitude. A number sets the
  // decimals, 0 included, and has no effect on the sexagesimal form.
  for (const QString &part : OptionParts(options)) {
    bool isNumber = false;
    const int n = part.toInt(&isNumber);
    if (part.compare(u"lat", Qt::CaseInsensitive) == 0 || part.compare(u"x", Qt::CaseInsensitive) == 0) {
      latitude = true;
      longitude = false;
    } else if (part.compare(u"lng", Qt::CaseInsensitive) == 0 || part.compare(u"y", Qt::CaseInsensitive) == 0) {
      latitude = false;
      longitude = true;
    } else if (part.compare(u"s", Qt::CaseInsensitive) == 0) {
      sexagesimal = true;
    } else if (isNumber && n >= 0) {
      decimals = std::min(n, 8);
    }
  }
  const double lat = record.GetLatitude(slot);
  const double lng = record.GetLongitude(slot);
  const QLocale locale;
  QStringList parts;
  if (latitude)
    parts << (sexagesimal ? LatitudeToSexagesimal(QString(), true, lat) : locale.toString(lat, 'f', decimals));
  if (longitude)
    parts << (sexagesimal ? LongitudeToSexagesimal(QString(), true, lng) : locale.toString(lng, 'f', decimals));
  return parts.join(QStringLiteral("; "));
}

// 1 is imperial, 0 metric. "M" depends on the field: imperial for speed, metric for altitude.
quint8 UnitOption(TField type, const QString &options, quint8 unit) {
  const QString upper = options.toUpper();
  if (type == TField::GpsSpeed) {
    if (upper == u"M") return 1;
    if (upper == u"K") return 0;
  } else if (type == TField::GpsAltitude) {
    if (upper == u"M") return 0;
    if (upper == u"FT") return 1;
  }
  return unit;
}

QString FieldPlaceholderText(TImageData &record, qint32 key, const QString &options, quint8 unit, TemplateRunState &run) {
  // The gap between the last field and 500 is refused too, so ItemTypeFromOrd below gets only
  // ordinals of fields.
  if (key == kTemplateKeyUnknown || key < Ord(TField::Filename) || (key >= kImageDataItemTypeCount && key < 500) ||
      key > kTemplateKeyFolder)
    return QStringLiteral("???");
  const QString fileName = record.GetFileName();
  const qsizetype slash = fileName.lastIndexOf(u'/');
  if (key == kTemplateKeyFileName) {
    QString name = fileName.mid(slash + 1);
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot >= 0) name.truncate(dot);
    return ApplySpan(name, options);
  }
  if (key == kTemplateKeyFolder) {
    const QString folder = slash < 0 ? QString() : fileName.left(slash);
    return ApplySpan(folder.mid(folder.lastIndexOf(u'/') + 1), options);
  }
  if (key == kTemplateKeyCounter) return CounterText(options, run);

  const TField type = ItemTypeFromOrd(key);
  if (type == TField::GpsCoordinates) return CoordinatePlaceholderText(record, 0, options);
  if (type == TField::GpsDestCoordinates) return CoordinatePlaceholderText(record, 1, options);

  const Variant value = record.GetValue(type);
  if (IsNullVariant(record.GetItem(type).Current)) return QString();
  // For a date the options are one whole pattern, not split at colons, so "hh:nn" works. A zero or
  // negative date gives an empty text, tested before the shift is added.
  if (GetImageDataItemValueKind(type) == TImageDataValueKind::Date) {
    double date = 0;
    if (!VariantToDouble(value, date) || date <= 0) return QString();
    if (type == TField::ExifTakenDate) date += record.FTakenDateShift + record.TakenDateFraction();
    return FormatDateTimePattern(options.isEmpty() ? QStringLiteral("yyyy-mm-dd-hhnnss") : options, date);
  }
  const bool imperial = UnitOption(type, options, unit) == 1;
  const QString text =
      record.GetValueText(type, 0, false, false, false, imperial, QString(), 0, QStringLiteral("-"));
  return ApplySpan(text, options);
}

// The three pseudo names are matched before the field lookup, so they win over a field with the
// same key.
qint32 TemplateKeyOf(const QByteArray &token) {
  if (token.compare("filename", Qt::CaseInsensitive) == 0) return kTemplateKeyFileName;
  if (token.compare("folder", Qt::CaseInsensitive) == 0) return kTemplateKeyFolder;
  if (token.compare("counter", Qt::CaseInsensitive) == 0) return kTemplateKeyCounter;
  const TField type = FindImageDataItemType(token);
  return type == TField::Dummy ? kTemplateKeyUnknown : Ord(type);
}

}  // namespace

// A placeholder reaches the result and the field list only at "}", so an unclosed "{" adds
// nothing, and a second "{" starts afresh.
void EvaluateTextTemplate(TImageData *record, const QString &templ, int index, int count, IntArray &pool,
                          QString &result, quint8 lengthUnit, IntArray &fields) {
  result.clear();
  fields.clear();
  TemplateRunState run{pool, index, count};
  bool inside = false;
  bool colonSeen = false;
  qint32 key = kTemplateKeyUnknown;
  QString options;
  quint8 unit = lengthUnit;

  const QByteArray all = templ.toUtf8();
  QByteArray text = all;
  QByteArray token;
  while (!text.isEmpty()) {
    // The reader takes bytes off the front of text, so the size difference locates them in the
    // full copy: of 10 bytes, with 6 left before and 4 after, it consumed bytes 4 and 5.
    const qsizetype before = text.size();
    NextSearchToken(text, true, true, true, true, false, token);
    // The reader eats a blank after a date; literal text keeps every character it consumed.
    const QByteArray consumed = all.mid(all.size() - before, before - text.size());
    if (token.isEmpty()) break;
    if (token == "{") {
      key = kTemplateKeyUnknown;
      options.clear();
      colonSeen = false;
      unit = lengthUnit;
      inside = true;
    } else if (token == "}") {
      if (record != nullptr) result += FieldPlaceholderText(*record, key, options, unit, run);
      fields.append(key);
      inside = false;
    } else if (inside) {
      if (key == kTemplateKeyUnknown) {
        key = TemplateKeyOf(token);
      } else if (colonSeen) {
        // Only the first colon is dropped; later ones are kept, so "Counter:5:3" has the options
        // "5:3".
        options += QString::fromUtf8(token);
      } else if (token == ":") {
        colonSeen = true;
      }
    } else if (record != nullptr) {
      result += QString::fromUtf8(consumed);
    }
  }
}

void GetTextTemplateFields(const QString &templ, IntArray &fields) {
  IntArray pool;
  QString result;
  EvaluateTextTemplate(nullptr, templ, 0, 0, pool, result, 0, fields);
}

void TImageData::ExpandTextTemplate(const QString &templ, IntArray &pool, int index, int count, quint8 lengthUnit,
                                    QString &result) {
  IntArray fields;
  EvaluateTextTemplate(this, templ, index, count, pool, result, lengthUnit, fields);
}

// The dot check comes last because removing characters can create such a name: "/.." becomes ".."
// and then "__". An empty text stays empty.
QString TextTemplateToFileName(const QString &text) {
  QString name = text;
  name.remove(u'/');
  name.remove(QChar(0));
  if (name == u"." || name == u"..") name.fill(u'_');
  return name;
}

}  // namespace quorvel
