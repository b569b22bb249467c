#pragma once

namespace quorvel {

// The icon size in pixels for a toolbar: an asked size of 0 means the setting [Misc] toolbarsIconSize;
// size 1 stands for 16 pixels, any other for 24; menu bars always take 16.
int ToolbarIconPixels(int askedSize, int settingIconSize, bool isMenuBar);

// Whether a toolbar flows its items onto more rows instead of offering the rest behind a button:
// when [Misc] toolbarsWrap is on or the toolbar's tag is non-zero.
bool ToolbarWraps(bool wrapSetting, int tag);

}  // namespace quorvel
