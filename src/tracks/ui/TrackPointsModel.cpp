/*
 * Feeds the point list of one track: SetTrack picks the track, and rowCount and data read its
 * points on demand through a borrowed pointer, so changed points need a Refresh and a track about
 * to go needs SetTrack(nullptr).
 */
#include "tracks/ui/TrackPointsModel.h"

#include "common/text/TextTools.h"
#include "tracks/GPSTrack.h"

namespace quorvel {

void TTrackPointsModel::SetTrack(TGpsTrack *track) {
  beginResetModel();
  // A track refused here becomes null, which rowCount answers with 0 rows.
  FTrack = track && !track->IsWaypointList && track->PointsLoaded ? track : nullptr;
  endResetModel();
}

void TTrackPointsModel::Refresh() {
  beginResetModel();
  endResetModel();
}

int TTrackPointsModel::rowCount(const QModelIndex &parent) const {
  return parent.isValid() || !FTrack ? 0 : FTrack->GetCount();
}

QVariant TTrackPointsModel::data(const QModelIndex &index, int role) const {
  if (!FTrack || !index.isValid() || index.row() >= FTrack->GetCount()) return {};
  const TGpsTrackItem &point = *FTrack->GetPoint(index.row());
  switch (role) {
    case Qt::DisplayRole:
      // Rows count from 0, the shown numbers from 1.
      return TrackPointText(point, index.row() + 1, FTrack->GetCount(), Format);
    case Qt::ToolTipRole:
      return PlainToolTip(TrackPointHint(point, Format));
    default:
      return {};
  }
}

}  // namespace quorvel
