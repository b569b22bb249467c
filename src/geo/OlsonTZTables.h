#pragma once

#include <QString>

namespace quorvel {

// The ISO 3166 codes of a zone's country (exact, case-sensitive id); both empty for a zone without one.
void ZoneCountryCodes(const QString &zone, QString &alpha2, QString &alpha3);

// Region and city of a zone, translated in the domain "tzdata": the id up to its last "/" and the
// rest, "_" read as a blank; an id without "/" is its own region and has the city "-".
void GetTimeZoneDisplayNames(const QString &zone, QString &region, QString &city);

}  // namespace quorvel
