#include "mainwindow/window/ui/BusyProgressBar.h"

#include "mainwindow/filelist/FileCounts.h"

namespace quorvel {

void TBusyProgressBar::SetOperationText(const QString &text) {
  FOperationText = text;
  update();
}

// The text is the operation's own: no part of it is read as a placeholder of the bar's format.
QString TBusyProgressBar::text() const {
  return FOperationText + QStringLiteral(" %1%").arg(RoundedPercent(value() - minimum(), maximum() - minimum()));
}

}  // namespace quorvel
