#pragma once

#include <QAbstractItemModel>
#include <QString>

#include <memory>
#include <vector>

namespace quorvel {

// The folders below "/", read when a folder is first opened (expanded or looked up by path): only
// sub-folders are listed, so a folder of thousands of files costs a pass over its names and no
// record of each file. Hidden folders are not listed; a folder whose name is no UTF-8 is shown but
// cannot be chosen or opened. The folders read stay as read until the model is made anew, but a folder
// looked up by path that was made since joins them.
class TFolderTreeModel : public QAbstractItemModel {
 public:
  explicit TFolderTreeModel(QObject *parent = nullptr);
  ~TFolderTreeModel() override;

  // The folder's index, reading its parents' sub-folders on the way; invalid when it is no folder.
  QModelIndex IndexOf(const QString &path);
  QString FilePath(const QModelIndex &index) const;

  // QAbstractItemModel
  QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
  QModelIndex parent(const QModelIndex &child) const override;
  int rowCount(const QModelIndex &parent = QModelIndex()) const override;
  int columnCount(const QModelIndex &parent = QModelIndex()) const override;
  bool hasChildren(const QModelIndex &parent = QModelIndex()) const override;
  bool canFetchMore(const QModelIndex &parent) const override;
  void fetchMore(const QModelIndex &parent) override;
  QVariant data(const QModelIndex &index, int role) const override;
  Qt::ItemFlags flags(const QModelIndex &index) const override;

 private:
  struct TNode;
  TNode *NodeOf(const QModelIndex &index) const;
  QModelIndex IndexOfNode(const TNode *node) const;
  // The folders' order: by name whatever its case, then by case.
  static bool SortsBefore(const QString &a, const QString &b);
  const TNode *InsertChild(const QModelIndex &parent, const QString &name);

  std::unique_ptr<TNode> FTop;  // holds "/" as its one child
};

}  // namespace quorvel
