#pragma once

#include <QImage>
#include <QPointF>
#include <QRect>
#include <QVariantAnimation>
#include <QWidget>

#include <functional>
#include <vector>

namespace quorvel {

// The visible part of the preview: one picture at a zoom, dragged with the mouse when it is larger
// than the view, with rectangles drawn on it and an optional cross-fade from the picture before.
class TPictureView : public QWidget {
  Q_OBJECT

 public:
  explicit TPictureView(QWidget *parent = nullptr);

  void SetPicture(const QImage &picture);
  const QImage &Picture() const { return FPicture; }
  void Clear();
  bool IsEmpty() const { return FPicture.isNull(); }
  // A line drawn in the middle while there is no picture; a new picture or Clear removes it.
  void SetMessage(const QString &text);
  const QString &Message() const { return FMessage; }

  // The zoom in percent; 100 shows one picture pixel per screen pixel.
  double Zoom() const { return FZoom; }
  void SetZoom(double percent);
  // The zoom at which the whole picture fits the view, fitting only its width, or only its height.
  double FitZoom() const;
  double FitWidthZoom() const;
  double FitHeightZoom() const;
  void Center();

  // Rectangles in picture pixels.
  void AddRegion(const QRect &region);
  void ClearRegions();
  const std::vector<QRect> &Regions() const { return FRegions; }

  // Captures what is shown now, to fade from once the next picture is set.
  void CaptureForTransition();
  void RunTransition(int milliseconds);
  void StopTransition();
  bool TransitionRunning() const { return FFade.state() == QAbstractAnimation::Running; }

  void SetBackground(const QColor &colour);
  const QColor &Background() const { return FBackground; }
  // Where a view position falls on the picture, in picture pixels.
  QPointF ToPicture(const QPointF &viewPosition) const;

  std::function<void(QKeyEvent *)> OnKeyDown;
  std::function<void(const QPointF &)> OnMouseMoved;  // view position
  std::function<void()> OnMouseLeft;
  std::function<void()> OnDoubleClicked;
  std::function<void()> OnResized;

 protected:
  void paintEvent(QPaintEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void mouseDoubleClickEvent(QMouseEvent *event) override;
  void leaveEvent(QEvent *event) override;

 private:
  QRectF PictureRect() const;
  void ClampCenter();
  void UpdateCursor();

  QImage FPicture;
  QString FMessage;
  double FZoom = 100;
  QPointF FCenter;  // the picture point at the view's centre
  std::vector<QRect> FRegions;
  QColor FBackground = Qt::black;
  QImage FFadeFrom;
  double FFadeOpacity = 0;
  QVariantAnimation FFade;
  bool FDragging = false;
  QPointF FDragStart;
  QPointF FDragCenter;
};

}  // namespace quorvel
