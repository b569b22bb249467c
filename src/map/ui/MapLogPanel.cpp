#include "map/ui/MapLogPanel.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDockWidget>
#include <QEvent>
#include <QFontDatabase>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextEdit>
#include <QToolBar>
#include <QVBoxLayout>

#include "common/text/Translation.h"
#include "map/page/GoogleMap.h"

namespace quorvel {

TMapLogPanel::TMapLogPanel(TGoogleMap &map, QDockWidget *dock, QWidget *parent)
    : QWidget(parent), FMap(map), FDock(dock), FToolbar(new QToolBar(this)), FText(new QTextEdit(this)) {
  FToolbar->setObjectName(QStringLiteral("tbMapLog"));
  FText->setObjectName(QStringLiteral("memMapLog"));
  FText->setReadOnly(true);
  FText->setLineWrapMode(QTextEdit::NoWrap);
  FText->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(FToolbar);
  layout->addWidget(FText);

  FErrorsOnly = AddAction(QStringLiteral("acMapLogShowErrorsOnly"), QStringLiteral("Show Errors Only"), true);
  FDateAndTime = AddAction(QStringLiteral("acMapLogShowDateAndTime"), QStringLiteral("Show Date and Time"), true);
  FClear = AddAction(QStringLiteral("acMapLogClear"), QStringLiteral("Clear"), false);
  FSelectAll = AddAction(QStringLiteral("acMapLogSelectAll"), QStringLiteral("Select All"), false);
  FCopy = AddAction(QStringLiteral("acMapLogCopy2Clipbrd"), QStringLiteral("Copy to Clipboard"), false);
  FShowErrors = new QAction(TranslateText(QStringLiteral("Show Map Log")), this);
  FShowErrors->setObjectName(QStringLiteral("acMapShowErrors"));
  for (QAction *action : {FErrorsOnly, FDateAndTime, FClear, FSelectAll, FCopy}) FToolbar->addAction(action);

  connect(FErrorsOnly, &QAction::triggered, this, [this] { RebuildMapLog(); });
  connect(FDateAndTime, &QAction::triggered, this, [this] { RebuildMapLog(); });
  connect(FClear, &QAction::triggered, this, [this] { FMap.ClearLog(); });
  connect(FSelectAll, &QAction::triggered, FText, &QTextEdit::selectAll);
  connect(FCopy, &QAction::triggered, this, [this] { QApplication::clipboard()->setText(FText->toPlainText()); });
  connect(FShowErrors, &QAction::triggered, this, [this] {
    if (DockShown()) {
      FErrorsOnly->trigger();
    } else {
      FErrorsOnly->setChecked(true);
      ShowDock();
    }
  });

  FMap.OnLogItemAdded = [this](const TGoogleMapLogItem &item) { MapLogItemAdded(item); };
  FMap.OnLogCleared = [this] { RebuildMapLog(); };
  if (FDock)
    connect(FDock, &QDockWidget::visibilityChanged, this, [this](bool visible) {
      if (visible) RebuildMapLog();
    });
  // A failing layer adds a line at every poll: the user who scrolled up to an earlier one keeps it in
  // view; back at the end, the log follows again.
  QScrollBar *bar = FText->verticalScrollBar();
  connect(bar, &QAbstractSlider::actionTriggered, this,
          [this, bar] { FFollowEnd = bar->sliderPosition() >= bar->maximum(); });
}

QAction *TMapLogPanel::AddAction(const QString &name, const QString &caption, bool checkable) {
  auto *action = new QAction(TranslateText(caption), this);
  action->setObjectName(name);
  action->setCheckable(checkable);
  return action;
}

QAction *TMapLogPanel::Command(const QString &name) const {
  for (QAction *action : {FErrorsOnly, FDateAndTime, FClear, FSelectAll, FCopy})
    if (action->objectName() == name) return action;
  return nullptr;
}

void TMapLogPanel::SetShowErrorsOnly(bool on) {
  FErrorsOnly->setChecked(on);
  RebuildMapLog();
}

void TMapLogPanel::SetShowDateAndTime(bool on) {
  FDateAndTime->setChecked(on);
  RebuildMapLog();
}

bool TMapLogPanel::DockShown() const { return FDock && FDock->isVisible(); }

// A dock behind another's tab is "visible" but out of sight.
bool TMapLogPanel::DockInSight() const { return DockShown() && !FDock->visibleRegion().isEmpty(); }

void TMapLogPanel::ShowDock() {
  if (!FDock) return;
  FDock->show();
  FDock->raise();
}

// The last line comes into view from its start: a script call is longer than the panel is wide, and
// its end alone says nothing.
void TMapLogPanel::ScrollToEnd() {
  FText->moveCursor(QTextCursor::End);
  FText->moveCursor(QTextCursor::StartOfBlock);
  FText->ensureCursorVisible();
}

// A hidden dock is filled when it is shown.
void TMapLogPanel::RebuildMapLog() {
  FText->clear();
  if (!DockShown()) return;
  FText->setCurrentFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  for (const auto &item : FMap.Log()) AddMapLogLine(*item);
  FFollowEnd = true;
  ScrollToEnd();
}

void TMapLogPanel::AddMapLogLine(const TGoogleMapLogItem &item) {
  if (FErrorsOnly->isChecked() && !item.HasError()) return;
  // An error brings the log into sight, also from behind another panel's tab, where it is filled
  // but unseen.
  if (item.HasError() && !DockInSight()) {
    FErrorsOnly->setChecked(true);
    ShowDock();
    RebuildMapLog();
    return;
  }
  QTextCursor cursor(FText->document());
  cursor.movePosition(QTextCursor::End);
  if (!FText->document()->isEmpty()) cursor.insertBlock();
  QTextCharFormat format;
  format.setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  // Other lines take no colour of their own: they are drawn in the palette's text colour of the moment.
  if (item.HasError()) format.setForeground(ErrorColour());
  cursor.insertText(FDateAndTime->isChecked() ? item.DisplayTextWithTime() : item.DisplayText(), format);
}

// A red that reads on the box in either theme: pure red is too dark on near-black and a little pale on
// white.
QColor TMapLogPanel::ErrorColour() const {
  return FText->palette().color(QPalette::Base).lightness() < 128 ? QColor(255, 100, 100) : QColor(200, 0, 0);
}

// The errors' red is chosen for the theme: another theme writes the lines anew.
void TMapLogPanel::changeEvent(QEvent *event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::PaletteChange) RebuildMapLog();
}

void TMapLogPanel::MapLogItemAdded(const TGoogleMapLogItem &item) {
  if (!DockShown() && !item.HasError()) return;
  AddMapLogLine(item);
  if (FFollowEnd) ScrollToEnd();
}

}  // namespace quorvel
