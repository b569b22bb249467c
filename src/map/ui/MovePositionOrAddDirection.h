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
  bool AddDirection() const { return m_AddDirection; }

  QLabel *lblInfo() const { return m_Info; }
  QPushButton *btnMove() const { return m_Move; }
  QPushButton *btnAddDirection() const { return m_AddDirectionButton; }
  QPushButton *btnCancel() const { return m_Cancel; }

 private:
  QLabel *m_Info;
  QPushButton *m_Move;
  QPushButton *m_AddDirectionButton;
  QPushButton *m_Cancel;
  bool m_AddDirection = false;
};

}  // namespace quorvel
