#pragma once

#include <QDialog>

class QFileSystemModel;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeView;

namespace quorvel {

// The base folder and the name of a folder export: a tree of the folders and a name box.
class TfrmSelectExportDir : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmSelectExportDir(QWidget *owner);

  // Opens the tree down to the folder and selects it.
  void BrowseTo(const QString &folder);
  // The folder selected in the tree; empty when none is.
  QString SelectedFolder() const;
  void UpdateStates();

  QTreeView *tvFolders;
  QLabel *lblFolder;
  QLabel *lblName;
  QLineEdit *edName;
  QPushButton *btnOk;
  QPushButton *btnCancel;

 private:
  QFileSystemModel *FModel;
};

// Offers the base folder and the name; true on OK with the folder chosen in the tree and the trimmed
// name. Replaced in tests.
bool ExecuteSelectExportDir(QWidget *owner, QString &baseFolder, QString &name);

}  // namespace quorvel
