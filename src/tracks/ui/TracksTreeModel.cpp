/*
 * Serves the track collection to Qt's views as a tree of nodes, where each valid index carries a
 * pointer to its node and the hidden FRoot stands for the invalid index. A parent owns its child
 * nodes, but nodes only borrow their tracks and waypoints, which must outlive them. Rows come and
 * go mostly through InsertNode and TakeNode, which send the row signals views depend on. Check
 * states are not stored: CheckOf works them out from the tracks and waypoints when asked, so a
 * change of visibility must be followed by CheckStatesChanged to repaint the nodes above and
 * below.
 */
#include "tracks/ui/TracksTreeModel.h"

#include "common/ui/ControlTools.h"
#include "tracks/GPSTrack.h"
#include "tracks/collection/GpsTracks.h"
#include "tracks/ui/TrackImages.h"

#include <QApplication>
#include <QPalette>
#include <algorithm>

namespace quorvel {

namespace {

// File names that differ only in case count as one file, so their tracks share a file node.
bool SameFile(const QString &a, const QString &b) { return QString::compare(a, b, Qt::CaseInsensitive) == 0; }

// The shared list's pictures of a waypoint and of a file of several tracks.
constexpr int kWaypointImage = 135;
constexpr int kTrackFileImage = 33;

}  // namespace

// Searches the siblings, as nodes do not store their position. The root gives 0, and so does a
// node that its parent no longer holds.
int TTrackNode::Row() const {
  if (!Parent) return 0;
  for (size_t i = 0; i < Parent->Children.size(); ++i)
    if (Parent->Children[i].get() == this) return static_cast<int>(i);
  return 0;
}

TTracksTreeModel::TTracksTreeModel(TGpsTracks &tracks, QObject *parent) : QAbstractItemModel(parent), FTracks(tracks) {
  // The default kind is Track, whose branch in CheckOf reads the Track pointer, and the root has
  // none.
  FRoot.Kind = TTrackNodeKind::File;
  // These two signals have the same signature, so one list can hold them; the others differ and
  // are connected one by one.
  for (const auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
    connect(this, signal, this, [this] { UpdateTopLevelTracksFlag(); });
  connect(this, &QAbstractItemModel::rowsMoved, this, [this] { UpdateTopLevelTracksFlag(); });
  connect(this, &QAbstractItemModel::layoutChanged, this, [this] { UpdateTopLevelTracksFlag(); });
  connect(this, &QAbstractItemModel::modelReset, this, [this] { UpdateTopLevelTracksFlag(); });
}

TTracksTreeModel::~TTracksTreeModel() = default;

// An invalid index gives the root and not null. Callers that pass in the result of a search
// therefore compare with &FRoot to learn that nothing was found.
TTrackNode *TTracksTreeModel::NodeOf(const QModelIndex &index) const {
  return index.isValid() ? static_cast<TTrackNode *>(index.internalPointer()) : const_cast<TTrackNode *>(&FRoot);
}

QModelIndex TTracksTreeModel::IndexOf(const TTrackNode *node) const {
  if (!node || node == &FRoot) return QModelIndex();
  return createIndex(node->Row(), 0, const_cast<TTrackNode *>(node));
}

QModelIndex TTracksTreeModel::index(int row, int column, const QModelIndex &parent) const {
  const TTrackNode *node = NodeOf(parent);
  if (column != 0 || row < 0 || row >= static_cast<int>(node->Children.size())) return QModelIndex();
  return createIndex(row, 0, node->Children[static_cast<size_t>(row)].get());
}

QModelIndex TTracksTreeModel::parent(const QModelIndex &child) const {
  if (!child.isValid()) return QModelIndex();
  // A top-level node's parent is FRoot, for which IndexOf gives the invalid index that Qt expects
  // there.
  return IndexOf(NodeOf(child)->Parent);
}

int TTracksTreeModel::rowCount(const QModelIndex &parent) const {
  if (parent.column() > 0) return 0;
  return static_cast<int>(NodeOf(parent)->Children.size());
}

int TTracksTreeModel::columnCount(const QModelIndex &) const { return 1; }

Qt::CheckState TTracksTreeModel::CheckOf(const TTrackNode &node) const {
  switch (node.Kind) {
    case TTrackNodeKind::Waypoint:
      return node.Waypoint->Visible ? Qt::Checked : Qt::Unchecked;
    case TTrackNodeKind::Track:
      return node.Track->Shown ? Qt::Checked : Qt::Unchecked;
    case TTrackNodeKind::WaypointList: {
      bool any = false, all = true;
      for (const auto &child : node.Children) {
        const bool visible = child->Waypoint->Visible != 0;
        any = any || visible;
        all = all && visible;
      }
      // Without waypoints the loop leaves all true, which would read as checked, so the track's
      // own Shown decides instead.
      if (node.Children.empty()) return node.Track->Shown ? Qt::Checked : Qt::Unchecked;
      return all ? Qt::Checked : (any ? Qt::PartiallyChecked : Qt::Unchecked);
    }
    case TTrackNodeKind::File: {
      // Derived from the leaves below: a waypoint list with waypoints counts by its waypoints.
      int leaves = 0, checked = 0;
      // Walks down to the leaves with a stack of its own. A shown track beside a list of three
      // waypoints with one visible gives 4 leaves, 2 of them checked, so the file is partially
      // checked.
      std::vector<const TTrackNode *> stack{&node};
      while (!stack.empty()) {
        const TTrackNode *next = stack.back();
        stack.pop_back();
        if (next->Children.empty()) {
          // A file node without children is no leaf to count, as it has nothing that could be
          // shown.
          if (next->Kind == TTrackNodeKind::File) continue;
          ++leaves;
          checked += CheckOf(*next) == Qt::Checked ? 1 : 0;
        }
        for (const auto &child : next->Children) stack.push_back(child.get());
      }
      // Tested before the comparison with leaves, since a file without leaves would otherwise
      // match 0 with 0 and come out checked.
      if (checked == 0) return Qt::Unchecked;
      return checked == leaves ? Qt::Checked : Qt::PartiallyChecked;
    }
  }
  return Qt::Unchecked;
}

QVariant TTracksTreeModel::data(const QModelIndex &index, int role) const {
  if (!index.isValid()) return {};
  const TTrackNode &node = *NodeOf(index);
  switch (role) {
    case Qt::DisplayRole:
      switch (node.Kind) {
        case TTrackNodeKind::File:
          return FileNodeText(FTracks, node.FileName, LengthUnit);
        case TTrackNodeKind::Waypoint:
          return WaypointNodeText(*node.Waypoint);
        default:
          return TrackNodeText(*node.Track, node.Parent == &FRoot, LengthUnit);
      }
    case Qt::DecorationRole:
      switch (node.Kind) {
        case TTrackNodeKind::Track:
          if (!Images) return {};
          return Images->GetImage(Images->GetImageIndex(node.Track->GetMapColor(DefaultColor, DirectoryDefaultColor)));
        case TTrackNodeKind::Waypoint:
          return SharedImage ? QVariant(SharedImage(kWaypointImage)) : QVariant();
        case TTrackNodeKind::File:
          return SharedImage && FTopLevelLeaf ? QVariant(SharedImage(kTrackFileImage)) : QVariant();
        default:
          return {};
      }
    case Qt::CheckStateRole:
      return CheckOf(node);
    case Qt::ForegroundRole:
      if (!node.Track) return {};
      // Unread comes before failed: a track without loaded points is grey even if LastError is
      // set. File and waypoint nodes carry no Track and keep the default colour.
      if (!node.Track->PointsLoaded) return QApplication::palette().color(QPalette::Disabled, QPalette::Text);
      if (!node.Track->LastError.isEmpty()) return ErrorTextColor();
      return {};
    default:
      return {};
  }
}

bool TTracksTreeModel::setData(const QModelIndex &index, const QVariant &value, int role) {
  if (!index.isValid() || role != Qt::CheckStateRole) return false;
  TTrackNode &node = *NodeOf(index);
  const auto state = static_cast<Qt::CheckState>(value.toInt());
  // A file's state is derived from its leaves, so it cannot be set, and partially checked is only
  // ever a result, not a request.
  if (node.Kind == TTrackNodeKind::File || state == Qt::PartiallyChecked) return false;
  const bool checked = state == Qt::Checked;
  if (node.Kind == TTrackNodeKind::Waypoint) {
    node.Waypoint->SetVisible(checked);
    CheckStatesChanged(IndexOf(&node));
    return true;
  }
  if (!node.Track->PointsLoaded) {
    // Checking a track that is not read yet shows it, which reads it.
    const auto show = [&node] { node.Track->SetShown(true); };
    if (ReadWithProgress) ReadWithProgress(show);
    else show();
    // This follows the read directly, so ReadWithProgress has to finish running the function
    // before it returns.
    CheckStatesChanged(IndexOf(&node));
    if (OnTrackLoadedByCheck) OnTrackLoadedByCheck(node.Track);
    return true;
  }
  if (node.Kind == TTrackNodeKind::WaypointList) {
    for (const auto &child : node.Children) child->Waypoint->SetVisible(checked);
    if (!node.Children.empty())
      Q_EMIT dataChanged(IndexOf(node.Children.front().get()), IndexOf(node.Children.back().get()));
  }
  // A waypoint list sets its track's Shown along with its waypoints; CheckOf falls back on that
  // value when the list has no waypoints.
  node.Track->SetShown(checked);
  CheckStatesChanged(IndexOf(&node));
  return true;
}

Qt::ItemFlags TTracksTreeModel::flags(const QModelIndex &index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  if (NodeOf(index)->Kind != TTrackNodeKind::File) flags |= Qt::ItemIsUserCheckable;
  return flags;
}

TTrackNode *TTracksTreeModel::Find(const std::function<bool(const TTrackNode &)> &match) const {
  std::vector<const TTrackNode *> stack{&FRoot};
  while (!stack.empty()) {
    const TTrackNode *node = stack.back();
    stack.pop_back();
    if (node != &FRoot && match(*node)) return const_cast<TTrackNode *>(node);
    // Children are pushed last to first, so the first one is taken off next and the search runs in
    // the order the tree shows. Of several matches, the topmost wins.
    for (auto child = node->Children.rbegin(); child != node->Children.rend(); ++child) stack.push_back(child->get());
  }
  return nullptr;
}

QModelIndex TTracksTreeModel::FindTrackNode(const TGpsTrack *track) const {
  return IndexOf(Find([&](const TTrackNode &node) { return node.Track == track && node.Kind != TTrackNodeKind::File; }));
}

QModelIndex TTracksTreeModel::FindTrackGroupNode(const QString &fileName) const {
  // File nodes are only ever inserted under the root, so the top level is all there is to search.
  for (const auto &child : FRoot.Children)
    if (child->Kind == TTrackNodeKind::File && SameFile(child->FileName, fileName)) return IndexOf(child.get());
  return QModelIndex();
}

QModelIndex TTracksTreeModel::FindWaypointNode(const TGpsTrackItem *waypoint) const {
  return IndexOf(Find([&](const TTrackNode &node) { return node.Waypoint == waypoint; }));
}

// Repaints the top-level icons only when the flag flips, because the file nodes' picture depends
// on it.
void TTracksTreeModel::UpdateTopLevelTracksFlag() {
  const bool leaf = HasTopLevelLeaf();
  if (leaf == FTopLevelLeaf) return;
  FTopLevelLeaf = leaf;
  if (!FRoot.Children.empty())
    Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, 0), {Qt::DecorationRole});
}

