/*
 * Gives Qt views a folder tree that is read one level at a time. Each model index carries a raw
 * pointer to its node, and nodes are never removed while the model lives, so those pointers stay
 * good. A view fills a folder through canFetchMore and fetchMore; a lookup by path calls fetchMore
 * itself at each step down and inserts a folder the earlier reading did not have. Both ways keep
 * the children sorted and their row numbers current, which the index functions and the insertion
 * rely on.
 */
#include "mainwindow/filelist/FolderTreeModel.h"

#include "mainwindow/filelist/FolderScan.h"
#include "mainwindow/filelist/ShownNames.h"

#include <QDir>

#include <algorithm>

namespace quorvel {

// Children are held by pointer so that a node's address, which model indexes carry, survives when
// the vector grows or shifts.
struct TFolderTreeModel::TNode {
  QString Name;
  QString Path;
  TNode *Parent = nullptr;
  // The node's place in its parent's Children. IndexOfNode builds indexes from it without a
  // search, so every insertion must renumber the nodes it shifts.
  int Row = 0;
  bool Listed = false;
  // A name that is no UTF-8 (in its shown form): the folder is shown, never opened.
  bool NameIsText = true;
  std::vector<std::unique_ptr<TNode>> Children;
};

TFolderTreeModel::TFolderTreeModel(QObject *parent) : QAbstractItemModel(parent), FTop(std::make_unique<TNode>()) {
  // The top node stands for the invalid index and has no path to read; being listed, it is never
  // fetched.
  FTop->Listed = true;
  auto root = std::make_unique<TNode>();
  root->Name = QStringLiteral("/");
  root->Path = QStringLiteral("/");
  root->Parent = FTop.get();
  FTop->Children.push_back(std::move(root));
}

TFolderTreeModel::~TFolderTreeModel() = default;

TFolderTreeModel::TNode *TFolderTreeModel::NodeOf(const QModelIndex &index) const {
  return index.isValid() ? static_cast<TNode *>(index.internalPointer()) : FTop.get();
}

QModelIndex TFolderTreeModel::IndexOfNode(const TNode *node) const {
  // The top node must map back to the invalid index, so that "/" has no parent in the view.
  return node == FTop.get() ? QModelIndex() : createIndex(node->Row, 0, const_cast<TNode *>(node));
}

QModelIndex TFolderTreeModel::index(int row, int column, const QModelIndex &parent) const {
  const TNode *node = NodeOf(parent);
  if (column != 0 || row < 0 || row >= static_cast<int>(node->Children.size())) return {};
  return createIndex(row, 0, node->Children[static_cast<size_t>(row)].get());
}

QModelIndex TFolderTreeModel::parent(const QModelIndex &child) const {
  return child.isValid() ? IndexOfNode(NodeOf(child)->Parent) : QModelIndex();
}

int TFolderTreeModel::rowCount(const QModelIndex &parent) const {
  return parent.column() > 0 ? 0 : static_cast<int>(NodeOf(parent)->Children.size());
}

int TFolderTreeModel::columnCount(const QModelIndex &) const { return 1; }

bool TFolderTreeModel::hasChildren(const QModelIndex &parent) const {
  const TNode *node = NodeOf(parent);
  // A folder not read yet may have sub-folders: the view offers to open it.
  return !node->Listed || !node->Children.empty();
}

bool TFolderTreeModel::canFetchMore(const QModelIndex &parent) const { return !NodeOf(parent)->Listed; }

void TFolderTreeModel::fetchMore(const QModelIndex &parent) {
  TNode *node = NodeOf(parent);
  if (node->Listed) return;
  // Set before the scan and whatever it finds, so an empty or unreadable folder is scanned only
  // once and hasChildren turns false for it.
  node->Listed = true;
  // The entries' own types tell the folders: the files are passed over without a look at each.
  std::vector<std::unique_ptr<TNode>> children;
  const QDir folder(node->Path);
  for (TFolderEntry &entry : ScanFolder(node->Path, true)) {
    auto child = std::make_unique<TNode>();
    // The path is built first, because the next line moves the name out of the entry.
    child->Path = folder.filePath(entry.Name);
    child->Name = std::move(entry.Name);
    child->NameIsText = entry.NameIsText;
    // Counting as listed already, a folder whose name is no text gets no arrow and is never
    // scanned.
    child->Listed = !entry.NameIsText;
    child->Parent = node;
    children.push_back(std::move(child));
  }
  if (children.empty()) {
    // No arrow any more where nothing opens.
    Q_EMIT dataChanged(parent, parent);
    return;
  }
  std::sort(children.begin(), children.end(), [](const auto &a, const auto &b) { return SortsBefore(a->Name, b->Name); });
  // The rows are numbered before the nodes join the tree, so views reacting to the insertion get
  // correct indexes.
  for (size_t row = 0; row < children.size(); ++row) children[row]->Row = static_cast<int>(row);
  beginInsertRows(parent, 0, static_cast<int>(children.size()) - 1);
  node->Children = std::move(children);
  endInsertRows();
}

bool TFolderTreeModel::SortsBefore(const QString &a, const QString &b) {
  const int byName = a.compare(b, Qt::CaseInsensitive);
  // Names equal but for case still get a fixed order, "Photos" before "photos", so a sort and a
  // later insertion agree.
  return byName != 0 ? byName < 0 : a < b;
}

const TFolderTreeModel::TNode *TFolderTreeModel::InsertChild(const QModelIndex &parent, const QString &name) {
  TNode *node = NodeOf(parent);
  auto child = std::make_unique<TNode>();
  child->Path = QDir(node->Path).filePath(name);
  child->Name = name;
  child->Parent = node;
  // The binary search needs Children sorted by SortsBefore. With "a", "c" and "D", a new "b" gets
  // row 1, and the loop below moves "c" to 2 and "D" to 3.
  const auto place = std::partition_point(node->Children.begin(), node->Children.end(),
                                          [&name](const auto &other) { return SortsBefore(other->Name, name); });
  const int row = static_cast<int>(place - node->Children.begin());
  beginInsertRows(parent, row, row);
  const TNode *inserted = node->Children.insert(place, std::move(child))->get();
  for (size_t i = static_cast<size_t>(row); i < node->Children.size(); ++i) node->Children[i]->Row = static_cast<int>(i);
  endInsertRows();
  return inserted;
}

QModelIndex TFolderTreeModel::IndexOf(const QString &path) {
  const QString clean = QDir::cleanPath(path);
  // Only an existing folder gets past here, so the walk below does not insert nodes for a path
  // that is not there.
  if (!clean.startsWith(QLatin1Char('/')) || !QFileInfo(clean).isDir()) return {};
  // Starts at "/", the top node's one child; for the path "/" the loop has no names and this index
  // is the answer.
  QModelIndex at = index(0, 0);
  for (const QString &name : clean.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
    fetchMore(at);
    const TNode *node = NodeOf(at);
    const auto found = std::find_if(node->Children.begin(), node->Children.end(),
                                    [&name](const auto &child) { return child->Name == name; });
    if (found != node->Children.end()) {
      at = IndexOfNode(found->get());
      continue;
    }
    // A hidden folder is not listed, nor anything below it; any other was made after its parent was
    // read, and joins the tree where its name sorts.
    if (name.startsWith(QLatin1Char('.'))) return {};
    // The new node is not listed yet, so the next round's fetchMore reads it before looking for
    // the following name.
    at = IndexOfNode(InsertChild(at, name));
  }
  return at;
}

QString TFolderTreeModel::FilePath(const QModelIndex &index) const {
  return index.isValid() && NodeOf(index)->NameIsText ? NodeOf(index)->Path : QString();
}

QVariant TFolderTreeModel::data(const QModelIndex &index, int role) const {
  if (!index.isValid()) return {};
  const TNode *node = NodeOf(index);
  if (role == Qt::DisplayRole) return ShownFileName(node->Name);
  if (role == Qt::ToolTipRole && !node->NameIsText) return NameNotTextHint(true);
  return {};
}

Qt::ItemFlags TFolderTreeModel::flags(const QModelIndex &index) const {
  // A folder whose name is no text is seen, never chosen.
  if (index.isValid() && !NodeOf(index)->NameIsText) return Qt::NoItemFlags;
  return QAbstractItemModel::flags(index);
}

}  // namespace quorvel
