/*
 * Draws one picture so that the picture point FCenter lies in the middle of the widget, scaled by
 * FZoom. Fitting, dragging and resizing change these two values, and ClampCenter keeps the picture
 * from leaving a needless gap at an edge. For a cross-fade, the old view is captured first, then
 * the new picture is set, then the transition is run: the capture is painted on top and fades out.
 * Input is passed on through callbacks, which the owner may leave unset.
 */
#include "preview/ui/PictureView.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace quorvel {

TPictureView::TPictureView(QWidget *parent) : QWidget(parent) {
  setFocusPolicy(Qt::StrongFocus);
  setMouseTracking(true);
  // Qt does not clear the background then, so paintEvent has to fill the whole widget.
  setAttribute(Qt::WA_OpaquePaintEvent);
  FFade.setStartValue(1.0);
  FFade.setEndValue(0.0);
  connect(&FFade, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
    FFadeOpacity = value.toDouble();
    update();
  });
  // Reached when the fade runs to its end; stop() does not emit it, so StopTransition frees the
  // captured image itself.
  connect(&FFade, &QVariantAnimation::finished, this, [this] {
    FFadeFrom = QImage();
    update();
  });
}

// Keeps the zoom and a captured image, which a fade still needs. Messages and regions belong to
// the old picture and go.
void TPictureView::SetPicture(const QImage &picture) {
  FPicture = picture;
  FMessage.clear();
  FRegions.clear();
  ClampCenter();
  UpdateCursor();
  update();
}

void TPictureView::Clear() {
  StopTransition();
  SetPicture(QImage());
}

void TPictureView::SetMessage(const QString &text) {
  FMessage = text;
  update();
}

// 100 without a picture, which avoids dividing by zero.
double TPictureView::FitWidthZoom() const {
  return FPicture.isNull() ? 100 : 100.0 * width() / FPicture.width();
}

double TPictureView::FitHeightZoom() const {
  return FPicture.isNull() ? 100 : 100.0 * height() / FPicture.height();
}

double TPictureView::FitZoom() const { return std::min(FitWidthZoom(), FitHeightZoom()); }

void TPictureView::SetZoom(double percent) {
  // The lower bound keeps the scale above zero, as other methods divide by it.
  FZoom = std::clamp(percent, 0.01, 100000.0);
  ClampCenter();
  UpdateCursor();
  update();
}

void TPictureView::Center() {
  FCenter = QPointF(FPicture.width() / 2.0, FPicture.height() / 2.0);
  update();
}

// Works in picture pixels. A picture 2000 wide in a view 800 wide at 100 % keeps the centre
// between 400 and 1600; at 20 % the view spans 4000, so the centre is fixed at 1000.
void TPictureView::ClampCenter() {
  if (FPicture.isNull()) return;
  const double scale = FZoom / 100.0;
  const auto clampAxis = [](double centre, double pictureLength, double viewLength) {
    if (pictureLength <= viewLength) return pictureLength / 2;  // smaller than the view: centred
    const double half = viewLength / 2;
    return std::clamp(centre, half, pictureLength - half);
  };
  FCenter.setX(clampAxis(FCenter.x() * 1.0, FPicture.width(), width() / scale));
  FCenter.setY(clampAxis(FCenter.y() * 1.0, FPicture.height(), height() / scale));
}

QRectF TPictureView::PictureRect() const {
  const double scale = FZoom / 100.0;
  // In an 800 x 600 view at 50 %, centre (1000, 500) puts the corner at (400 - 500, 300 - 250) =
  // (-100, 50).
  const QPointF topLeft = QPointF(width() / 2.0, height() / 2.0) - FCenter * scale;
  return QRectF(topLeft, QSizeF(FPicture.width() * scale, FPicture.height() * scale));
}

// The inverse of the mapping in PictureRect. Positions beside the picture give points outside it.
QPointF TPictureView::ToPicture(const QPointF &viewPosition) const {
  const double scale = FZoom / 100.0;
  return FCenter + (viewPosition - QPointF(width() / 2.0, height() / 2.0)) / scale;
}

// The open hand is more than a hint: mousePressEvent starts a drag only when it is set. The small
// margin keeps rounding in a fitted zoom from making the picture draggable.
void TPictureView::UpdateCursor() {
  if (FDragging) return;
  const bool draggable = !FPicture.isNull() && FitZoom() < FZoom - 0.0001;
  setCursor(draggable ? Qt::OpenHandCursor : Qt::ArrowCursor);
}

