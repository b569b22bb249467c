#pragma once

#include <QChar>
#include <QString>

namespace quorvel {

// A typed pair of decimal degrees: "52.5 13.4", "52,5 13,4", "52.5, 13.4", "52.5; 13.4", "52.5° 13.4".
bool ParseDecimalCoordinates(const QString &text, double &latitude, double &longitude);
// A typed pair of degree texts ("N52 33 7.76 E13 24 40.92"); the language chooses the reference letters.
bool ParseSexagesimalCoordinates(const QString &text, const QString &language, double &latitude,
                                 double &longitude);
// Either form; an empty text is no coordinate.
bool ParseCoordinateInput(const QString &text, const QString &language, double &latitude, double &longitude);
// The text is neither empty nor a coordinate pair: the box shows it in the warning colour.
bool IsBadCoordinateInput(const QString &text, const QString &language);
// The message for a text that is no coordinate pair, its examples with the user's decimal separator.
QString CoordinateInputErrorText(QChar decimalSeparator);

}  // namespace quorvel
