#pragma once

#include <QString>

#include <span>

namespace quorvel {

// One row of the program's country list.
struct TCountryRow {
  int TextId;            // catalogue number of the country's name
  const char *Alpha2;    // ISO 3166 alpha-2; empty for the IPTC extension rows
  const char *Alpha3;    // ISO 3166 alpha-3 or IPTC extension code
  const char *Language;  // upper-case ISO 639-1 code of the main language
};

// The 256 rows in the list's order.
std::span<const TCountryRow> CountryRows();

// The English name of a row, the key its translation is looked up by.
QString CountryEnglishName(int textId);

// Alpha-3 of the first row whose alpha-2 equals the code ignoring case; empty when none.
QString CountryAlpha2ToAlpha3(const QString &alpha2);

}  // namespace quorvel
