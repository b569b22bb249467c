#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

namespace quorvel {

// What the reads of listed photos left out of their files (a sidecar not read, lists cut), for the user.
// Each photo's sentences are told once a run: a photo read again after a save or a refresh leaves out
// the same again.
class TReadLeftOut {
 public:
  // Notes what a read of the photo left out; false when nothing of it is new.
  bool Add(const QString &photo, const QStringList &leftOut);
  bool IsEmpty() const { return FPending.empty(); }
  // The notice of what was noted since the last Take, and its details: each photo, what was left out of
  // it beneath. Take forgets them.
  QString Text() const;
  QString Details() const;
  void Take() { FPending.clear(); }

 private:
  QSet<QString> FTold;  // "photo\nsentence"
  std::vector<std::pair<QString, QStringList>> FPending;
};

}  // namespace quorvel
