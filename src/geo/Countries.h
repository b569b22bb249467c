#pragma once

#include <QString>

#include <memory>
#include <vector>

namespace quorvel {

// A country (or an IPTC place that is no country) with its codes and its name in one language.
struct TCountry {
  QString Alpha2;    // ISO 3166 alpha-2; empty for the IPTC extension rows
  QString Alpha3;    // ISO 3166 alpha-3 or the IPTC extension code
  QString Language;  // upper-case ISO 639-1 code of the main language, "EN" when none is named
  QString Name;
};

// The program's country list: 256 rows ordered by alpha-2 code, names in one language.
class TCountries {
 public:
  // The names in the given language (a code such as "de"); empty: the current interface language.
  // The interface language itself is left alone.
  explicit TCountries(const QString &language = {});

  int Count() const { return static_cast<int>(FItems.size()); }
  // Null outside 0 .. Count() - 1.
  const TCountry *GetItem(int index) const;
  // Index of the first row that matches ignoring case; -1 when none.
  int IndexOfAlpha2(const QString &code) const;
  int IndexOfAlpha3(const QString &code) const;
  int IndexOfName(const QString &name) const;
  // Alpha-3 of the first row whose alpha-2 matches; empty when none.
  QString Alpha2ToAlpha3(const QString &code) const;

 private:
  std::vector<TCountry> FItems;
};

}  // namespace quorvel
