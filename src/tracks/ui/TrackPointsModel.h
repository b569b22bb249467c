#pragma once

#include "tracks/panel/TrackPointTexts.h"

#include <QAbstractListModel>

namespace quorvel {

class TGpsTrack;

// The points of one track as a flat list, without an object per row: a million points cost nothing
// until they are drawn.
class TTrackPointsModel : public QAbstractListModel {
  Q_OBJECT

 public:
  explicit TTrackPointsModel(QObject *parent = nullptr) : QAbstractListModel(parent) {}

  // Nothing for a waypoint list or a track whose points are not read.
  void SetTrack(TGpsTrack *track);
  TGpsTrack *Track() const { return FTrack; }
  // After the track's points changed (deleted, undone, split).
  void Refresh();

  TTrackPointFormat Format;

  int rowCount(const QModelIndex &parent = QModelIndex()) const override;
  QVariant data(const QModelIndex &index, int role) const override;

 private:
  TGpsTrack *FTrack = nullptr;
};

}  // namespace quorvel
