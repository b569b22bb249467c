#pragma once

#include <QDialog>
#include <QString>

#include <functional>

class QAction;
class QHBoxLayout;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace quorvel {

// What the screenshot command reads: the size of the owner window in the picture, frame included, and
// the language named in the file's name.
struct TScreenshotOptions {
  int Width = 0;
  int Height = 0;
  QString Language;
};

// Base of the larger dialogs: OK, Cancel and Help buttons, placed centred over the owner and
// inside the work area of the owner's monitor; scrolls vertically when taller than that area.
// A dialog puts its content into ContentLayout; pnlBack holds content and buttons, and its size
// decides the dialog's size. A change of that size places the dialog again around its own centre.
class TfrmQuorvelCustomForm : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmQuorvelCustomForm(QWidget *owner);

  // Dialogs that fill their captions from the text catalogues do it here, called from their own
  // constructor; the base never calls it.
  virtual void SetCaptions() {}

  // The placement: centred over the owner the first time (or after SetCenterOverOwner), else
  // around the dialog's own centre.
  void Place();
  void SetCenterOverOwner(bool value) { FCenterOverOwner = value; }
  bool IsScrolling() const { return FScrolling; }
  // The work area of the monitor the placement puts the dialog on (the owner's, else its own).
  QRect WorkArea() const;
  QScrollArea *ScrollArea() const { return FScrollArea; }

  // The dialog opens where and as large as the user left it: read now, written when it closes, under
  // "Geometry" in the section of the INI file. Without a file nothing is kept.
  void KeepPlacement(const QString &iniFile, const QString &section);

  // Ctrl+Shift+Alt+F9: a picture of the owner window, sized as the settings say, with this dialog
  // over it, saved in the temporary folder. Returns the file name; empty when nothing was saved.
  QString SaveScreenshot();
  // Where the screenshot command takes its options from, asked at every screenshot; set by the main
  // window from its settings. Without a source the command saves nothing.
  static void SetScreenshotOptions(std::function<TScreenshotOptions()> source);

  QWidget *pnlBack;
  QVBoxLayout *ContentLayout;
  QHBoxLayout *ButtonLayout;
  QPushButton *btnOk;
  QPushButton *btnCancel;
  QPushButton *btnHelp;
  QAction *acSaveScreenshot;

 protected:
  // A dialog the user may resize in these directions: the placement makes the content's size its
  // minimum there (the height at most the work area's) and keeps a larger size the user gave it.
  // A scrolling dialog stays fixed.
  void SetResizable(Qt::Orientations directions) { FResizable = directions; }
  void showEvent(QShowEvent *event) override;
  void hideEvent(QHideEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  QScrollArea *FScrollArea;
  bool FCenterOverOwner = true;
  bool FScrolling = false;
  bool FShown = false;
  bool FPlacing = false;
  bool FPlaced = false;
  // A kept placement: the dialog stays on the monitor it was left on, not its owner's.
  bool FOwnMonitor = false;
  QString FPlacementFile;
  QString FPlacementSection;
  Qt::Orientations FResizable;
};

}  // namespace quorvel
