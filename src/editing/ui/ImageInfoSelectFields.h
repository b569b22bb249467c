#pragma once

#include "common/ui/QuorvelCustomForm.h"
#include "editing/InfoFieldSelection.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QToolButton;

namespace quorvel {

class TExifTool;
class TInfoFieldSets;

// Composes the metadata panel's own field list from ExifTool's groups and tags, and keeps named lists.
class TfrmImageInfoSelectFields : public TfrmQuorvelCustomForm {
  Q_OBJECT

 public:
  // Neither the field sets nor the front end are owned.
  TfrmImageInfoSelectFields(QWidget *owner, TInfoFieldSets &sets, TExifTool &exifTool);

  void SetCaptions() override;
  TCustomFieldList GetSelection() const;
  void SetSelection(const TCustomFieldList &selection);

  void coGroupCatSelect();
  void btnShowTagsClick();
  void btnAddGroupClick();
  void btnAddSelectionClick();
  void btnDeleteGroupsSelectionClick();
  void btnDeleteTagsSelectionClick();
  void btnSelectionUpClick();
  void btnSelectionDownClick();
  void coTemplatesSelect();
  void btnSaveClick();
  void btnRemoveClick();
  void accept() override;

  QComboBox *coGroupCat;
  QLabel *lblGroupCat;
  QLabel *lblAvailableGroups;
  QListWidget *lbAvailableGroups;
  QLabel *lblAvailableTags;
  QListWidget *lbAvailableTags;
  QLabel *lblSelectedGroups;
  QListWidget *lbSelectedGroups;
  QLabel *lblSelectedTags;
  QListWidget *lbSelectedTags;
  QPushButton *btnAddGroup;
  QPushButton *btnShowTags;
  QPushButton *btnAddSelection;
  QToolButton *btnDeleteGroupsSelection;
  QToolButton *btnDeleteTagsSelection;
  QToolButton *btnSelectionUp;
  QToolButton *btnSelectionDown;
  QGroupBox *grpSelection;
  QLabel *lblTemplates;
  QComboBox *coTemplates;
  QPushButton *btnSave;
  QPushButton *btnRemove;

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  // The widgets' selection into a list model, and a model back into its widget.
  static void ReadSelection(const QListWidget *widget, TInfoFieldList &list);
  static void ShowList(QListWidget *widget, const TInfoFieldList &list);
  static std::vector<TInfoFieldEntry> SelectedEntries(const QListWidget *widget);
  QString TagText(const QString &group, const QString &tag);
  void FillTemplates();
  void UpdateControls();

  TInfoFieldSets &FSets;
  TExifTool &FExifTool;
  TInfoFieldList FGroups;
  TInfoFieldList FTags;
};

}  // namespace quorvel