bool TTracksTreeModel::HasTopLevelLeaf() const {
  return std::any_of(FRoot.Children.begin(), FRoot.Children.end(), [](const auto &node) { return node->Children.empty(); });
}

// Builds the node outside the tree, so its waypoints are added without row signals. The child's
// Parent stays right when the result is moved, as only the owning pointer moves and not the node.
std::unique_ptr<TTrackNode> TTracksTreeModel::MakeTrackNode(TGpsTrack *track, TTrackNode *parent) const {
  auto node = std::make_unique<TTrackNode>();
  node->Kind = track->IsWaypointList ? TTrackNodeKind::WaypointList : TTrackNodeKind::Track;
  node->FileName = track->FileName;
  node->Track = track;
  node->Parent = parent;
  if (track->IsWaypointList)
    for (int i = 0; i < track->GetCount(); ++i) {
      auto child = std::make_unique<TTrackNode>();
      child->Kind = TTrackNodeKind::Waypoint;
      child->FileName = track->FileName;
      child->Waypoint = track->GetPoint(i);
      child->Parent = node.get();
      node->Children.push_back(std::move(child));
    }
  return node;
}

// Takes ownership and appends, whatever order the last Sort left. The parent must be in the tree
// already, since its index is announced before the row is added.
void TTracksTreeModel::InsertNode(TTrackNode *parent, std::unique_ptr<TTrackNode> node) {
  const int row = static_cast<int>(parent->Children.size());
  beginInsertRows(IndexOf(parent), row, row);
  node->Parent = parent;
  parent->Children.push_back(std::move(node));
  endInsertRows();
}

