#pragma once

#include <QIcon>
#include <QPixmap>

#include <functional>

namespace quorvel {

// The picture of an image list's index for an icon drawn the given number of pixels wide: a toolbar
// of 24-pixel icons takes the 24-pixel list.
using TToolbarImage = std::function<QPixmap(int index, int pixels)>;

// An icon that asks for its picture each time it is drawn, so that it follows the image list the
// theme and the icon size choose.
QIcon ImageListIcon(TToolbarImage image, int index);

}  // namespace quorvel
