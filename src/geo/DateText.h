#pragma once

#include <QString>

namespace quorvel {

// Reads an XMP (ISO 8601) date: "YYYY", "YYYY-MM", "YYYY-MM-DD", each optionally followed by "T",
// a time of day, a fraction and a zone ("Z", "+hh:mm", "-hh:mm"), or a bare time "hh:mm:ss". The
// offset becomes the zone's (a fraction of a day), 1000 when the text names none. 0 when the text is
// no date.
double XmpDateToDateTime(const QString &text, double &offset);

// "yyyy-mm-ddThh:nn:ss", hundredths of a second when there are milliseconds, then the zone: "Z" for an
// unknown offset, else "+hh:nn" or "-hh:nn".
QString DateTimeToXmpDate(double dateTime, double offset);

// As DateTimeToXmpDate, but the milliseconds in as many digits as they need (".644", ".65", ".5"): a
// date copied from a file keeps the digits the file held.
QString DateTimeToExactXmpDate(double dateTime, double offset);

// The digits of a fraction of a second as a file states it ("0887" of .0887 s), to be written again
// whole; empty for any other text and for a fraction of 0.
QString SubSecondDigits(const QString &text);

// "+hh:nn" (or "+h:nn") of an offset given as a fraction of a day.
QString TimeZoneOffsetToText(bool twoDigitHours, double offset);

// The offset of a "+hh:mm" or "-hh:mm" text (as EXIF states a date's zone); 1000 for any other text.
double TimeZoneOffsetFromText(const QString &text);

// Local minus UTC rounded to a multiple of the step; 1000 when that is no valid offset.
double TimeZoneOffsetBetween(int stepSeconds, double utc, double local);

// The local date-time of this computer for an RFC 822 date ("Tue, 10 Nov 2009 13:00:00 +0100");
// 0 when the text cannot be read.
double Rfc822ToDateTime(const QString &text);

}  // namespace quorvel