std::unique_ptr<TTrackNode> TTracksTreeModel::TakeNode(TTrackNode *node) {
  TTrackNode *parent = node->Parent;
  // The row is read before the pointer is moved out, as Row() could not find the node in an
  // emptied slot. A caller that drops the returned pointer destroys the node and all below it.
  const int row = node->Row();
  beginRemoveRows(IndexOf(parent), row, row);
  std::unique_ptr<TTrackNode> taken = std::move(parent->Children[static_cast<size_t>(row)]);
  parent->Children.erase(parent->Children.begin() + row);
  endRemoveRows();
  return taken;
}

// The track must be in the collection already, as it is counted there. A file's first track counts
// 1 and goes to the top; the second counts 2, which creates the file node and moves the first one
// under it; a third finds that node in place.
QModelIndex TTracksTreeModel::AddTrackNode(TGpsTrack *track) {
  TTrackNode *parent = &FRoot;
  int sameFile = 0;
  for (const auto &other : FTracks.Tracks) sameFile += SameFile(other->FileName, track->FileName) ? 1 : 0;
  if (sameFile >= 2) {
    parent = NodeOf(FindTrackGroupNode(track->FileName));
    if (parent == &FRoot) {
      auto group = std::make_unique<TTrackNode>();
      group->Kind = TTrackNodeKind::File;
      group->FileName = track->FileName;
      TTrackNode *raw = group.get();
      InsertNode(&FRoot, std::move(group));
      // The file's track that stood alone at the top moves under its new file node.
      for (const auto &child : FRoot.Children)
        if (child->Track && SameFile(child->FileName, track->FileName)) {
          InsertNode(raw, TakeNode(child.get()));
          // TakeNode has erased an element from the vector this loop walks, so the loop must not
          // go on.
          break;
        }
      parent = raw;
    }
  }
  const QModelIndex existing = FindTrackNode(track);
  if (existing.isValid()) return existing;
  std::unique_ptr<TTrackNode> node = MakeTrackNode(track, parent);
  TTrackNode *raw = node.get();
  InsertNode(parent, std::move(node));
  return IndexOf(raw);
}

