#pragma once

#include <QFrame>
#include <QString>

#include <functional>

class QFileSystemModel;
class QTreeView;

namespace quorvel {

class TFolderIconDelegate;
class TdmImageLists;

// The drop-down folder tree of the directory box: folders only, from "/", the chosen folder shown
// selected and expanded. Enter or a double click accepts a folder and closes the popup.
class TfrmSelectFolderPopup : public QFrame {
 public:
  explicit TfrmSelectFolderPopup(QWidget *parent = nullptr);

  void SetFolder(const QString &folder);
  QString SelectedFolder() const;
  QTreeView *Tree() const { return tvFolders; }
  // The folder images of the window's theme, as the folder-tree panel has them.
  void SetImageLists(const TdmImageLists *images);
  TFolderIconDelegate &IconDelegate() const { return *FIcons; }

  std::function<void(const QString &folder)> OnFolderChosen;

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  void Accept();

  QFileSystemModel *FModel;
  QTreeView *tvFolders;
  TFolderIconDelegate *FIcons;
};

}  // namespace quorvel
