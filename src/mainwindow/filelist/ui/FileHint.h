#pragma once

#include <QFrame>
#include <QImage>
#include <QTimer>

class QLabel;

namespace quorvel {

// The file list's hint: its lines in red on yellow, below the file's thumbnail when the view's hint set
// shows it. It closes after 8 seconds, or when the list tells it the mouse left the item.
class TFileHint : public QFrame {
 public:
  explicit TFileHint(QWidget *parent);

  // Shows the text near the global point, with the picture when it is not null; area is the item's
  // place on the screen, which the hint stays open for.
  void ShowHint(const QPoint &globalPosition, const QString &text, const QImage &picture, const QRect &area);
  // The picture that came while the hint is open (a thumbnail made meanwhile).
  void SetPicture(const QImage &picture);
  QRect Area() const { return FArea; }

  QLabel *lblPicture;
  QLabel *lblText;

 private:
  void Place();

  QPoint FPosition;
  QRect FArea;
  QTimer FCloseTimer;
};

}  // namespace quorvel
