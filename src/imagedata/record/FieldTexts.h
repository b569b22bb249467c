#pragma once

#include <utility>
#include <vector>

namespace quorvel {

// Texts that a record keeps for a few of its fields (the raw bytes of EXIF and IPTC texts, the
// texts a field last gave the keywords), by field ordinal. A field without one reads as empty: a
// table over every field would cost each record of a large folder kilobytes for nothing.
template <typename Text>
class TFieldTexts {
 public:
  // The field's text; empty when it has none.
  const Text &At(int ordinal) const {
    static const Text empty;
    for (const auto &entry : FEntries)
      if (entry.first == ordinal) return entry.second;
    return empty;
  }
  // The field's text for writing, made when missing.
  Text &operator[](int ordinal) {
    for (auto &entry : FEntries)
      if (entry.first == ordinal) return entry.second;
    return FEntries.emplace_back(ordinal, Text()).second;
  }
  void clear() { FEntries.clear(); }

 private:
  std::vector<std::pair<int, Text>> FEntries;
};

}  // namespace quorvel
