#pragma once

#include "common/ui/QuorvelCustomForm.h"
#include "imagedata/record/RecentValuesEditing.h"

#include <vector>

class QComboBox;
class QPlainTextEdit;

namespace quorvel {

// Edits the drop-down lists of recently used values of several field combo boxes, one field at a time,
// as lines of text. OK writes every edited list back into its combo box.
class TfrmEditDataItemHistory : public TfrmQuorvelCustomForm {
  Q_OBJECT

 public:
  // The combo boxes carry their field ordinal as their tag (SetEditFieldTag); none is owned.
  TfrmEditDataItemHistory(QWidget *owner, std::vector<QComboBox *> combos);

  void SetCaptions() override;
  void SelectField(TImageDataItemType field);
  void accept() override;

  QComboBox *coItems;
  QPlainTextEdit *Memo1;

 private:
  void ShowSelected();
  QStringList MemoLines() const;
  void Paint();

  std::vector<QComboBox *> FCombos;
  TRecentValuesEditing FEditing;
};

}  // namespace quorvel
