#pragma once

#include <QString>

#include "common/files/ShownFileName.h"

namespace quorvel {

// Why an entry whose name is no UTF-8 is shown but cannot be used.
QString NameNotTextHint(bool folder);

}  // namespace quorvel
