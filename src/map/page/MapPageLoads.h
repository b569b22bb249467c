#pragma once

#include <QSet>
#include <QUrl>

namespace quorvel {

// The loads of the map's browser, told apart by address: which end is that of the document the view
// asked for last. A load the view replaced by asking for another address may still report its start
// and end late, on a busy machine even after the new load began; those reports are not the new
// document's.
class TMapPageLoads {
 public:
  // The view asks for the address: every load begun and not ended is replaced, and so is the one
  // asked for before if it has not ended, even when its start has not been reported yet.
  void Request(const QUrl &url);
  void Started(const QUrl &url);
  // False when the load was replaced; else its end counts, also for a document the view did not ask
  // for, which the map then finds is not its page.
  bool Ended(const QUrl &url);

 private:
  QSet<QUrl> FStarted;
  // A replaced load is forgotten when its end comes or its address is asked for again.
  QSet<QUrl> FReplaced;
  QUrl FRequested;
  bool FRequestPending = false;
};

}  // namespace quorvel
