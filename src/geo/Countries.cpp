/*
 * Copies the country table into memory, translating the English names on the way, and answers
 * lookups by a linear search in table order. One template searches codes and names alike; a
 * pointer to member picks the field. No method changes the list after construction, so an index
 * found once stays good.
 */
#include "geo/Countries.h"

#include "common/text/Translation.h"
#include "geo/CountryTable.h"

namespace quorvel {

TCountries::TCountries(const QString &language) {
  const auto translate = TextTranslatorFor(language);
  const auto rows = CountryRows();
  FItems.reserve(rows.size());
  for (const TCountryRow &row : rows) {
    FItems.push_back({QLatin1String(row.Alpha2), QLatin1String(row.Alpha3), QLatin1String(row.Language),
                      translate(CountryEnglishName(row.TextId))});
  }
}

const TCountry *TCountries::GetItem(int index) const {
  // Points into the list itself, so the result must not be used after this object is gone.
  return index >= 0 && index < Count() ? &FItems[static_cast<size_t>(index)] : nullptr;
}

namespace {

template <typename Field>
int IndexOf(const std::vector<TCountry> &items, const QString &text, Field field) {
  for (size_t i = 0; i < items.size(); ++i) {
    if (text.compare(items[i].*field, Qt::CaseInsensitive) == 0) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace

int TCountries::IndexOfAlpha2(const QString &code) const { return IndexOf(FItems, code, &TCountry::Alpha2); }

int TCountries::IndexOfAlpha3(const QString &code) const { return IndexOf(FItems, code, &TCountry::Alpha3); }

int TCountries::IndexOfName(const QString &name) const { return IndexOf(FItems, name, &TCountry::Name); }

QString TCountries::Alpha2ToAlpha3(const QString &code) const {
  const int index = IndexOfAlpha2(code);
  // The test for -1 has to come first: cast to size_t, it would index far outside the list.
  return index < 0 ? QString() : FItems[static_cast<size_t>(index)].Alpha3;
}

}  // namespace quorvel
