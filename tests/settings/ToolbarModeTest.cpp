/*
 * Pins two toolbar rules: the icon size in pixels, and wrapping, which either the switch or a tag
 * of 1 turns on.
 */
#include "settings/ToolbarMode.h"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

TEST(ToolbarMode, IconPixelsBySizeAndKind) {
  // Asked 0 leaves the size to Setting; the menu bar rows give 16 even where 24 is asked.
  const struct {
    int Asked, Setting;
    bool MenuBar;
    int Pixels;
  } cases[] = {{0, 1, false, 16}, {0, 2, false, 24}, {0, 7, false, 24}, {0, 2, true, 16},
               {1, 2, false, 16}, {2, 1, false, 24}, {2, 2, true, 16}};
  for (const auto &c : cases) {
    EXPECT_EQ(ToolbarIconPixels(c.Asked, c.Setting, c.MenuBar), c.Pixels)
        << c.Asked << " " << c.Setting << " " << c.MenuBar;
  }
}

TEST(ToolbarMode, WrapsWhenSwitchedOnOrTagged) {
  EXPECT_FALSE(ToolbarWraps(false, 0));
  EXPECT_TRUE(ToolbarWraps(true, 0));
  EXPECT_TRUE(ToolbarWraps(false, 1));
}

}  // namespace
}  // namespace quorvel
