/*
 * Counts '<' and '=' in the raw bytes, end tags included, stopping once past the limit.
 */
#include "common/storage/XmlMarkupLimit.h"

namespace quorvel {

bool IsXmlMarkupWithinLimit(const QByteArray &text, qsizetype limit) {
  qsizetype count = 0;
  for (const char c : text) {
    if ((c == '<' || c == '=') && ++count > limit) return false;
  }
  return true;
}

}  // namespace quorvel
