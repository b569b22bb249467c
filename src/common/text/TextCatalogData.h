#pragma once

#include <QtGlobal>
#include <span>

namespace quorvel {

// One English text of a catalogue (UTF-8, CR LF line breaks) and its number.
struct CatalogueEntry {
  quint16 number;
  const char *english;
};

template <std::size_t N>
constexpr bool IsStrictlyAscending(const CatalogueEntry (&entries)[N]) {
  for (std::size_t i = 1; i < N; ++i)
    if (entries[i - 1].number >= entries[i].number) return false;
  return true;
}

// The texts of GetCatalogText and GetCatalogText2, ascending by number.
std::span<const CatalogueEntry> FirstCatalogueEntries();
std::span<const CatalogueEntry> SecondCatalogueEntries();
// The ISO 3166 country names, numbered as the country table's rows; part of the first catalogue.
std::span<const CatalogueEntry> CountryNameEntries();

}  // namespace quorvel
