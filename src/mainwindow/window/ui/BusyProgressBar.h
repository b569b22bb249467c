#pragma once

#include <QProgressBar>

namespace quorvel {

// The status bar's progress of a long operation: its text, a blank and the share done, rounded as the
// window's title rounds it.
class TBusyProgressBar : public QProgressBar {
  Q_OBJECT

 public:
  explicit TBusyProgressBar(QWidget *parent = nullptr) : QProgressBar(parent) {}

  void SetOperationText(const QString &text);
  QString text() const override;

 private:
  QString FOperationText;
};

}  // namespace quorvel