QModelIndex TTracksTreeModel::RemoveNode(TTrackNode *node) {
  TTrackNode *parent = node->Parent;
  TakeNode(node);
  // The root is tested first because its kind is File too, and it must not be dissolved like a
  // file node.
  if (parent == &FRoot) return FRoot.Children.size() == 1 ? IndexOf(FRoot.Children.front().get()) : QModelIndex();
  if (parent->Kind != TTrackNodeKind::File) return QModelIndex();
  if (parent->Children.empty()) {
    TakeNode(parent);
    return QModelIndex();
  }
  if (parent->Children.size() != 1) return QModelIndex();
  // The last track of a file takes its file node's place at the top.
  const int row = parent->Row();
  std::unique_ptr<TTrackNode> last = TakeNode(parent->Children.front().get());
  TTrackNode *raw = last.get();
  beginInsertRows(QModelIndex(), row, row);
  last->Parent = &FRoot;
  FRoot.Children.insert(FRoot.Children.begin() + row, std::move(last));
  endInsertRows();
  TakeNode(parent);
  return IndexOf(raw);
}

QModelIndex TTracksTreeModel::RemoveTrackNode(TGpsTrack *track) {
  TTrackNode *node = NodeOf(FindTrackNode(track));
  if (node == &FRoot) return QModelIndex();
  return RemoveNode(node);
}

QModelIndex TTracksTreeModel::RemoveWaypointNode(const TGpsTrackItem *waypoint) {
  TTrackNode *node = NodeOf(FindWaypointNode(waypoint));
  if (node == &FRoot) return QModelIndex();
  TTrackNode *list = node->Parent;
  TakeNode(node);
  // A waypoint list without waypoints leaves the tree.
  if (list != &FRoot && list->Children.empty()) return RemoveNode(list);
  // The list's state depends on the waypoints left: once its only hidden one is gone, it turns
  // from partially checked to checked.
  NodeChanged(list);
  return QModelIndex();
}

