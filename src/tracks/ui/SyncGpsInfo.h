#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;

namespace quorvel {

class TGpsSyncItems;

// The question after a synchronisation's trial: how many photos were found; apply, go back or stop,
// with the report one click away.
class TfrmSyncGpsInfo : public QDialog {
  Q_OBJECT

 public:
  // Modal results.
  static constexpr int mrYes = 6;
  static constexpr int mrNo = 7;
  static constexpr int mrCancel = 2;

  TfrmSyncGpsInfo(QWidget *owner, const TGpsSyncItems &results, bool offerShowTracks, bool showTracks);

  QLabel *lblIcon;
  QLabel *lblInfo;
  QCheckBox *cbtnShowTracks;
  QPushButton *btnYes;
  QPushButton *btnNo;
  QPushButton *btnCancel;
  QPushButton *btnReport;

 protected:
  void reject() override;

 private:
  const TGpsSyncItems &FResults;
};

// Shows the prompt; answers Yes, No or Cancel. On Yes showTracks takes the check box's state.
int ShowSyncResultPrompt(QWidget *owner, const TGpsSyncItems &results, bool offerShowTracks, bool &showTracks);

}  // namespace quorvel
