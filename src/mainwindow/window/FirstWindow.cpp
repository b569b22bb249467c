#include "mainwindow/window/FirstWindow.h"

namespace quorvel {

namespace {

// Nine tenths leave the desktop visible around the window, so it does not look maximised.
constexpr int kShareTenths = 9;

}  // namespace

QRect FirstWindowGeometry(const QRect &available) {
  if (available.isEmpty()) return {};
  QRect window(0, 0, available.width() * kShareTenths / 10, available.height() * kShareTenths / 10);
  window.moveCenter(available.center());
  return window;
}

}  // namespace quorvel
