#pragma once

#include "mapobjects/ZipArchive.h"

class QWidget;

namespace quorvel {

// The progress of an archive unpacked on the window's thread: once it takes longer than the delay, a
// dialog counts the entries, with a Cancel button that Esc presses too. The dialog blocks the program's
// windows and lets their events run meanwhile. A new function for each archive; the dialog goes with it.
TUnpackProgress UnpackProgressDialog(QWidget *owner, int delayMs = 300);

}  // namespace quorvel
