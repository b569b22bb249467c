/*
 * Turns typed text into a latitude and longitude, and supplies the message for text that cannot be
 * read. Input goes to the decimal reader first and to the degree reader only when that fails; both
 * end in IsValidCoordinate. The out values can be overwritten even when the result is false, so a
 * caller must look at the result before using them.
 */
#include "map/commands/MapCoordinateInput.h"

#include "common/text/TextCatalog.h"
#include "geo/CoordinateText.h"
#include "geo/GeoValues.h"

namespace quorvel {

namespace {

double NumberOr1000(const QString &text) {
  bool ok = false;
  const double value = text.toDouble(&ok);
  return ok ? value : kUnsetCoordinate;
}

}  // namespace

bool ParseDecimalCoordinates(const QString &text, double &latitude, double &longitude) {
  QString s = text.trimmed();
  if (s.isEmpty()) return false;
  // With both signs present the comma separates the numbers: "52.5, 13.4" becomes "52.5  13.4",
  // and the trim below drops the second blank. Otherwise a comma is a decimal sign: "52,5 13,4"
  // becomes "52.5 13.4".
  if (s.contains(u'.') && s.contains(u',')) s.replace(u',', u' ');
  else s.replace(u',', u'.');
  s.replace(u';', u' ');
  const qsizetype blank = s.indexOf(u' ');
  QString latText = (blank < 0 ? s : s.left(blank)).trimmed();
  // Without a blank there is no second number, and the empty text makes the longitude
  // kUnsetCoordinate.
  const QString lonText = (blank < 0 ? QString() : s.mid(blank + 1)).trimmed();
  while (!latText.isEmpty() && !latText.back().isDigit()) latText.chop(1);
  latitude = NumberOr1000(latText);
  longitude = NumberOr1000(lonText);
  return IsValidCoordinate(latitude, longitude);
}

bool ParseSexagesimalCoordinates(const QString &text, const QString &language, double &latitude,
                                 double &longitude) {
  // A blank after the text ends a last number that has no seconds sign.
  const QString s = text.trimmed() + u' ';
  // A stop of 5, for example, makes mid(5) below begin at the sixth character.
  const int stop = SexagesimalToDecimal(s, language, latitude, 90.0);
  if (stop <= 0) return false;
  // The stop is 1-based: the longitude starts at the character after it, which may be its letter.
  return SexagesimalToDecimal(s.mid(stop), language, longitude, 180.0) > 0 &&
         IsValidCoordinate(latitude, longitude);
}

bool ParseCoordinateInput(const QString &text, const QString &language, double &latitude, double &longitude) {
  return ParseDecimalCoordinates(text, latitude, longitude) ||
         ParseSexagesimalCoordinates(text, language, latitude, longitude);
}

bool IsBadCoordinateInput(const QString &text, const QString &language) {
  double latitude = 0;
  double longitude = 0;
  return !text.trimmed().isEmpty() && !ParseCoordinateInput(text, language, latitude, longitude);
}

QString CoordinateInputErrorText(QChar decimalSeparator) {
  QString examples = QStringLiteral(
      "  52.552154; 13.411367\r\n  52,552154 13,411367\r\n  N52°33'7.76\" E13°24'40.92\"\r\n  N52 33 7.76 E13 24 "
      "40.92\r\n  N52°33.13' E13°24.68'\r\n  N52 33.13 E13 24.68");
  examples.replace(u'.', decimalSeparator);
  return GetCatalogText(175) + QStringLiteral("\r\n\r\n") + examples;
}

}  // namespace quorvel
