#pragma once

#include <QString>

#include <cstdint>
#include <span>

namespace quorvel {

// A named colour as CSS gives it, the value written 0xRRGGBB.
struct RColor {
  const char *Name;
  std::uint32_t Value;
};

// The CSS colour names in alphabetical order, one spelling of each grey, "mediumpurple" listed twice.
std::span<const RColor> HtmlColorTable();

// A colour value (red in the lowest byte, then green, then blue) as a CSS name where one matches,
// else "#RRGGBB".
QString ColorToHtml(std::uint32_t color);

// "#RRGGBB", "RRGGBB" (anything after the six digits ignored) or a colour name in any case; 0 for
// anything else.
std::uint32_t HtmlToColor(const QString &text);

}  // namespace quorvel
