/*
 * Watches a toolbar through an event filter and places its widgets by hand while the toolbar's own
 * layout is disabled. Events lead through eventFilter to RelayoutLater, which queues one Relayout
 * however many events arrive before it runs. Relayout first sorts the widgets into rows, then sets
 * their geometry and the toolbar's minimum height. SetWrapping starts all this and, when wrapping
 * ends, puts the toolbar's own layout back to work.
 */
#include "settings/ui/ToolbarWrap.h"

#include <QAction>
#include <QEvent>
#include <QLayout>
#include <QSet>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <vector>

namespace quorvel {

// The name is what SetWrapping finds the wrap by: without Q_OBJECT the type alone would match any
// QObject child.
TToolbarWrap::TToolbarWrap(QToolBar &toolbar) : QObject(&toolbar), FToolbar(toolbar) {
  setObjectName(QStringLiteral("toolbarWrap"));
}

void TToolbarWrap::SetWrapping(QToolBar &toolbar, bool wrap) {
  auto *wrapping = toolbar.findChild<TToolbarWrap *>(QStringLiteral("toolbarWrap"), Qt::FindDirectChildrenOnly);
  if (wrap == (wrapping != nullptr)) return;
  QLayout *own = toolbar.layout();
  if (wrap) {
    wrapping = new TToolbarWrap(toolbar);
    if (own) own->setEnabled(false);
    toolbar.installEventFilter(wrapping);
    wrapping->Relayout();
    return;
  }
  // Deleting the wrap also removes its event filter and drops a Relayout still queued for it, so
  // neither disturbs the restored layout.
  delete wrapping;
  toolbar.setMinimumHeight(0);
  if (own) {
    own->setEnabled(true);
    own->invalidate();
    own->activate();
  }
}

bool TToolbarWrap::eventFilter(QObject *watched, QEvent *event) {
  if (watched == &FToolbar) {
    switch (event->type()) {
      case QEvent::ChildRemoved:
        // The switched-off layout no longer hears of a widget that goes (no longer a widget by now):
        // it forgets its item as it would.
        if (QLayout *own = FToolbar.layout()) {
          const QObject *child = static_cast<QChildEvent *>(event)->child();
          for (int i = 0; QLayoutItem *item = own->itemAt(i); ++i)
            if (item->widget() == child) {
              delete own->takeAt(i);
              break;
            }
        }
        RelayoutLater();
        break;
      case QEvent::Resize:
      case QEvent::Show:
      case QEvent::LayoutRequest:
      case QEvent::ActionAdded:
      case QEvent::ActionChanged:
      case QEvent::ActionRemoved:
      case QEvent::StyleChange:
        RelayoutLater();
        break;
      default:
        break;
    }
  }
  return QObject::eventFilter(watched, event);
}

void TToolbarWrap::RelayoutLater() {
  if (FQueued) return;
  FQueued = true;
  QMetaObject::invokeMethod(
      this,
      [this] {
        // Cleared before the pass, so events that Relayout itself causes can queue another one.
        FQueued = false;
        Relayout();
      },
      Qt::QueuedConnection);
}

// Fills the rows greedily. With a width of 100, no margins, a spacing of 4 and three items 40
// wide, the items would start at 0, 44 and 88; the third would end at 128, so it opens a second
// row.
void TToolbarWrap::Relayout() {
  struct TItem {
    QWidget *Widget;
    QSize Size;
    bool Separator;
  };
  const QLayout *own = FToolbar.layout();
  const QMargins margins = FToolbar.contentsMargins() + (own ? own->contentsMargins() : QMargins());
  const int spacing = own ? std::max(0, own->spacing()) : 0;
  const int right = FToolbar.width() - margins.right();
  // A separator neither begins nor ends a row.
  std::vector<std::vector<TItem>> rows(1);
  QSet<const QWidget *> items;
  int x = margins.left();
  for (QAction *action : FToolbar.actions()) {
    QWidget *widget = FToolbar.widgetForAction(action);
    if (!widget) continue;
    items.insert(widget);
    if (!action->isVisible()) {
      widget->hide();
      continue;
    }
    const QSize size = widget->sizeHint();
    // An empty row takes its first item whatever the width, so an item wider than the toolbar
    // still gets a place.
    if (!rows.back().empty() && x + size.width() > right) {
      if (rows.back().back().Separator) {
        rows.back().back().Widget->hide();
        rows.back().pop_back();
      }
      rows.emplace_back();
      x = margins.left();
    }
    if (action->isSeparator() && rows.back().empty()) {
      widget->hide();
      continue;
    }
    rows.back().push_back({widget, size, action->isSeparator()});
    x += size.width() + spacing;
  }
  int y = margins.top();
  for (const std::vector<TItem> &row : rows) {
    if (row.empty()) continue;
    int height = 0;
    for (const TItem &item : row) height = std::max(height, item.Size.height());
    int left = margins.left();
    for (const TItem &item : row) {
      item.Widget->setGeometry(left, y, item.Size.width(), height);
      item.Widget->show();
      left += item.Size.width() + spacing;
    }
    y += height + spacing;
  }
  // What belongs to no item (the "»" button) stays hidden: nothing is left out of the rows.
  for (QToolButton *button : FToolbar.findChildren<QToolButton *>(Qt::FindDirectChildrenOnly))
    if (!items.contains(button)) button->hide();
  // After the last row y is one spacing too far: two rows of 20 with a spacing of 4 and no margins
  // give 44, not 48. The max keeps the top margin whole when there was no row.
  FToolbar.setMinimumHeight(std::max(margins.top(), y - spacing) + margins.bottom());
}

}  // namespace quorvel
