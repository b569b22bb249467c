#include "map/ui/MapPanel.h"

#include <QEvent>
#include <QLabel>
#include <QProgressBar>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>

#include "map/ui/MapView.h"

namespace quorvel {

TMapPanel::TMapPanel(TMapView *view, QWidget *parent)
    : QWidget(parent),
      m_View(view),
      m_Toolbar(new QToolBar(this)),
      m_StatusBar(new QStatusBar(this)),
      m_StatusLabel(new QLabel(m_StatusBar)),
      m_Progress(new QProgressBar(m_StatusBar)) {
  setObjectName(QStringLiteral("pnlMapPanel"));
  m_Toolbar->setObjectName(QStringLiteral("tbMapTop"));
  m_StatusBar->setObjectName(QStringLiteral("sbMap"));
  m_StatusBar->setSizeGripEnabled(false);
  m_StatusLabel->setObjectName(QStringLiteral("lblTrackPointDistanceInfo"));
  m_StatusLabel->setText(QStringLiteral(" "));
  m_Progress->setObjectName(QStringLiteral("pbMap"));
  m_Progress->setTextVisible(false);
  m_Progress->hide();
  m_StatusBar->addWidget(m_StatusLabel, 1);
  m_StatusBar->addWidget(m_Progress);
  m_StatusBar->installEventFilter(this);

  auto *pnlMap = new QWidget(this);
  pnlMap->setObjectName(QStringLiteral("pnlMap"));
  auto *mapLayout = new QVBoxLayout(pnlMap);
  mapLayout->setContentsMargins(0, 0, 0, 0);
  view->setParent(pnlMap);
  mapLayout->addWidget(view);

  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(m_Toolbar);
  layout->addWidget(pnlMap, 1);
  layout->addWidget(m_StatusBar);
}

void TMapPanel::SetEditPanel(QWidget *panel) {
  panel->setParent(this);
  static_cast<QVBoxLayout *>(layout())->insertWidget(1, panel);
}

void TMapPanel::SetStatusText(const QString &text) {
  m_StatusLabel->setText(text);
  m_StatusLabel->setToolTip(text);
}

void TMapPanel::ShowProgress(int max) {
  m_Progress->setMaximum(max);
  m_Progress->setValue(0);
  m_StatusLabel->hide();
  m_Progress->setFixedWidth(m_StatusBar->contentsRect().width());
  m_Progress->show();
}

void TMapPanel::StepProgress() { m_Progress->setValue(m_Progress->value() + 1); }

void TMapPanel::HideProgress() {
  m_Progress->hide();
  m_StatusLabel->show();
}

bool TMapPanel::eventFilter(QObject *watched, QEvent *event) {
  if (watched == m_StatusBar && event->type() == QEvent::Resize && m_Progress->isVisible())
    m_Progress->setFixedWidth(m_StatusBar->contentsRect().width());
  return QWidget::eventFilter(watched, event);
}

}  // namespace quorvel
