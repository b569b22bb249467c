/*
 * Builds a question dialog with two accepting buttons and a cancel button, and remembers in
 * FAddDirection which of the two closed it. The constructor lays out the widgets and then calls
 * SetImage and SetDefaultChoice, so the dialog is usable without further setup. A caller may call
 * both again before showing it, and reads AddDirection only after the dialog was accepted.
 */
#include "map/ui/MovePositionOrAddDirection.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "common/base/SafeFormat.h"
#include "common/text/TextCatalog.h"

namespace quorvel {

TfrmMovePositionOrAddDirection::TfrmMovePositionOrAddDirection(QWidget *parent)
    : QDialog(parent),
      FInfo(new QLabel(this)),
      FMove(new QPushButton(this)),
      FAddDirectionButton(new QPushButton(this)),
      FCancel(new QPushButton(GetCatalogText(9), this)) {
  setObjectName(QStringLiteral("frmMovePositionOrAddDirection"));
  setWindowTitle(GetCatalogText2(367));
  FInfo->setObjectName(QStringLiteral("lblInfo"));
  FInfo->setWordWrap(true);
  // A word-wrapped label has no natural width of its own; the minimum keeps the text from becoming
  // a narrow column.
  FInfo->setMinimumWidth(320);
  FMove->setObjectName(QStringLiteral("btnMove"));
  FAddDirectionButton->setObjectName(QStringLiteral("btnAddDirection"));
  FCancel->setObjectName(QStringLiteral("btnCancel"));
  // Buttons in a dialog are auto-default, so Enter would otherwise press this one once it has the
  // focus.
  FCancel->setAutoDefault(false);

  auto *icon = new QLabel(this);
  icon->setObjectName(QStringLiteral("Image1"));
  const int size = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
  icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion, nullptr, this).pixmap(size, size));
  icon->setAlignment(Qt::AlignTop);

  auto *top = new QHBoxLayout;
  top->addWidget(icon);
  top->addWidget(FInfo, 1);
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(8, 8, 8, 8);
  layout->addLayout(top);
  layout->addSpacing(8);
  layout->addWidget(FMove);
  layout->addWidget(FAddDirectionButton);
  layout->addWidget(FCancel);
  // The dialog follows the size its content needs and cannot be resized by the user.
  layout->setSizeConstraint(QLayout::SetFixedSize);

  connect(FMove, &QPushButton::clicked, this, [this] {
    // The choice is stored before accept, because the caller reads it as soon as the dialog
    // closes. Cancel leaves the earlier value in place.
    FAddDirection = false;
    accept();
  });
  connect(FAddDirectionButton, &QPushButton::clicked, this, [this] {
    FAddDirection = true;
    accept();
  });
  connect(FCancel, &QPushButton::clicked, this, &QDialog::reject);
  SetImage(QString());
  SetDefaultChoice(false);
}

void TfrmMovePositionOrAddDirection::SetDefaultChoice(bool addDirection) {
  QPushButton *chosen = addDirection ? FAddDirectionButton : FMove;
  QPushButton *other = addDirection ? FMove : FAddDirectionButton;
  // The other button gives up both flags first, so that Enter has one target even after the choice
  // is switched.
  other->setDefault(false);
  other->setAutoDefault(false);
  chosen->setAutoDefault(true);
  chosen->setDefault(true);
  chosen->setFocus();
}

void TfrmMovePositionOrAddDirection::SetImage(const QString &fileName) {
  if (!fileName.isEmpty()) {
    FInfo->setText(SafeWideFormat(GetCatalogText(992), fileName));
    FMove->setText(GetCatalogText2(368));
    FAddDirectionButton->setText(GetCatalogText2(370));
  } else {
    FInfo->setText(GetCatalogText2(317));
    FMove->setText(GetCatalogText2(369));
    FAddDirectionButton->setText(GetCatalogText2(371));
  }
  // Names are shown as they are written, never as markup.
  FInfo->setTextFormat(Qt::PlainText);
  // The two sets of texts differ in length, so the size is worked out again.
  adjustSize();
}

}  // namespace quorvel
