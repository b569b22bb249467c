#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace quorvel {

// Asks what a photo marker dropped somewhere else means: move the image(s) there, or make the drop
// point their point of view.
class TfrmMovePositionOrAddDirection : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmMovePositionOrAddDirection(QWidget *parent = nullptr);

  // The button of that choice is the default one and has the focus.
  void SetDefaultChoice(bool addDirection);
  // One image by name, or (empty name) all selected images.
  void SetImage(const QString &fileName);
  // After OK: the drop point becomes the point of view.
  bool AddDirection() const { return FAddDirection; }

  QLabel *lblInfo() const { return FInfo; }
  QPushButton *btnMove() const { return FMove; }
  QPushButton *btnAddDirection() const { return FAddDirectionButton; }
  QPushButton *btnCancel() const { return FCancel; }

 private:
  QLabel *FInfo;
  QPushButton *FMove;
  QPushButton *FAddDirectionButton;
  QPushButton *FCancel;
  bool FAddDirection = false;
};

}  // namespace quorvel
