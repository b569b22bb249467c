#pragma once

#include <QString>
#include <functional>

namespace quorvel {

// What a number without a text yields; it is never translated.
inline constexpr const char *kCatalogTextNotDefined = "***STRING NOT DEFINED***";

// The text of a number of the first catalogue (0 to 1248) in the current language.
QString GetCatalogText(quint16 number);

// The text of a number of the second catalogue (0 to 745) in the current language.
QString GetCatalogText2(quint16 number);

// The caption followed by the catalogue's colon (text 916), which a language may write otherwise; Tr
// translates an English literal first.
QString WithCatalogColon(const QString &caption);
QString TrWithCatalogColon(const char *english);

// The texts through a translator of another language (TextTranslatorFor), leaving the current one.
using TTextTranslator = std::function<QString(const QString &english)>;
QString GetCatalogTextWith(quint16 number, const TTextTranslator &translate);
QString GetCatalogText2With(quint16 number, const TTextTranslator &translate);

}  // namespace quorvel
