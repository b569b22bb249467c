/*
 * Converts one metadata item between its raw bytes and the values the program shows and edits.
 * Reading goes from GetDisplayText through GetValue, which picks a decoding by block, kind and
 * TIFF type, and for EXIF texts and arrays on to GetRawText. Writing goes through SetValue or
 * AddValue, and nearly all of it ends in Store. RawValue is the state they share; EXIF numbers in
 * it follow the byte order given by Intel, so the same flag must be used in both directions.
 */
#include "common/base/Errors.h"
#include "imagedata/reader/DateTimeParts.h"
#include "imagedata/reader/ImageDataFuncs.h"
#include "imagedata/reader/ImageDataList.h"

#include <QByteArrayList>
#include <algorithm>
#include <cmath>

namespace quorvel {
namespace {

// Kinds whose raw bytes are a date text. GetValue and SetValue both ask this, so a kind added here
// changes reading and writing together.
bool IsDateKind(int baseKind) { return baseKind == 17 || baseKind == 120 || baseKind == 231 || baseKind == 232; }
bool IsWideKind(int baseKind) { return (baseKind >= 35 && baseKind <= 38) || baseKind == 143; }

// One element of a raw value, missing bytes read as zero.
QByteArray ElementBytes(const QByteArray &raw, qsizetype offset, int size) {
  QByteArray bytes = raw.mid(offset, size);
  return bytes;
}

// RATIONAL (type 5) is unsigned and SRATIONAL (type 10) signed: a type 5 numerator of 2^31 or more stays
// positive instead of turning negative.
Variant RationalValue(const QByteArray &bytes, bool intel, bool isSigned) {
  const uint32_t num = ReadLongAt(bytes, 1, intel);
  const uint32_t den = ReadLongAt(bytes, 5, intel);
  // A zero denominator gives the integer 0, not a Double, so GetDisplayText does not put it
  // through its two-decimal format.
  if (den == 0) return Variant(qint32(0));
  if (isSigned) return Variant(double(int32_t(num)) / double(int32_t(den)));
  return Variant(double(num) / double(den));
}

// Drops one CR at the end of a line, so CRLF and LF lists read alike, and skips blank lines:
// "a\r\n\r\nb" gives a and b.
QList<QByteArray> NonEmptyLines(const QByteArray &raw) {
  QList<QByteArray> lines;
  for (const QByteArray &line : raw.split('\n')) {
    QByteArray l = line;
    if (l.endsWith('\r')) l.chop(1);
    if (!l.isEmpty()) lines.append(l);
  }
  return lines;
}

bool LessNoCase(const QByteArray &a, const QByteArray &b) { return a.compare(b, Qt::CaseInsensitive) < 0; }

}  // namespace

TQelImageDataItem::TQelImageDataItem(int kind, bool textMode, bool intel)
    : Kind(kind), TextMode(textMode), Intel(intel) {
  const TItemTableEntry &entry = ItemTableEntry(kind);
  Block = entry.block;
  Group = entry.group;
  IfdKind = entry.ifdKind;
  TiffType = entry.tiffType;
  Tag = entry.tag;
  Index = entry.dataset;
}

std::unique_ptr<TQelImageDataItem> TQelImageDataItem::CreateUnknown(int kind, uint8_t block) {
  // Built with kind 0 because the constructor looks its kind up in the item table. The real number
  // is set afterwards, and BaseKind maps one above the table to the unknown kind of its block.
  auto item = std::make_unique<TQelImageDataItem>(0, false, false);
  item->Kind = kind;
  item->Block = block;
  item->Group = block == ibIptc ? 20 : 11;
  item->IsExtra = true;
  return item;
}

int TQelImageDataItem::BaseKind() const {
  if (Kind <= ikLastTableKind) return Kind;
  return Block == ibIptc ? ikUnknownIptc : ikUnknownExif;
}

// The division rounds down, so only whole elements count: 9 bytes of type 5, at 8 bytes each, are
// one element. GetRawText counts a cut-off last element too.
int TQelImageDataItem::GetElementCount() const { return int(RawValue.size() / TiffTypeSize(TiffType)); }

void TQelImageDataItem::Store(const QByteArray &bytes) {
  // Writing back the bytes already held leaves Changed alone, so setting a field to its own value
  // does not mark it as edited.
  if (bytes != RawValue) {
    RawValue = bytes;
    Changed = true;
  }
}

Variant TQelImageDataItem::GetValue() {
  if (TextMode) return Variant::FromAnsi(RawValue);
  switch (Block) {
    case ibFile:
      if (Kind == ikFileDate) return Variant::FromDate(GetDateValue());
      if (Kind == ikFileSize) return Variant(qint32(ReadLongAt(RawValue, 1, true)));
      return Variant::FromAnsi(RawValue);
    case ibExif: {
      const int t = TiffType;
      const bool numeric = t == 1 || (t >= 3 && t <= 6) || (t >= 8 && t <= 12);
      // A single number comes back as a number. Several of them end up as the text from
      // GetRawText, save for the date, wide-text and focal-length kinds tested below.
      if (numeric && GetElementCount() == 1) {
        if (t == 5 || t == 10) return RationalValue(RawValue, Intel, t == 10);
        if (t == 11 || t == 12) return Variant::FromAnsi("?");
        return Variant(qint32(uint32_t(BytesToInt(RawValue, Intel))));
      }
      const int base = BaseKind();
      if (IsDateKind(base)) return Variant::FromDate(GetDateValue());
      if (IsWideKind(base)) return Variant(GetWideText());
      // Reached when the focal length is not exactly one numeric element, for example two
      // rationals: the first 8 bytes count, and fewer than 8 give 0.
      if (base == ikFocalLength) {
        if (RawValue.size() < 8) return Variant(qint32(0));
        return RationalValue(RawValue.left(8), Intel, t == 10);
      }
      return Variant::FromAnsi(GetRawText().toLatin1());
    }
    case ibIptc: {
      if (Kind == ikKeywords || Kind == ikSupplementalCategory) {
        QByteArray joined;
        for (const QByteArray &line : NonEmptyLines(RawValue)) {
          if (!joined.isEmpty()) joined += "; ";
          joined += line;
          // Past 50 bytes the list is cut and the remaining lines are left out, so this value is
          // for display; writing it back would lose keywords.
          if (joined.size() > 50) {
            joined = joined.left(50) + "...";
            break;
          }
        }
        return Variant::FromAnsi(joined);
      }
      return Variant::FromAnsi(RawValue);
    }
    default:
      return Variant::FromAnsi(RawValue);
  }
}

QString TQelImageDataItem::GetRawText() {
  // Does not loop: GetDisplayText asks GetValue, which takes IPTC values straight from RawValue.
  if (Block == ibIptc) return GetDisplayText();
  if (Block != ibExif || TextMode) return QString::fromLatin1(RawValue);
  if (TiffType == 2) {
    QByteArray text = TrimControls(RawValue);
    const qsizetype zero = text.indexOf('\0');
    if (zero >= 0) text.truncate(zero);
    // Reading a maker note text also replaces the stored bytes with the trimmed text. The direct
    // assignment bypasses Store, so Changed stays as it was.
    if (IfdKind == ifdMakerNote) RawValue = text;
    return QString::fromLatin1(text);
  }
  if (RawValue.isEmpty()) return QString();
  const int size = TiffTypeSize(TiffType);
  // This is the index of the last element, a cut-off one included, so at most 21 are shown. For 25
  // values of type 3, 50 bytes, it is 49 / 2 = 24 and shown is 21; as 21 < 25, the dots follow.
  const qsizetype available = (RawValue.size() - 1) / size;
  const qsizetype shown = std::min<qsizetype>(available, 20) + 1;
  QString out;
  for (qsizetype i = 0; i < shown; ++i) {
    if (i > 0) out += QLatin1String(", ");
    const QByteArray element = ElementBytes(RawValue, i * size, size);
    switch (TiffType) {
      case 5:
        out += QString::number(ReadLongAt(element, 1, Intel)) + QLatin1Char('/') +
               QString::number(ReadLongAt(element, 5, Intel));
        break;
      case 10:
        out += QString::number(int32_t(ReadLongAt(element, 1, Intel))) + QLatin1Char('/') +
               QString::number(int32_t(ReadLongAt(element, 5, Intel)));
        break;
      case 11:
      case 12:
        out += QLatin1Char('?');
        break;
      default:
        if (TiffType >= 13) break;
        out += QString::number(int32_t(uint32_t(BytesToInt(element, Intel))));
    }
  }
  if (shown < available + 1) out += QLatin1String("...");
  return out;
}

QString TQelImageDataItem::GetDisplayText() {
  // Exposure times stay the stored fraction, such as 1/250, which the two-decimal format would
  // turn into 0.00.
  if (BaseKind() == ikExposureTime && !TextMode) return GetRawText();
  const Variant value = GetValue();
  if (value.Type() == VariantType::Double) return QString::asprintf("%5.2f", value.RealValue());
  if (value.Type() == VariantType::Date) {
    if (value.RealValue() == 0) return QString();
    int y, mo, d, h, mi, s;
    DecodeDateTime(value.RealValue(), y, mo, d, h, mi, s);
    return QString::asprintf("%04d:%02d:%02d %02d:%02d:%02d", y, mo, d, h, mi, s);
  }
  return value.ToString();
}

Variant TQelImageDataItem::GetValueAt(int index) const {
  // Null stands both for an index outside the whole elements and for a type without a case below,
  // so callers have to expect it.
  if (index < 0 || index >= GetElementCount()) return Variant::Null();
  const int size = TiffTypeSize(TiffType);
  const QByteArray element = RawValue.mid(qsizetype(index) * size, size);
  switch (TiffType) {
    case 3:
    case 8:
      return Variant(qint32(uint16_t(BytesToInt(element, Intel))));
    case 4:
      return Variant(qint32(uint32_t(BytesToInt(element, Intel))));
    case 5:
      return RationalValue(element, Intel, false);
    case 10:
      return RationalValue(element, Intel, true);
    default:
      return Variant::Null();
  }
}

double TQelImageDataItem::GetDateValue() const {
  const QByteArray &r = RawValue;
  // In "2024:05:17 14:30:05" the colons sit at 4, 7, 13 and 16, and at least 19 bytes must be
  // there before they are looked at. A date of blanks and colons passes this test but fails in
  // toInt. Each failure gives 0, which the display shows as empty and SetDateValue stores as
  // empty.
  if (r.size() <= 18 || r[4] != ':' || r[7] != ':' || r[13] != ':' || r[16] != ':') return 0;
  bool ok[6];
  const int year = r.mid(0, 4).toInt(&ok[0]);
  const int month = r.mid(5, 2).toInt(&ok[1]);
  const int day = r.mid(8, 2).toInt(&ok[2]);
  const int hour = r.mid(11, 2).toInt(&ok[3]);
  const int minute = r.mid(14, 2).toInt(&ok[4]);
  const int second = r.mid(17, 2).toInt(&ok[5]);
  if (!std::all_of(std::begin(ok), std::end(ok), [](bool b) { return b; })) return 0;
  double result = 0;
  if (!EncodeDateTime(year, month, day, hour, minute, second, result)) return 0;
  return result;
}

void TQelImageDataItem::SetDateValue(double value) {
  if (value == 0) {
    Store(QByteArray());
    return;
  }
  int y, mo, d, h, mi, s;
  DecodeDateTime(value, y, mo, d, h, mi, s);
  QByteArray text = QString::asprintf("%.4d:%.2d:%.2d %.2d:%.2d:%.2d", y, mo, d, h, mi, s).toLatin1();
  // The zero byte makes the 19 characters the 20 bytes that EXIF prescribes for a date.
  text.append('\0');
  Store(text);
}

// Takes the low byte first whatever Intel says, as SetWideText writes it; an odd last byte is
// ignored.
QString TQelImageDataItem::GetWideText() const {
  QString out;
  out.reserve(RawValue.size() / 2);
  for (qsizetype i = 0; i + 1 < RawValue.size(); i += 2)
    out += QChar(char16_t(uint8_t(RawValue[i]) | uint8_t(RawValue[i + 1]) << 8));
  return out;
}

void TQelImageDataItem::SetWideText(const QString &text) {
  if (text.isEmpty()) {
    Store(QByteArray());
    return;
  }
  QByteArray bytes;
  bytes.reserve(text.size() * 2 + 2);
  for (QChar c : text) {
    bytes.append(char(c.unicode() & 0xFF));
    bytes.append(char(c.unicode() >> 8));
  }
  bytes.append('\0').append('\0');
  Store(bytes);
}

void TQelImageDataItem::SetValue(const Variant &value) {
  auto text8 = [&value]() {
    if (value.Type() == VariantType::String) return value.AnsiValue();
    return value.ToString().toUtf8();
  };
  if (TextMode) {
    Store(text8());
    return;
  }
  switch (Block) {
    case ibFile:
      if (Kind == ikFileName) Store(text8());
      if (Kind == ikFileSize) Store(LongToBytes(uint32_t(value.ToInt64()), true));
      if (Kind == ikFileDate) SetDateValue(value.ToDouble());
      return;
    case ibImage:
      if (Kind == ikMegapixels)
        Store(QByteArray::number(value.ToDouble() / 1000000.0, 'f', 1));
      else
        Store(QByteArray::number(value.ToInt64()));
      return;
    case ibExif: {
      const int base = BaseKind();
      const bool editable = base == ikThumbnail || base == ikDerivedCropFactor || (IfdKind != 0 && TiffType != 0);
      QelAssert(editable, "Value not editable!");
      if (IsDateKind(base)) {
        SetDateValue(value.ToDouble());
      } else if (IsWideKind(base)) {
        SetWideText(value.ToString());
      } else if (base == ikThumbnail) {
        Store(text8());
      } else if (value.IsInteger()) {
        // The tag's type decides whether an integer is stored: types 4 and 3 take it, with others
        // the item stays unchanged.
        if (TiffType == 4) Store(LongToBytes(uint32_t(value.IntegerValue()), Intel));
        if (TiffType == 3) Store(WordToBytes(uint16_t(value.IntegerValue()), Intel));
      } else if (value.Type() == VariantType::Double) {
        if (TiffType == 5) {
          // The fixed denominator keeps five decimals: 2.8 becomes 280000/100000.
          RawValue = LongToBytes(uint32_t(int32_t(std::lround(value.RealValue() * 100000))), Intel) +
                     LongToBytes(100000, Intel);
          Changed = true;
        }
      } else if (value.Type() == VariantType::String) {
        QByteArray bytes = value.AnsiValue();
        // A TIFF type 2 text ends with a zero byte, so one is added unless the caller brought it.
        if (TiffType == 2 && !bytes.endsWith('\0')) bytes.append('\0');
        if (TiffType == 2 || TiffType == 7) Store(bytes);
      }
      return;
    }
    default:
      Store(text8());
  }
}

void TQelImageDataItem::AddValue(const QByteArray &text) {
  if (text.isEmpty() || Block != ibIptc) return;
  if (Kind != ikKeywords && Kind != ikSupplementalCategory) {
    SetValue(Variant::FromAnsi(text));
    return;
  }
  QList<QByteArray> lines = NonEmptyLines(RawValue);
  // lower_bound needs a sorted list, and inserting at the place it finds keeps the list sorted.
  // Matches ignore case and the spelling already there wins: "Beach" plus "beach" and "Alps" gives
  // Alps, then Beach, each ended by CRLF.
  std::stable_sort(lines.begin(), lines.end(), LessNoCase);
  for (const QByteArray &line : NonEmptyLines(text)) {
    const auto at = std::lower_bound(lines.begin(), lines.end(), line, LessNoCase);
    if (at != lines.end() && at->compare(line, Qt::CaseInsensitive) == 0) continue;
    lines.insert(at, line);
  }
  QByteArray joined;
  for (const QByteArray &line : lines) joined += line + "\r\n";
  Store(joined);
}

}  // namespace quorvel
