#include "map/ui/MovePositionOrAddDirection.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "common/SafeFormat.h"
#include "common/TextCatalog.h"

namespace quorvel {

TfrmMovePositionOrAddDirection::TfrmMovePositionOrAddDirection(QWidget *parent)
    : QDialog(parent),
      m_Info(new QLabel(this)),
      m_Move(new QPushButton(this)),
      m_AddDirectionButton(new QPushButton(this)),
      m_Cancel(new QPushButton(GetCatalogText(9), this)) {
  setObjectName(QStringLiteral("frmMovePositionOrAddDirection"));
  setWindowTitle(GetCatalogText2(367));
  m_Info->setObjectName(QStringLiteral("lblInfo"));
  m_Info->setWordWrap(true);
  m_Info->setMinimumWidth(320);
  m_Move->setObjectName(QStringLiteral("btnMove"));
  m_AddDirectionButton->setObjectName(QStringLiteral("btnAddDirection"));
  m_Cancel->setObjectName(QStringLiteral("btnCancel"));
  m_Cancel->setAutoDefault(false);

  auto *icon = new QLabel(this);
  icon->setObjectName(QStringLiteral("Image1"));
  const int size = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
  icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion, nullptr, this).pixmap(size, size));
  icon->setAlignment(Qt::AlignTop);

  auto *top = new QHBoxLayout;
  top->addWidget(icon);
  top->addWidget(m_Info, 1);
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(8, 8, 8, 8);
  layout->addLayout(top);
  layout->addSpacing(8);
  layout->addWidget(m_Move);
  layout->addWidget(m_AddDirectionButton);
  layout->addWidget(m_Cancel);
  layout->setSizeConstraint(QLayout::SetFixedSize);

  connect(m_Move, &QPushButton::clicked, this, [this] {
    m_AddDirection = false;
    accept();
  });
  connect(m_AddDirectionButton, &QPushButton::clicked, this, [this] {
    m_AddDirection = true;
    accept();
  });
  connect(m_Cancel, &QPushButton::clicked, this, &QDialog::reject);
  SetImage(QString());
  SetDefaultChoice(false);
}

void TfrmMovePositionOrAddDirection::SetDefaultChoice(bool addDirection) {
  QPushButton *chosen = addDirection ? m_AddDirectionButton : m_Move;
  QPushButton *other = addDirection ? m_Move : m_AddDirectionButton;
  other->setDefault(false);
  other->setAutoDefault(false);
  chosen->setAutoDefault(true);
  chosen->setDefault(true);
  chosen->setFocus();
}

void TfrmMovePositionOrAddDirection::SetImage(const QString &fileName) {
  if (!fileName.isEmpty()) {
    m_Info->setText(SafeWideFormat(GetCatalogText(992), fileName));
    m_Move->setText(GetCatalogText2(368));
    m_AddDirectionButton->setText(GetCatalogText2(370));
  } else {
    m_Info->setText(GetCatalogText2(317));
    m_Move->setText(GetCatalogText2(369));
    m_AddDirectionButton->setText(GetCatalogText2(371));
  }
  // Names are shown as they are written, never as markup.
  m_Info->setTextFormat(Qt::PlainText);
  adjustSize();
}

}  // namespace quorvel
