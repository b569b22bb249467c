#pragma once

#include "tracks/panel/TrackNodeTexts.h"

#include <QAbstractItemModel>
#include <QPixmap>
#include <functional>
#include <memory>
#include <vector>

namespace quorvel {

class TGpsTrack;
class TGpsTrackItem;
class TGpsTracks;
class TTrackImages;

// One node of the tracks tree: a file holding two or more tracks, a track, a file's waypoint list, or
// one of its waypoints.
struct TTrackNode {
  TTrackNodeKind Kind = TTrackNodeKind::Track;
  QString FileName;
  TGpsTrack *Track = nullptr;
  TGpsTrackItem *Waypoint = nullptr;
  TTrackNode *Parent = nullptr;
  std::vector<std::unique_ptr<TTrackNode>> Children;

  int Row() const;
};

// The tracks tree over the collection: files, tracks, waypoint lists (tri-state) and waypoints with
// check boxes that show and hide them. A track gets a file node above it only while its file holds two
// or more tracks.
class TTracksTreeModel : public QAbstractItemModel {
  Q_OBJECT

 public:
  TTracksTreeModel(TGpsTracks &tracks, QObject *parent = nullptr);
  ~TTracksTreeModel() override;

  // Upkeep as the collection reports: a new track (with its waypoints), a removed one, a changed one.
  // A track that has a node already keeps it.
  QModelIndex AddTrackNode(TGpsTrack *track);
  // The node that takes a dissolved file node's place (a file node stands only over two or more
  // tracks), or the only node left at the top; else none.
  QModelIndex RemoveTrackNode(TGpsTrack *track);
  QModelIndex RemoveWaypointNode(const TGpsTrackItem *waypoint);
  void TrackChanged(TGpsTrack *track);
  // A node's check state changed: it, its subtree and its ancestors are painted anew.
  void CheckStatesChanged(const QModelIndex &index);
  void Clear();
  void Sort(bool byDate);

  QModelIndex FindTrackNode(const TGpsTrack *track) const;
  QModelIndex FindTrackGroupNode(const QString &fileName) const;
  QModelIndex FindWaypointNode(const TGpsTrackItem *waypoint) const;
  TTrackNode *NodeOf(const QModelIndex &index) const;
  // True when some top-level node has no children.
  bool HasTopLevelLeaf() const;

  int LengthUnit = 0;
  // The swatches of ordinary tracks, in their own colour or else the default of their kind.
  TTrackImages *Images = nullptr;
  quint32 DefaultColor = 255;
  quint32 DirectoryDefaultColor = 0xFF0000;
  // A track whose points were not read was checked, shown and so read; the window focuses its file.
  std::function<void(TGpsTrack *)> OnTrackLoadedByCheck;
  // Runs the read a check starts; the window runs it under its progress, where Esc ends it.
  std::function<void(const std::function<void()> &read)> ReadWithProgress;
  // An image of the program's shared 16x16 list: waypoints and, while some track stands alone at the
  // top, the file nodes show one. Set by the window; none without it.
  std::function<QPixmap(int index)> SharedImage;

  QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
  QModelIndex parent(const QModelIndex &child) const override;
  int rowCount(const QModelIndex &parent = QModelIndex()) const override;
  int columnCount(const QModelIndex &parent = QModelIndex()) const override;
  QVariant data(const QModelIndex &index, int role) const override;
  bool setData(const QModelIndex &index, const QVariant &value, int role) override;
  Qt::ItemFlags flags(const QModelIndex &index) const override;

 private:
  // The file nodes' icon follows whether some top-level node is a leaf.
  void UpdateTopLevelTracksFlag();
  QModelIndex IndexOf(const TTrackNode *node) const;
  TTrackNode *Find(const std::function<bool(const TTrackNode &)> &match) const;
  QModelIndex RemoveNode(TTrackNode *node);
  void SubtreeChanged(const TTrackNode &node);
  std::unique_ptr<TTrackNode> MakeTrackNode(TGpsTrack *track, TTrackNode *parent) const;
  std::unique_ptr<TTrackNode> TakeNode(TTrackNode *node);
  void InsertNode(TTrackNode *parent, std::unique_ptr<TTrackNode> node);
  Qt::CheckState CheckOf(const TTrackNode &node) const;
  TTrackNodeSortKey SortKey(const TTrackNode &node) const;
  void SortChildren(TTrackNode &node, bool byDate);
  void NodeChanged(const TTrackNode *node);

  TGpsTracks &FTracks;
  bool FTopLevelLeaf = false;
  TTrackNode FRoot;
};

}  // namespace quorvel
