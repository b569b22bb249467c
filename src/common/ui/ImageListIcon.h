#pragma once

#include <QIcon>
#include <QPixmap>

#include <functional>

namespace quorvel {

// An icon that asks for its picture each time it is drawn, so that it follows the image list the
// theme chooses; image gives the picture of an index in the list in use.
QIcon ImageListIcon(std::function<QPixmap(int index)> image, int index);

}  // namespace quorvel
