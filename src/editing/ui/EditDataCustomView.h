#pragma once

#include "common/ui/QuorvelCustomForm.h"

class QLabel;
class QListWidget;
class QPushButton;

namespace quorvel {

class TControlPositionInfo;
class TControlPositionInfos;

// The name of a custom-view entry: a group's title, or the field's caption, qualified ("Contact City")
// while the panel is away from its page.
QString GetControlPositionCaption(const TControlPositionInfo &info);

// Chooses which entries the edit dialog's custom view shows, and in which order. OK shows the chosen
// entries in the chosen order and hides the others; the edit dialog then lays the view out again.
class TfrmEditDataCustomView : public TfrmQuorvelCustomForm {
  Q_OBJECT

 public:
  // The entries are the edit dialog's; none is owned.
  TfrmEditDataCustomView(QWidget *owner, TControlPositionInfos &infos);

  void SetCaptions() override;
  void accept() override;

  // Adds the available list's selection at the display list's current entry (several end up in reverse
  // order there), or at its end when the display list is empty.
  void btnAddSelectionClick();
  void btnDeleteSelectionClick();
  void btnSelectionUpClick();
  void btnSelectionDownClick();

  QLabel *lblAvailableFields;
  QLabel *lblDisplayFields;
  QListWidget *lbAvailableFields;
  QListWidget *lbDisplayFields;
  QPushButton *btnAddSelection;
  QPushButton *btnSelectionUp;
  QPushButton *btnSelectionDown;
  QPushButton *btnDeleteSelection;

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  void AddEntry(QListWidget *list, TControlPositionInfo *info, int row);
  // Moves every selected entry one row; up from the top down, down from the bottom up.
  void MoveSelection(int step);
  void UpdateButtons();

  TControlPositionInfos &FInfos;
};

}  // namespace quorvel
