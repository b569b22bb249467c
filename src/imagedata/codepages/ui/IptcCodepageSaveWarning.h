#pragma once

#include "common/ui/QuorvelCustomForm.h"
#include "imagedata/codepages/IptcCodepageSaveCheck.h"

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QTextEdit;

namespace quorvel {

class TCodePages;

// Shown when a save's dry run found IPTC texts that the chosen code pages cannot hold: lists the
// files (those still failing in red), shows each file's problem and lets the user try other code
// pages. Results: mrOk, mrCancel, or mrIgnore (save such files without their IPTC data). Cancel
// gives every record its code page from before back; otherwise only the records still failing.
class TfrmIptCodepageSaveWarning : public TfrmQuorvelCustomForm {
  Q_OBJECT

 public:
  TfrmIptCodepageSaveWarning(QWidget *owner, TImageDataLogItems &log, const TImageDataSaveSettings &settings,
                             const TCodePages &codePages);

  void done(int result) override;
  void reject() override;
  // After Ignore: the records to save without the IPTC values their code page cannot hold.
  std::vector<std::shared_ptr<TImageData>> GetFailingRecords() const { return FCheck.GetFailingRecords(); }

  QLabel *lblFiles;
  QListWidget *liFiles;
  QLabel *lblErrors;
  QTextEdit *memErrors;
  QLabel *lblCodepages;
  QComboBox *coCodepages;
  QPushButton *btnCodepageAssignToSelection;
  QPushButton *btnCodepageAssignToAll;
  QPushButton *btnIgnore;

 private:
  void liFilesClick();
  void ShowFocusedError();
  void SelectSharedCodePage();
  void UpdateList();
  void UpdateButtons();
  void AssignToSelection();
  void AssignToAll();
  void Assign(const QList<int> &rows);
  int32_t ChosenCodePage() const;
  QList<int> SelectedRows() const;

  TIptcCodepageSaveCheck FCheck;
  bool FClosed = false;
};

}  // namespace quorvel
