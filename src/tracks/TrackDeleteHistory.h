#pragma once

#include <QList>
#include <memory>
#include <vector>

namespace quorvel {

class TGeoTrackItem;

// One deletion: the points removed together, in the order given, with the index each had before.
struct TGpsTrackDeleteHistoryStep {
  QList<TGeoTrackItem *> Points;
  QList<int> FormerIndexes;
};

// The undo history of a track's deleted points. The points of the steps up to Position are out of their
// track and belong to the history; those of later steps are back in the track.
class TGpsTrackDeleteHistory {
 public:
  TGpsTrackDeleteHistory() = default;
  ~TGpsTrackDeleteHistory();
  TGpsTrackDeleteHistory(const TGpsTrackDeleteHistory &) = delete;
  TGpsTrackDeleteHistory &operator=(const TGpsTrackDeleteHistory &) = delete;

  // Drops the undone steps, then records a new one.
  void AddStep(const QList<TGeoTrackItem *> &points, const QList<int> &formerIndexes);
  // The step at Position, or nothing.
  const TGpsTrackDeleteHistoryStep *Current() const;
  bool CanUndo() const { return Position >= 0; }
  bool CanRedo() const { return Position < static_cast<int>(Steps.size()) - 1; }
  // Frees the points the history owns and forgets every step.
  void Clear();

  std::vector<std::unique_ptr<TGpsTrackDeleteHistoryStep>> Steps;
  int32_t Position = -1;
};

}  // namespace quorvel
