/*
 * Turns one field of an image record into display text, for the current value or for one metadata
 * block. GetValueText first picks the value: for a changed field, the current one where that block
 * is going to be written and the stored one where it is not. It then formats by value kind and,
 * for the remaining kinds, by field, with units, measuring system and coordinate style as the
 * caller asks. A missing or invalid value ends in the caller's default text, and a field the
 * source cannot hold in an empty text.
 */
#include "geo/CoordinateText.h"
#include "geo/GeoValues.h"
#include "imagedata/record/DateTimeFormat.h"
#include "imagedata/record/ImageData.h"
#include "platform/CodePageConversion.h"

#include <QDateTime>
#include <QLocale>

#include <algorithm>
#include <cmath>

namespace quorvel {

namespace {

// A number with fixed decimals and the user's decimal separator, without digit grouping.
QString LocaleNumber(double value, int decimals) {
  // QString::number writes a point whatever the locale, so the replacement touches the decimal
  // separator alone.
  return QString::number(value, 'f', decimals).replace(u'.', QLocale().decimalPoint());
}

// A number as its shortest text with the user's decimal separator.
QString LocaleText(const Variant &value) {
  // Every point in the text is replaced, so this suits numbers only; a name such as "a.b" would be
  // altered too.
  QString text = VariantText(value);
  return text.replace(u'.', QLocale().decimalPoint());
}

QString DateTimeText(double value) {
  // The value counts days from 30 December 1899. Rounding to whole milliseconds first keeps a
  // floating-point error from showing as the second before: 1.5 becomes 129600000 ms, which is one
  // day and 43200000 ms, so 31 December 1899, 12:00.
  const qint64 milliseconds = std::llround(value * 86400000.0);
  const QDate date = QDate(1899, 12, 30).addDays(milliseconds / 86400000);
  const QTime time = QTime::fromMSecsSinceStartOfDay(static_cast<int>(milliseconds % 86400000));
  QString text = QLocale().toString(date, QLocale::ShortFormat);
  // Midnight is taken as a date without a time, so the time is left off.
  if (time.msecsSinceStartOfDay() != 0) text += u' ' + QLocale().toString(time, LongTimeFormat(QLocale()));
  return text;
}

QString CoordinatePair(double latitude, double longitude, bool sexagesimal, bool seconds, const QString &language,
                       int maxLength) {
  const QString lat = sexagesimal ? LatitudeToSexagesimal(language, seconds, latitude) : LocaleNumber(latitude, 8);
  const QString lon = sexagesimal ? LongitudeToSexagesimal(language, seconds, longitude) : LocaleNumber(longitude, 8);
  // A limit below 1 means no limit.
  if (maxLength < 1) return lat + QStringLiteral("; ") + lon;
  // A length too small for any character gives empty pieces.
  if (!sexagesimal) {
    // The separator takes 2 characters and the halves share the rest: a limit of 20 gives 9
    // characters each.
    const int n = std::max((maxLength - 2) / 2, 0);
    return lat.left(n) + QStringLiteral("; ") + lon.left(n);
  }
  // Up to 7 characters go to the dots and the semicolon. A limit of 30 gives 11 characters per
  // half and at most 29 in all.
  const int n = std::max((maxLength - 8) / 2, 0);
  QString text = lat.left(n);
  // A half that already ends in a point gets two more, so that three dots show and not four.
  text += text.endsWith(u'.') ? QStringLiteral("..;") : QStringLiteral("...;");
  text += lon.left(n);
  text += text.endsWith(u'.') ? QStringLiteral("..") : QStringLiteral("...");
  return text;
}

}  // namespace

QString TImageData::GetValueText(TImageDataItemType type, int source, bool withUnits, bool sexagesimal,
                                 bool sexagesimalSeconds, bool imperial, const QString &languageCode, int maxLength,
                                 const QString &defaultText) {
  // A changed field that no XMP will hold is shown as the IPTC block will hold it. Fields that IPTC
  // cannot hold keep their current value, which other groups (EXIF) may still receive.
  if (source == SourceCurrent && GetImageDataItemCategory(type) == CategoryText &&
      IsImageDataItemInSource(type, SourceIptc) && LoadLazily() && !FLoadingByThread.load() &&
      !FWritesEmbeddedXmp && !FWritesSidecarXmp && GetItemChanged(type))
    source = SourceIptc;
  if (!IsImageDataItemInSource(type, source)) return {};
  const TImageDataValueKind kind = GetImageDataItemValueKind(type);
  // A missing track direction reads 0, its kind's empty value, which is also a real direction: it is
  // taken as held, so that none shows the default text.
  const bool asHeld = type == TField::GpsTrackDirection;
  const auto current = [&] { return asHeld ? HeldValue(type) : GetValue(type); };
  const auto stored = [&](int from) {
    return asHeld ? ReadItem(type).HeldSourceValue(from) : GetSourceValue(type, from);
  };
  Variant value;
  {
    // For a changed field a block shows what saving will put there, if saving writes that block at
    // all; otherwise it shows what was read from it.
    if (source != SourceCurrent && LoadLazily() && GetItemChanged(type)) {
      switch (source) {
        case SourceIptc:
          if (FIptcAsUtf8 || !IsTextValueKind(kind)) {
            value = current();
          } else {
            const int32_t page = GetIptcSaveCodePage();
            // Encoding and decoding once shows the text as the code page can hold it, so the user
            // sees which characters would be lost. This path returns directly, without the line
            // break and length handling below.
            QString roundTrip = CodePageToWide(WideToCodePage(VariantText(current()), page), page);
            return roundTrip.isEmpty() ? defaultText : roundTrip;
          }
          break;
        case SourceXmp:
          value = FWritesEmbeddedXmp ? current() : stored(source);
          break;
        case SourceSidecar:
          value = FWritesSidecarXmp ? current() : stored(source);
          break;
        default:
          value = FWriteOptionsSet ? current() : stored(source);
          break;
      }
    } else if (source == SourceCurrent) {
      if (type == TField::ExifFocalLength) {
        double focalLength = GetFocalLength();
        // Zero means that no focal length is known; as null it leads to the default text instead
        // of "0 mm".
        value = focalLength == 0 ? Variant::Null() : Variant(focalLength);
      } else if (type == TField::ExifFocalLength35mm) {
        int focalLength = GetFocalLength35mm();
        value = focalLength == 0 ? Variant::Null() : Variant(qint32(focalLength));
      } else {
        value = current();
      }
    } else if (LoadLazily()) {
      // A queued record's items may be written by the refresh thread right now: until it is loaded
      // its sources show as empty, as its current values do.
      value = stored(source);
    }
    if (IsNullVariant(value) || VariantText(value).isEmpty()) return defaultText;

    QString result;
    double number = 0;
    switch (kind) {
      case TImageDataValueKind::Date: {
        if (!VariantToDouble(value, number) || number <= 0) return defaultText;
        // The shift is added after the test for a missing date, so that it cannot make a date out
        // of nothing.
        if (type == TField::ExifTakenDate) number += FTakenDateShift;
        result = DateTimeText(number) + QString::fromLatin1(GetTimeZoneText(type));
        break;
      }
      case TImageDataValueKind::Text:
        // The pair is replaced before the single line feed; the other way round, a carriage return
        // would stay behind before each space.
        result = VariantText(value).replace(QStringLiteral("\r\n"), QStringLiteral(" ")).replace(u'\n', u' ').left(1000);
        break;
      case TImageDataValueKind::List:
        // Entries stand on separate lines in the value and are joined for display: "a", "b" reads
        // "a; b".
        result = VariantText(value)
                     .replace(QStringLiteral("\r\n"), QStringLiteral("; "))
                     .replace(u'\n', QStringLiteral("; "))
                     .left(1000);
        break;
      default:
        switch (type) {
          case TField::ExifFocalLength:
          case TField::ExifFocalLength35mm:
            result = LocaleText(value) + (withUnits ? QStringLiteral(" mm") : QString());
            break;
          case TField::ExifAperture:
            result = (withUnits ? QStringLiteral("F") : QString()) + LocaleText(value);
            break;
          case TField::ExifExposureTime:
            result = LocaleText(value);
            if (withUnits && !result.isEmpty()) result += QStringLiteral(" s");
            break;
          case TField::GpsAltitude:
            if (!VariantToDouble(value, number) || !IsValidAltitude(number)) return defaultText;
            // The value is in metres: 100 shows as 328.1 ft.
            result = imperial ? LocaleNumber(number / 0.3048, 1) : LocaleNumber(number, 1);
            if (withUnits) result += imperial ? QStringLiteral(" ft") : QStringLiteral(" m");
            break;
          case TField::GpsSpeed:
            if (!VariantToDouble(value, number) || !IsValidSpeed(number)) return defaultText;
            // The value is in metres per second: 10 shows as 22.369 mph or 36.000 km/h.
            result = imperial ? LocaleNumber(number / 0.44704, 3) : LocaleNumber(number * 3600 / 1000, 3);
            if (withUnits) result += imperial ? QStringLiteral(" mph") : QStringLiteral(" km/h");
            break;
          case TField::GpsImageDirection:
          case TField::GpsTrackDirection: {
            if (!VariantToDouble(value, number) || !IsValidDirection(number)) return defaultText;
            result = LocaleNumber(number, 2) + (withUnits ? QString(QChar(0x00B0)) : QString());
            if (type == TField::GpsImageDirection) {
              // Reference 1 is true north and needs no mark, 2 is magnetic north, and anything
              // else is shown as unknown.
              if (FDirectionRef == 2)
                result += QStringLiteral(" (M)");
              else if (FDirectionRef != 1)
                result += QStringLiteral(" (?)");
            }
            break;
          }
          case TField::GpsCoordinates:
          case TField::GpsDestCoordinates: {
            // The text is made from the position's numbers and not from the value read above,
            // because style, language and length limit apply to each half.
            const int slot = type == TField::GpsCoordinates ? 0 : 1;
            if (!HasPosition(slot)) return defaultText;
            result = CoordinatePair(GetLatitude(slot), GetLongitude(slot), sexagesimal, sexagesimalSeconds,
                                    languageCode, maxLength);
            break;
          }
          default:
            result = kind == TImageDataValueKind::Number ? LocaleText(value) : VariantText(value);
            break;
        }
    }
    return result.isEmpty() ? defaultText : result;
  }
}

}  // namespace quorvel
