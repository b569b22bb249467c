/*
 * Builds a fixed-size panel and blackens it through its palette; auto-fill makes Qt paint the
 * Window colour, which a plain child widget otherwise leaves unpainted.
 */
#include "locations/ui/LocationPreview.h"

#include <QPalette>
#include <QWidget>

namespace quorvel {

QWidget *CreatePreviewBox(QWidget *parent) {
  auto *preview = new QWidget(parent);
  preview->setObjectName(QStringLiteral("pnlPreview"));
  preview->setFixedSize(200, 200);
  QPalette palette = preview->palette();
  palette.setColor(QPalette::Window, Qt::black);
  preview->setPalette(palette);
  preview->setAutoFillBackground(true);
  return preview;
}

}  // namespace quorvel
