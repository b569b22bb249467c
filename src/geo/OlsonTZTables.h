#pragma once

#include <QString>

namespace quorvel {

// The ISO 3166 codes of a zone's country (exact, case-sensitive id); both empty for a zone without one.
void ZoneCountryCodes(const QString &zone, QString &alpha2, QString &alpha3);

}  // namespace quorvel
