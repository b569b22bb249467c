#include "locations/ui/LocationPreview.h"

#include <QFileInfo>
#include <QImageReader>
#include <QLabel>

namespace quorvel {

QLabel *CreatePreviewBox(QWidget *parent) {
  auto *preview = new QLabel(parent);
  preview->setObjectName(QStringLiteral("pnlPreview"));
  preview->setFixedSize(200, 200);
  preview->setAlignment(Qt::AlignCenter);
  preview->setStyleSheet(QStringLiteral("background-color: black;"));
  return preview;
}

bool ShowPreviewImage(QLabel *preview, const QString &fileName) {
  QImageReader reader(fileName);
  reader.setAutoTransform(true);
  const QSize size = reader.size();
  if (size.isValid()) reader.setScaledSize(size.scaled(preview->size(), Qt::KeepAspectRatio));
  const QImage image = QFileInfo(fileName).isFile() ? reader.read() : QImage();
  if (image.isNull()) {
    preview->setPixmap(QPixmap());
    return false;
  }
  preview->setPixmap(QPixmap::fromImage(image));
  return true;
}

}  // namespace quorvel
