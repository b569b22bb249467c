/*
 * Builds and runs a modal dialog for one hint and hands back how the user left it. The constructor
 * lays out a tooltip-coloured panel above a check box and a button; ShowHintWindow runs the dialog
 * and reads the answer from it before it is destroyed. Enter, Esc and the button all meet in the
 * button's click handler, the one place that marks the hint as answered.
 */
#include "settings/hints/ui/QelTipOfTheDay.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>

namespace quorvel {

TfrmQelTipOfTheDay::TfrmQelTipOfTheDay(QWidget *owner, const THintWindowTexts &texts, const QString &text,
                                       bool showAgain)
    : QDialog(owner) {
  setObjectName(QStringLiteral("frmQelTipOfTheDay"));
  setWindowTitle(QStringLiteral("Quorvel - ") + texts.Caption);
  auto *panel = new QWidget(this);
  panel->setAutoFillBackground(true);
  // The tooltip colours go into the window roles because a plain widget fills itself with Window
  // and its labels write in WindowText.
  QPalette colours = panel->palette();
  colours.setColor(QPalette::Window, colours.color(QPalette::ToolTipBase));
  colours.setColor(QPalette::WindowText, colours.color(QPalette::ToolTipText));
  panel->setPalette(colours);

  auto *picture = new QLabel(panel);
  picture->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(48, 48));
  picture->setAlignment(Qt::AlignTop);
  lblHeader = new QLabel(texts.Header, panel);
  QFont headerFont = lblHeader->font();
  headerFont.setBold(true);
  headerFont.setPixelSize(19);
  lblHeader->setFont(headerFont);
  lblText = new QLabel(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
  lblText->setWordWrap(true);
  lblText->setAlignment(Qt::AlignTop | Qt::AlignLeft);
  lblText->setMargin(4);
  auto *scroll = new QScrollArea(panel);
  scroll->setWidget(lblText);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  // QScrollArea::setWidget turns on the label's background filling, so switching it off must come
  // after that call. The panel then shows through both label and viewport.
  scroll->viewport()->setAutoFillBackground(false);
  lblText->setAutoFillBackground(false);
  scroll->setMinimumSize(380, 140);

  auto *textColumn = new QVBoxLayout;
  textColumn->addWidget(lblHeader);
  textColumn->addWidget(scroll, 1);
  auto *panelLayout = new QHBoxLayout(panel);
  panelLayout->addWidget(picture);
  panelLayout->addLayout(textColumn, 1);

  cbtnShowOnStartup = new QCheckBox(texts.CheckBox, this);
  cbtnShowOnStartup->setObjectName(QStringLiteral("cbtnShowOnStartup"));
  cbtnShowOnStartup->setChecked(showAgain);
  btnClose = new QPushButton(texts.Button, this);
  btnClose->setObjectName(QStringLiteral("btnClose"));
  btnClose->setDefault(true);
  connect(btnClose, &QPushButton::clicked, this, [this] {
    FClosedByButton = true;
    accept();
  });
  auto *bottom = new QHBoxLayout;
  bottom->addWidget(cbtnShowOnStartup);
  bottom->addStretch(1);
  bottom->addWidget(btnClose);
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(panel, 1);
  layout->addLayout(bottom);
  // Measured last, because the size hint comes from the finished layouts. A hint of 420 by 300
  // gives 480 by 300: each side is raised to its minimum separately.
  setFixedSize(sizeHint().expandedTo(QSize(480, 260)));
}

// QDialog's own handling of Esc rejects the dialog, which would leave FClosedByButton false.
void TfrmQelTipOfTheDay::keyPressEvent(QKeyEvent *event) {
  // The button is the cancel button too: Esc answers like it.
  if (event->key() == Qt::Key_Escape) {
    btnClose->click();
    return;
  }
  QDialog::keyPressEvent(event);
}

// An owner that is no widget casts to null, and the dialog then opens without a parent. The check
// box's state is returned for the close box too, so ShowAgain is an answer only together with
// ClosedByButton.
THintAnswer ShowHintWindow(QObject *owner, const THintWindowTexts &texts, const QString &text, bool showAgain) {
  TfrmQelTipOfTheDay window(qobject_cast<QWidget *>(owner), texts, text, showAgain);
  window.exec();
  return {window.ClosedByButton(), window.cbtnShowOnStartup->isChecked()};
}

}  // namespace quorvel
