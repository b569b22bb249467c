#pragma once

#include <QString>

namespace quorvel {

// A release date written as day, month and four-digit year joined by "." ("01.02.2007"), the year
// ending at the first blank. Returns the date-time value (days since 1899-12-30); 0 when a part is no
// integer ("2007-02-01"). Throws Error for numbers that make no date ("31.02.2007").
double ParseReleaseDate(const QString &text);

}  // namespace quorvel
