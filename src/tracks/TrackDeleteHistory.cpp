/*
 * Records deletions as steps and frees removed points once they can no longer be restored.
 */
#include "tracks/TrackDeleteHistory.h"

#include "tracks/GeoTrack.h"

namespace quorvel {

TGpsTrackDeleteHistory::~TGpsTrackDeleteHistory() { Clear(); }

// Undone steps are dropped without freeing their points, which are back in the track.
void TGpsTrackDeleteHistory::AddStep(const QList<TGeoTrackItem *> &points, const QList<int> &formerIndexes) {
  while (Position + 1 < static_cast<int>(Steps.size())) Steps.pop_back();
  auto step = std::make_unique<TGpsTrackDeleteHistoryStep>();
  step->Points = points;
  step->FormerIndexes = formerIndexes;
  Steps.push_back(std::move(step));
  Position = static_cast<int32_t>(Steps.size()) - 1;
}

const TGpsTrackDeleteHistoryStep *TGpsTrackDeleteHistory::Current() const {
  return Position >= 0 ? Steps[static_cast<size_t>(Position)].get() : nullptr;
}

void TGpsTrackDeleteHistory::Clear() {
  // Stops at Position: the track owns the points of later steps, and freeing them here would free
  // them twice.
  for (int i = 0; i <= Position && i < static_cast<int>(Steps.size()); ++i)
    qDeleteAll(Steps[static_cast<size_t>(i)]->Points);
  Steps.clear();
  Position = -1;
}

}  // namespace quorvel
