#pragma once

#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QWidget>

namespace quorvel::test {

// Counts the paint events a widget gets from now on: whether something asked it to show anew. A
// picture of the widget paints it afresh and cannot tell that.
class TPaintCount : public QObject {
 public:
  explicit TPaintCount(QWidget *widget) : FWidget(widget) { widget->installEventFilter(this); }
  ~TPaintCount() override {
    if (FWidget) FWidget->removeEventFilter(this);
  }
  int Count() const { return FCount; }

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override {
    if (watched == FWidget && event->type() == QEvent::Paint) ++FCount;
    return false;
  }

 private:
  QPointer<QWidget> FWidget;
  int FCount = 0;
};

}  // namespace quorvel::test
