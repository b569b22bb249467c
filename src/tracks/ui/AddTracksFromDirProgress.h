#pragma once

#include <QDialog>
#include <atomic>

class QLabel;
class QProgressBar;
class QPushButton;

namespace quorvel {

class TGpsTracks;

// Reads every track file of a folder into a collection while it shows the progress (also in the
// window's title) and offers Cancel. Accepted when the folder was read to its end.
class TfrmAddTracksFromDirProgress : public QDialog {
  Q_OBJECT

 public:
  TfrmAddTracksFromDirProgress(QWidget *owner, const QString &folder, TGpsTracks &tracks);
  ~TfrmAddTracksFromDirProgress() override;

  QLabel *lblInfo;
  QProgressBar *pbProgress;
  QPushButton *btnCancel;

 protected:
  void showEvent(QShowEvent *event) override;
  void reject() override;

 private:
  void Load();
  void Progress(const QString &fileName, int index, int count);
  void SetTitle();
  void ShowTitle(const QString &title);

  QString FFolder;
  TGpsTracks &FTracks;
  std::atomic<bool> FCancel{false};
  // The application's window (the owner's topmost) shows the progress in its title (the application's
  // name without an owner).
  QWidget *FTitleWindow;
  QString FApplicationTitle;
  bool FStarted = false;
};

}  // namespace quorvel
