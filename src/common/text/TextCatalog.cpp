/*
 * Turns catalogue numbers into texts by binary search in sorted tables of English strings, then
 * passes the hit through a translator. The functions without a translator parameter use the
 * current language, the others the one given. A number above its catalogue's top or in a gap of
 * the table yields the untranslated marker.
 */
#include "common/text/TextCatalog.h"

#include <algorithm>

#include "common/base/SafeFormat.h"
#include "common/text/TextCatalogData.h"
#include "common/text/Translation.h"

namespace quorvel {

namespace {

constexpr quint16 kFirstCatalogueTop = 1248;
constexpr quint16 kSecondCatalogueTop = 745;

// The entries must ascend by number. lower_bound stops at the first entry not below the number, so
// the equality test tells a hit from a gap, which gives nullptr.
const char *Find(std::span<const CatalogueEntry> entries, quint16 number) {
  const auto it = std::lower_bound(entries.begin(), entries.end(), number,
                                   [](const CatalogueEntry &e, quint16 n) { return e.number < n; });
  return it != entries.end() && it->number == number ? it->english : nullptr;
}

QString LookUp(std::span<const CatalogueEntry> entries, quint16 top, quint16 number,
               const TTextTranslator &translate = TranslateText) {
  const char *english = number <= top ? Find(entries, number) : nullptr;
  return english ? translate(QString::fromUtf8(english)) : QString::fromLatin1(kCatalogTextNotDefined);
}

// "Sexagesimal (with seconds)": the pattern stays as it is, its parts are translated.
QString SexagesimalVariant(const char *detail) {
  // Text 169 arrives already translated, so only the detail still needs it.
  return SafeWideFormat(QStringLiteral("%s (%s)"), {GetCatalogText(169), TranslateText(QString::fromLatin1(detail))});
}

}  // namespace

QString GetCatalogText(quint16 number) {
  // The country table is asked first, so a number found there never reaches LookUp or its upper
  // limit.
  if (const char *country = Find(CountryNameEntries(), number)) return TranslateText(QString::fromUtf8(country));
  return LookUp(FirstCatalogueEntries(), kFirstCatalogueTop, number);
}

QString WithCatalogColon(const QString &caption) { return caption + GetCatalogText(916); }

QString TrWithCatalogColon(const char *english) { return WithCatalogColon(Tr(english)); }

QString GetCatalogText2(quint16 number) {
  if (number == 677) return SexagesimalVariant("with seconds");
  if (number == 678) return SexagesimalVariant("without seconds");
  return LookUp(SecondCatalogueEntries(), kSecondCatalogueTop, number);
}

QString GetCatalogTextWith(quint16 number, const TTextTranslator &translate) {
  // Same order as in GetCatalogText, so both agree on which table answers a number.
  if (const char *country = Find(CountryNameEntries(), number)) return translate(QString::fromUtf8(country));
  return LookUp(FirstCatalogueEntries(), kFirstCatalogueTop, number, translate);
}

QString GetCatalogText2With(quint16 number, const TTextTranslator &translate) {
  return LookUp(SecondCatalogueEntries(), kSecondCatalogueTop, number, translate);
}

}  // namespace quorvel
