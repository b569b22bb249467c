#pragma once

#include "common/ui/QuorvelCustomForm.h"
#include "editing/ColumnsAndCaptions.h"

#include <array>

class QCheckBox;
class QComboBox;
class QListWidget;
class QSlider;
class QSpinBox;
class QTabWidget;

namespace quorvel {

// Chooses, orders and groups the fields of the file list's columns, thumbnail captions and hints, and
// keeps them as named layouts. It edits the caller's sets in place, so every change shows at once, and
// puts them back on Cancel.
class TfrmSetColumnsAndCaptions : public TfrmQuorvelCustomForm {
  Q_OBJECT

 public:
  TfrmSetColumnsAndCaptions(QWidget *owner, TLayoutTarget target, const QString &iniFile);

  void SetCaptions() override;
  // 0: the list view and its report hints; 1: the thumbnail view and its hints.
  void ShowPage(int index);
  // Called after every change, once the sets hold the new values.
  void SetOnChange(std::function<void()> onChange) { FLogic.OnChange = std::move(onChange); }
  TColumnsAndCaptions &Logic() { return FLogic; }
  // The list of the page shown.
  TLayoutList CurrentList() const;
  QListWidget *ListWidget(TLayoutList list) const { return FListWidgets[list]; }

  void reject() override;

  QTabWidget *pc;
  QTabWidget *pcHints;
  QSlider *tbThumbnailSize;
  QSpinBox *edThumbsLinesCount;
  QCheckBox *cbtnShowThumbnailCaption;
  QCheckBox *cbtnHintsReportShowThumbnail;
  QCheckBox *cbtnHintsThumbsShowThumbnail;
  QPushButton *btnHintsReportGetFromThumbnails;
  QPushButton *btnHintsThumbnailsGetFromReport;
  QPushButton *btnUp;
  QPushButton *btnDown;
  QPushButton *btnCheckAll;
  QPushButton *btnUncheckAll;
  QPushButton *btnAddOrRemoveGroup;
  QComboBox *coTemplates;
  QPushButton *btnSave;
  QPushButton *btnRemove;

 private:
  QListWidget *CreateList(QWidget *parent, const char *name);
  void FillLists();
  void FillValues();
  void LoadLayoutNames();
  void UpdateControls();
  void LayoutChosen(int index);
  void RemoveClicked();

  TColumnsAndCaptions FLogic;
  std::array<QListWidget *, kLayoutListCount> FListWidgets{};
  bool FFilling = false;
};

}  // namespace quorvel
