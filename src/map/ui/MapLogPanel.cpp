#include "map/ui/MapLogPanel.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDockWidget>
#include <QFontDatabase>
#include <QTextCursor>
#include <QTextEdit>
#include <QToolBar>
#include <QVBoxLayout>

#include "common/Translation.h"
#include "map/GoogleMap.h"

namespace quorvel {

TMapLogPanel::TMapLogPanel(TGoogleMap &map, QDockWidget *dock, QWidget *parent)
    : QWidget(parent), m_Map(map), m_Dock(dock), m_Toolbar(new QToolBar(this)), m_Text(new QTextEdit(this)) {
  m_Toolbar->setObjectName(QStringLiteral("tbMapLog"));
  m_Text->setObjectName(QStringLiteral("memMapLog"));
  m_Text->setReadOnly(true);
  m_Text->setLineWrapMode(QTextEdit::NoWrap);
  m_Text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(m_Toolbar);
  layout->addWidget(m_Text);

  m_ErrorsOnly = AddAction(QStringLiteral("acMapLogShowErrorsOnly"), QStringLiteral("Show Errors Only"), true);
  m_DateAndTime = AddAction(QStringLiteral("acMapLogShowDateAndTime"), QStringLiteral("Show Date and Time"), true);
  m_Clear = AddAction(QStringLiteral("acMapLogClear"), QStringLiteral("Clear"), false);
  m_SelectAll = AddAction(QStringLiteral("acMapLogSelectAll"), QStringLiteral("Select All"), false);
  m_Copy = AddAction(QStringLiteral("acMapLogCopy2Clipbrd"), QStringLiteral("Copy to Clipboard"), false);
  m_ShowErrors = new QAction(TranslateText(QStringLiteral("Show Map Log")), this);
  m_ShowErrors->setObjectName(QStringLiteral("acMapShowErrors"));
  for (QAction *action : {m_ErrorsOnly, m_DateAndTime, m_Clear, m_SelectAll, m_Copy}) m_Toolbar->addAction(action);

  connect(m_ErrorsOnly, &QAction::triggered, this, [this] { RebuildMapLog(); });
  connect(m_DateAndTime, &QAction::triggered, this, [this] { RebuildMapLog(); });
  connect(m_Clear, &QAction::triggered, this, [this] { m_Map.ClearLog(); });
  connect(m_SelectAll, &QAction::triggered, m_Text, &QTextEdit::selectAll);
  connect(m_Copy, &QAction::triggered, this, [this] { QApplication::clipboard()->setText(m_Text->toPlainText()); });
  connect(m_ShowErrors, &QAction::triggered, this, [this] {
    if (DockShown()) {
      m_ErrorsOnly->trigger();
    } else {
      m_ErrorsOnly->setChecked(true);
      ShowDock();
    }
  });

  m_Map.OnLogItemAdded = [this](const TGoogleMapLogItem &item) { MapLogItemAdded(item); };
  m_Map.OnLogCleared = [this] { RebuildMapLog(); };
  if (m_Dock)
    connect(m_Dock, &QDockWidget::visibilityChanged, this, [this](bool visible) {
      if (visible) RebuildMapLog();
    });
}

QAction *TMapLogPanel::AddAction(const QString &name, const QString &caption, bool checkable) {
  auto *action = new QAction(TranslateText(caption), this);
  action->setObjectName(name);
  action->setCheckable(checkable);
  return action;
}

bool TMapLogPanel::DockShown() const { return m_Dock && m_Dock->isVisible(); }

void TMapLogPanel::ShowDock() {
  if (!m_Dock) return;
  m_Dock->show();
  m_Dock->raise();
}

void TMapLogPanel::ScrollToEnd() {
  m_Text->moveCursor(QTextCursor::End);
  m_Text->ensureCursorVisible();
}

// A hidden dock is filled when it is shown.
void TMapLogPanel::RebuildMapLog() {
  m_Text->clear();
  if (!DockShown()) return;
  m_Text->setCurrentFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  for (const auto &item : m_Map.Log()) AddMapLogLine(*item);
  ScrollToEnd();
}

void TMapLogPanel::AddMapLogLine(const TGoogleMapLogItem &item) {
  if (m_ErrorsOnly->isChecked() && !item.HasError()) return;
  if (item.HasError() && !DockShown()) {
    m_ErrorsOnly->setChecked(true);
    ShowDock();
    return;
  }
  QTextCursor cursor(m_Text->document());
  cursor.movePosition(QTextCursor::End);
  if (!m_Text->document()->isEmpty()) cursor.insertBlock();
  QTextCharFormat format;
  format.setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  format.setForeground(item.HasError() ? QBrush(Qt::red) : m_Text->palette().text());
  cursor.insertText(m_DateAndTime->isChecked() ? item.DisplayTextWithTime() : item.DisplayText(), format);
}

void TMapLogPanel::MapLogItemAdded(const TGoogleMapLogItem &item) {
  if (!DockShown() && !item.HasError()) return;
  AddMapLogLine(item);
  ScrollToEnd();
}

}  // namespace quorvel
