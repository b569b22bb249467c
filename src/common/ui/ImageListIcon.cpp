/*
 * Wraps a picture-giving function and an index in a QIcon whose engine keeps no pixmap of its own.
 * A paint goes through pixmap(), which asks the function, shrinks a picture that is too large and
 * lets the style make the other modes; paint then centres the result. The function is called at
 * each request, so whatever it refers to must live as long as the icon and its copies.
 */
#include "common/ui/ImageListIcon.h"

#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

#include <algorithm>

namespace quorvel {

namespace {

// Draws as an icon made of the picture would: never larger than the picture, and the other modes
// made from it by the style.
class TImageListIconEngine : public QIconEngine {
 public:
  TImageListIconEngine(TToolbarImage image, int index) : FImage(std::move(image)), FIndex(index) {}

  QSize actualSize(const QSize &size, QIcon::Mode, QIcon::State) override {
    QSize actual = Picture(size).size();
    if (actual.width() > size.width() || actual.height() > size.height()) actual.scale(size, Qt::KeepAspectRatio);
    return actual;
  }

  QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State) override {
    QPixmap picture = Picture(size);
    if (picture.isNull()) return picture;
    if (picture.width() > size.width() || picture.height() > size.height())
      picture = picture.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    if (mode == QIcon::Normal) return picture;
    QStyleOption option;
    option.palette = QApplication::palette();
    return QApplication::style()->generatedIconPixmap(mode, picture, &option);
  }

  void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override {
    const QPixmap picture = pixmap(rect.size(), mode, state);
    const QSize shown = picture.size();
    // A smaller picture is centred, not stretched: 16 pixels in a 24-pixel rect start 4 pixels in.
    painter->drawPixmap(rect.x() + (rect.width() - shown.width()) / 2, rect.y() + (rect.height() - shown.height()) / 2,
                        picture);
  }

  QIconEngine *clone() const override { return new TImageListIconEngine(FImage, FIndex); }

 private:
  // The shorter side counts: a 32x24 request asks the function for 24 pixels.
  QPixmap Picture(const QSize &size) const { return FImage(FIndex, std::min(size.width(), size.height())); }

  TToolbarImage FImage;
  int FIndex;
};

}  // namespace

QIcon ImageListIcon(TToolbarImage image, int index) {
  return QIcon(new TImageListIconEngine(std::move(image), index));
}

}  // namespace quorvel