void TTracksTreeModel::SubtreeChanged(const TTrackNode &node) {
  if (node.Children.empty()) return;
  // A dataChanged range must lie under one parent, so each group of siblings gets its own signal.
  Q_EMIT dataChanged(IndexOf(node.Children.front().get()), IndexOf(node.Children.back().get()));
  for (const auto &child : node.Children) SubtreeChanged(*child);
}

void TTracksTreeModel::CheckStatesChanged(const QModelIndex &index) {
  const TTrackNode *node = NodeOf(index);
  if (node == &FRoot) return;
  SubtreeChanged(*node);
  for (; node && node != &FRoot; node = node->Parent) NodeChanged(node);
}

void TTracksTreeModel::NodeChanged(const TTrackNode *node) {
  if (!node || node == &FRoot) return;
  const QModelIndex index = IndexOf(node);
  Q_EMIT dataChanged(index, index);
}

// The node itself is kept and only its children are replaced, so indexes to it stay valid. A plain
// track, or a list whose number of waypoints is unchanged, is just repainted.
void TTracksTreeModel::TrackChanged(TGpsTrack *track) {
  TTrackNode *node = NodeOf(FindTrackNode(track));
  if (node == &FRoot) return;
  const TTrackNodeKind kind = track->IsWaypointList ? TTrackNodeKind::WaypointList : TTrackNodeKind::Track;
  if (node->Kind != kind || (kind == TTrackNodeKind::WaypointList &&
                             node->Children.size() != static_cast<size_t>(track->GetCount()))) {
    // A file read at last may turn out to hold waypoints, and waypoints come and go: the children are
    // made anew.
    while (!node->Children.empty()) TakeNode(node->Children.back().get());
    node->Kind = kind;
    // This node only serves to make the children. They point to it as their parent until
    // InsertNode gives them the real one.
    std::unique_ptr<TTrackNode> fresh = MakeTrackNode(track, node->Parent);
    for (auto &child : fresh->Children) InsertNode(node, std::move(child));
  }
  CheckStatesChanged(IndexOf(node));
}

void TTracksTreeModel::Clear() {
  beginResetModel();
  FRoot.Children.clear();
  endResetModel();
}

TTrackNodeSortKey TTracksTreeModel::SortKey(const TTrackNode &node) const {
  switch (node.Kind) {
    case TTrackNodeKind::File:
      return FileNodeSortKey(FTracks, node.FileName);
    case TTrackNodeKind::Waypoint:
      return WaypointNodeSortKey(*node.Waypoint);
    default:
      return TrackNodeSortKey(*node.Track);
  }
}

// Each key is worked out once, before sorting, and not at every comparison. The sort is stable, so
// nodes that compare equal keep their order.
void TTracksTreeModel::SortChildren(TTrackNode &node, bool byDate) {
  std::vector<std::pair<TTrackNodeSortKey, std::unique_ptr<TTrackNode>>> keyed;
  for (auto &child : node.Children) keyed.emplace_back(SortKey(*child), std::move(child));
  std::stable_sort(keyed.begin(), keyed.end(),
                   [&](const auto &a, const auto &b) { return CompareTrackNodes(a.first, b.first, byDate) < 0; });
  for (size_t i = 0; i < keyed.size(); ++i) node.Children[i] = std::move(keyed[i].second);
  for (auto &child : node.Children)
    if (!child->Children.empty()) SortChildren(*child, byDate);
}

// Sorting moves the owning pointers and not the nodes, so a node pointer noted before still leads
// to the node's new row. The views' stored indexes are carried over this way, so selection and
// expanded nodes survive.
void TTracksTreeModel::Sort(bool byDate) {
  Q_EMIT layoutAboutToBeChanged();
  // Read only after the signal above, since selection models and proxies may create persistent
  // indexes in answer to it.
  const QModelIndexList before = persistentIndexList();
  std::vector<TTrackNode *> nodes;
  for (const QModelIndex &index : before) nodes.push_back(NodeOf(index));
  SortChildren(FRoot, byDate);
  QModelIndexList after;
  for (TTrackNode *node : nodes) after.append(IndexOf(node));
  changePersistentIndexList(before, after);
  Q_EMIT layoutChanged();
}

}  // namespace quorvel
