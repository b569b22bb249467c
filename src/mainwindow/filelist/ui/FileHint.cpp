#include "mainwindow/filelist/ui/FileHint.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

namespace quorvel {

namespace {

constexpr int kHintShownMs = 8000;

}  // namespace

TFileHint::TFileHint(QWidget *parent) : QFrame(parent, Qt::ToolTip | Qt::FramelessWindowHint) {
  setObjectName(QStringLiteral("frmFileHint"));
  setAttribute(Qt::WA_ShowWithoutActivating);
  setFrameShape(QFrame::Box);
  QPalette colours = palette();
  colours.setColor(QPalette::Window, QColor(255, 255, 160));
  colours.setColor(QPalette::WindowText, QColor(192, 0, 0));
  setPalette(colours);
  setAutoFillBackground(true);
  lblPicture = new QLabel(this);
  lblPicture->setObjectName(QStringLiteral("lblHintPicture"));
  lblPicture->setAlignment(Qt::AlignCenter);
  lblText = new QLabel(this);
  lblText->setObjectName(QStringLiteral("lblHintText"));
  // A file name is shown as it is, never read as markup.
  lblText->setTextFormat(Qt::PlainText);
  // The window's style sheet gives labels its own text colour unless they are told theirs.
  lblText->setPalette(colours);
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->setSpacing(4);
  layout->addWidget(lblPicture, 0, Qt::AlignHCenter);
  layout->addWidget(lblText);
  FCloseTimer.setSingleShot(true);
  FCloseTimer.setInterval(kHintShownMs);
  connect(&FCloseTimer, &QTimer::timeout, this, &QWidget::hide);
}

void TFileHint::ShowHint(const QPoint &globalPosition, const QString &text, const QImage &picture, const QRect &area) {
  FArea = area;
  FPosition = globalPosition;
  QString lines = text;
  lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  // A blank text stands for a hint of the picture alone.
  lblText->setText(lines);
  lblText->setVisible(!lines.trimmed().isEmpty());
  lblPicture->setPixmap(QPixmap::fromImage(picture));
  lblPicture->setVisible(!picture.isNull());
  adjustSize();
  Place();
  show();
  FCloseTimer.start();
}

void TFileHint::SetPicture(const QImage &picture) {
  lblPicture->setPixmap(QPixmap::fromImage(picture));
  lblPicture->setVisible(!picture.isNull());
  adjustSize();
  Place();
}

void TFileHint::Place() {
  // Below and right of the mouse, as the desktop places hints, and whole on the mouse's screen.
  QPoint at = FPosition + QPoint(2, 16);
  if (const QScreen *screen = QGuiApplication::screenAt(FPosition)) {
    const QRect room = screen->availableGeometry();
    if (at.x() + width() > room.right()) at.setX(std::max(room.left(), room.right() - width()));
    if (at.y() + height() > room.bottom()) at.setY(std::max(room.top(), FPosition.y() - height() - 4));
  }
  move(at);
}

}  // namespace quorvel
