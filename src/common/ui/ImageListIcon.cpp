#include "common/ui/ImageListIcon.h"

#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

namespace quorvel {

namespace {

// Draws as an icon made of the picture would: never larger than the picture, and the other modes
// made from it by the style.
class TImageListIconEngine : public QIconEngine {
 public:
  TImageListIconEngine(std::function<QPixmap(int)> image, int index) : FImage(std::move(image)), FIndex(index) {}

  QSize actualSize(const QSize &size, QIcon::Mode, QIcon::State) override {
    QSize actual = FImage(FIndex).size();
    if (actual.width() > size.width() || actual.height() > size.height()) actual.scale(size, Qt::KeepAspectRatio);
    return actual;
  }

  QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State) override {
    QPixmap picture = FImage(FIndex);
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
    painter->drawPixmap(rect.x() + (rect.width() - shown.width()) / 2, rect.y() + (rect.height() - shown.height()) / 2,
                        picture);
  }

  QIconEngine *clone() const override { return new TImageListIconEngine(FImage, FIndex); }

 private:
  std::function<QPixmap(int)> FImage;
  int FIndex;
};

}  // namespace

QIcon ImageListIcon(std::function<QPixmap(int index)> image, int index) {
  return QIcon(new TImageListIconEngine(std::move(image), index));
}

}  // namespace quorvel
