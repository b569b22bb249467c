#include "mainwindow/context/RecordsChange.h"

#include <algorithm>

namespace quorvel {

bool TRecordsChange::Concerns(const TImageData *record) const {
  if (Records.empty()) return true;
  return std::any_of(Records.begin(), Records.end(), [record](const TImageDataPtr &changed) { return changed.get() == record; });
}

void TRecordsListeners::Notify(const TRecordsChange &change) const {
  // A listener may add another (a panel built on the first notice): that one waits for the next change.
  const size_t count = FListeners.size();
  for (size_t i = 0; i < count; ++i) FListeners[i](change);
}

}  // namespace quorvel
