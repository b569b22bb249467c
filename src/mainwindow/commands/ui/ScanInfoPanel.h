#pragma once

#include "mainwindow/commands/FlatScan.h"

#include <QTimer>
#include <QWidget>

class QLabel;

namespace quorvel {

// The panel under the file list while a flat scan runs: what is scanned, and the two counter lines,
// refreshed twice a second with a growing row of dots.
class TScanInfoPanel : public QWidget {
 public:
  explicit TScanInfoPanel(QWidget *parent = nullptr);

  // Shows the panel with zero counters and starts the refresh.
  void Start();
  void Stop();
  void SetFolder(const QString &folder);
  // The counters the next refresh shows.
  void SetCounts(const TFlatScanCounts &counts) { FCounts = counts; }
  void Refresh();

  QLabel *lblSearchInfo;
  QLabel *lblSearchDir;
  QLabel *lblSearchInfoScanned;
  QLabel *lblSearchInfoFound;
  QTimer timSearchInfo;

 private:
  TFlatScanCounts FCounts;
  QString FDots;
};

}  // namespace quorvel
