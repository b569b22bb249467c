/*
 * Compares two output lines for sorting; lines with equal group and Order compare false both ways.
 */
#include "exiftool/ExifToolItem.h"

namespace quorvel {

bool CompareExifToolItems(const TExifToolItem &a, const TExifToolItem &b) {
  if (a.Group == b.Group) return a.Order < b.Order;
  if ((a.Order == -1) != (b.Order == -1)) return a.Order == -1;
  return a.Group < b.Group;
}

}  // namespace quorvel
