#include "map/page/MapPageLoads.h"

namespace quorvel {

void TMapPageLoads::Request(const QUrl &url) {
  FReplaced.unite(FStarted);
  FStarted.clear();
  if (FRequestPending) FReplaced.insert(FRequested);
  // Asked for again, the address is the new document's: its reports count from now on.
  FReplaced.remove(url);
  FRequested = url;
  FRequestPending = true;
}

void TMapPageLoads::Started(const QUrl &url) {
  if (!FReplaced.contains(url)) FStarted.insert(url);
}

bool TMapPageLoads::Ended(const QUrl &url) {
  FStarted.remove(url);
  if (FReplaced.remove(url)) return false;
  if (url == FRequested) FRequestPending = false;
  return true;
}

}  // namespace quorvel