void TPictureView::AddRegion(const QRect &region) {
  FRegions.push_back(region);
  update();
}

void TPictureView::ClearRegions() {
  FRegions.clear();
  update();
}

// The copy has the size of the view, so it can be painted back at its corner without scaling.
void TPictureView::CaptureForTransition() {
  FFade.stop();
  FFadeFrom = QImage(size(), QImage::Format_RGB32);
  FFadeFrom.fill(FBackground);
  QPainter painter(&FFadeFrom);
  if (!FPicture.isNull()) painter.drawImage(PictureRect(), FPicture);
}

void TPictureView::RunTransition(int milliseconds) {
  if (FFadeFrom.isNull() || milliseconds < 1) {
    FFadeFrom = QImage();
    return;
  }
  // Set before the start so that the first paint still shows the old picture in full.
  FFadeOpacity = 1;
  FFade.setDuration(milliseconds);
  FFade.start();
}

void TPictureView::StopTransition() {
  FFade.stop();
  FFadeFrom = QImage();
  update();
}

void TPictureView::SetBackground(const QColor &colour) {
  FBackground = colour;
  update();
}

void TPictureView::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.fillRect(rect(), FBackground);
  if (!FPicture.isNull()) {
    const QRectF target = PictureRect();
    // Smoothed when shrunk; at 100 % and above the pixels stay sharp.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, FZoom < 100);
    painter.drawImage(target, FPicture);
    const double scale = FZoom / 100.0;
    painter.setPen(QPen(QColor(255, 210, 0), 2));
    painter.setBrush(Qt::NoBrush);
    for (const QRect &region : FRegions) {
      painter.drawRect(QRectF(target.topLeft() + QPointF(region.x(), region.y()) * scale,
                              QSizeF(region.width() * scale, region.height() * scale)));
    }
  }
  if (FPicture.isNull() && !FMessage.isEmpty()) {
    // Readable on the light and the dark backgrounds the previews use.
    painter.setPen(FBackground.lightness() < 128 ? QColor(220, 220, 220) : QColor(60, 60, 60));
    painter.drawText(rect().adjusted(8, 8, -8, -8), Qt::AlignCenter | Qt::TextWordWrap, FMessage);
  }
  // A capture may wait for its picture to load; until the fade runs it is not painted.
  if (!FFadeFrom.isNull() && TransitionRunning()) {
    painter.setOpacity(FFadeOpacity);
    painter.drawImage(0, 0, FFadeFrom);
  }
}

void TPictureView::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  // The owner may set a new zoom here. Clamping afterwards also covers the case where it changes
  // nothing.
  if (OnResized) OnResized();
  ClampCenter();
  UpdateCursor();
}

void TPictureView::keyPressEvent(QKeyEvent *event) {
  if (OnKeyDown) OnKeyDown(event);
  else QWidget::keyPressEvent(event);
}

void TPictureView::mousePressEvent(QMouseEvent *event) {
  if (event->button() == Qt::LeftButton && cursor().shape() == Qt::OpenHandCursor) {
    FDragging = true;
    FDragStart = event->position();
    FDragCenter = FCenter;
    setCursor(Qt::ClosedHandCursor);
  }
  QWidget::mousePressEvent(event);
}

void TPictureView::mouseMoveEvent(QMouseEvent *event) {
  if (FDragging) {
    // Reckoned from the start of the drag, so clamped moves do not add up. At 50 %, 100 pixels to
    // the right move the centre 200 picture pixels to the left.
    FCenter = FDragCenter - (event->position() - FDragStart) / (FZoom / 100.0);
    ClampCenter();
    update();
  }
  if (OnMouseMoved) OnMouseMoved(event->position());
}

void TPictureView::mouseReleaseEvent(QMouseEvent *event) {
  if (FDragging && event->button() == Qt::LeftButton) {
    // Cleared first, because UpdateCursor does nothing during a drag.
    FDragging = false;
    UpdateCursor();
  }
  QWidget::mouseReleaseEvent(event);
}

void TPictureView::mouseDoubleClickEvent(QMouseEvent *event) {
  if (OnDoubleClicked) OnDoubleClicked();
  QWidget::mouseDoubleClickEvent(event);
}

void TPictureView::leaveEvent(QEvent *event) {
  if (OnMouseLeft) OnMouseLeft();
  QWidget::leaveEvent(event);
}

}  // namespace quorvel
