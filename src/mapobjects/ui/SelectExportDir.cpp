/*
 * Builds a modal dialog that pairs a folder tree with a name box, and hands the chosen pair back
 * through two in-out strings. ExecuteSelectExportDir fills in the dialog with BrowseTo and the
 * name, runs it, and reads SelectedFolder and the box after OK. Changes of the tree's current item
 * and of the name both lead to UpdateStates, which alone decides whether OK is enabled. Nothing
 * here creates the folder or checks whether the name already exists.
 */
#include "mapobjects/ui/SelectExportDir.h"

#include <QDir>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

#include "common/text/TextCatalog.h"
#include "common/text/Translation.h"

namespace quorvel {

TfrmSelectExportDir::TfrmSelectExportDir(QWidget *owner) : QDialog(owner) {
  setObjectName(QStringLiteral("frmSelectExportDir"));
  setWindowTitle(TranslateText(QStringLiteral("Export to Folder")));
  auto *layout = new QVBoxLayout(this);
  lblFolder = new QLabel(TranslateText(QStringLiteral("Folder")) + GetCatalogText(916), this);
  FModel = new QFileSystemModel(this);
  // The filter has no QDir::Files, so plain files don't appear in the tree.
  FModel->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
  FModel->setRootPath(QDir::rootPath());
  tvFolders = new QTreeView(this);
  tvFolders->setModel(FModel);
  for (int column = 1; column < FModel->columnCount(); ++column) tvFolders->hideColumn(column);
  tvFolders->header()->hide();
  tvFolders->setMinimumSize(360, 320);
  lblName = new QLabel(TranslateText(QStringLiteral("Name")) + GetCatalogText(916), this);
  edName = new QLineEdit(this);
  lblFolder->setBuddy(tvFolders);
  lblName->setBuddy(edName);
  layout->addWidget(lblFolder);
  layout->addWidget(tvFolders, 1);
  layout->addWidget(lblName);
  layout->addWidget(edName);
  auto *buttons = new QHBoxLayout();
  buttons->addStretch();
  btnOk = new QPushButton(GetCatalogText(8), this);
  btnOk->setDefault(true);
  btnCancel = new QPushButton(GetCatalogText(9), this);
  buttons->addWidget(btnOk);
  buttons->addWidget(btnCancel);
  layout->addLayout(buttons);
  setFixedSize(sizeHint().expandedTo(QSize(400, 460)));
  connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(edName, &QLineEdit::textChanged, this, &TfrmSelectExportDir::UpdateStates);
  // The tree gets its selection model from setModel, so this connection has to come after that
  // call.
  connect(tvFolders->selectionModel(), &QItemSelectionModel::currentChanged, this, &TfrmSelectExportDir::UpdateStates);
  // The name box is still empty here, so OK starts out disabled.
  UpdateStates();
}

void TfrmSelectExportDir::BrowseTo(const QString &folder) {
  // A folder the model can't find gives an invalid index: the tree then keeps its current item.
  const QModelIndex index = FModel->index(QDir::cleanPath(folder));
  if (!index.isValid()) return;
  tvFolders->setCurrentIndex(index);
  tvFolders->scrollTo(index);
  tvFolders->expand(index);
}

QString TfrmSelectExportDir::SelectedFolder() const {
  const QModelIndex index = tvFolders->currentIndex();
  return index.isValid() ? FModel->filePath(index) : QString();
}

// A folder export needs a folder to write into and a name of one new folder inside it: a name that
// holds a separator or climbs up would write elsewhere.
void TfrmSelectExportDir::UpdateStates() {
  // The name is judged as it will be returned, trimmed: "  trip " passes as "trip", while "a/b",
  // ".." and a box of spaces keep OK disabled.
  const QString name = edName->text().trimmed();
  const bool nameOk = !name.isEmpty() && !name.contains(QLatin1Char('/')) && name != QLatin1String(".") &&
                      name != QLatin1String("..");
  btnOk->setEnabled(!SelectedFolder().isEmpty() && nameOk);
}

// On Cancel both strings keep the caller's values. If baseFolder doesn't exist, OK stays off until
// a folder is picked in the tree.
bool ExecuteSelectExportDir(QWidget *owner, QString &baseFolder, QString &name) {
  TfrmSelectExportDir dialog(owner);
  dialog.BrowseTo(baseFolder);
  dialog.edName->setText(name);
  if (dialog.exec() != QDialog::Accepted) return false;
  baseFolder = dialog.SelectedFolder();
  name = dialog.edName->text().trimmed();
  return true;
}

}  // namespace quorvel
