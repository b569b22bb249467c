#pragma once

#include <QString>

namespace quorvel {

// What a number without a text yields; it is never translated.
inline constexpr const char *kCatalogTextNotDefined = "***STRING NOT DEFINED***";

// The text of a number of the first catalogue (0 to 1248) in the current language.
QString GetCatalogText(quint16 number);

// The text of a number of the second catalogue (0 to 745) in the current language.
QString GetCatalogText2(quint16 number);

}  // namespace quorvel
