#pragma once

#include "common/ui/QuorvelCustomForm.h"

#include <QStringList>

#include <vector>

class QLabel;
class QTreeWidget;

namespace quorvel {

// Shows each file's current name beside its new one, grouped by folder, before a rename by template;
// after the rename it lists the files that could not be renamed.
class TfrmRenameResult : public TfrmQuorvelCustomForm {
  Q_OBJECT

 public:
  // The modal result of the back button: return to the template.
  static constexpr int kBackResult = 4;

  TfrmRenameResult(QWidget *owner, QStringList currentPaths, QStringList newPaths);

  void SetCaptions() override;
  // Error mode: only the files whose outcome is false, and one button that closes.
  void ShowAsErrorList(const std::vector<bool> &outcomes);
  bool ErrorMode() const { return FErrorMode; }
  void reject() override;

  QLabel *lblFiles = nullptr;
  QLabel *Image1 = nullptr;  // the warning, in error mode only
  QTreeWidget *lvFiles = nullptr;
  QPushButton *btnBack = nullptr;

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  void FillList();
  // The list wide enough for every name whole, within the screen.
  void FitNames();
  // Each column half the list's width, as near to it as the names let.
  void SizeColumns();

  QStringList FCurrentPaths;
  QStringList FNewPaths;
  std::vector<bool> FOutcomes;
  bool FErrorMode = false;
  // What each column needs for its names whole.
  int FNameWidths[2] = {0, 0};
};

}  // namespace quorvel
