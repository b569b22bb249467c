/*
 * Two stateless rules that turn toolbar settings into an icon size and a wrapping choice.
 */
#include "settings/ToolbarMode.h"

namespace quorvel {

int ToolbarIconPixels(int askedSize, int settingIconSize, bool isMenuBar) {
  // Asked size 0 with setting 1 gives 16 pixels.
  const int size = askedSize == 0 ? settingIconSize : askedSize;
  return isMenuBar || size == 1 ? 16 : 24;
}

bool ToolbarWraps(bool wrapSetting, int tag) { return wrapSetting || tag != 0; }

}  // namespace quorvel
