#pragma once

#include "common/ui/QuorvelCustomForm.h"
#include "mainwindow/commands/DockingLayouts.h"

#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;

namespace quorvel {

// Asks for a name under which the current arrangement is saved; an existing name is overwritten
// only after a confirmation.
class TfrmLayoutsAdd : public TfrmQuorvelCustomForm {
  Q_OBJECT

 public:
  TfrmLayoutsAdd(QWidget *owner, const TDockingLayouts &layouts);
  // The trimmed name.
  QString GetName() const;

  QLabel *lblName;
  QComboBox *coName;

 private:
  void NameChanged();
  void OkClicked();
};

// Renames, deletes and orders the named layouts; they change only when OK is pressed.
class TfrmLayoutsEdit : public TfrmQuorvelCustomForm {
  Q_OBJECT

 public:
  TfrmLayoutsEdit(QWidget *owner, TDockingLayouts &layouts);

  // Asks for a new name (the current one as default); none when the user cancelled. Tests replace it.
  std::function<std::optional<QString>(const QString &current)> AskName;

  QLabel *lblLayouts;
  QListWidget *lbLayouts;
  QPushButton *btnRename;
  QPushButton *btnDelete;
  QPushButton *btnSelectionUp;
  QPushButton *btnSelectionDown;

  void RenameClicked();
  void DeleteClicked();
  void MoveSelection(int step);

 private:
  void UpdateButtons();
  void OkClicked();

  TDockingLayouts &FLayouts;
};

}  // namespace quorvel
