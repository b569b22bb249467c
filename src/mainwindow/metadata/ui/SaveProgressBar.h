#pragma once

#include "mainwindow/metadata/SaveProgress.h"

#include <QToolBar>

class QAction;
class QProgressBar;

namespace quorvel {

// The bar below the file list while the save queue works: a cancel button and the progress.
class TSaveProgressBar : public QToolBar {
  Q_OBJECT

 public:
  explicit TSaveProgressBar(QWidget *parent = nullptr);

  // Shows, hides and fills the bar as the progress says.
  void ShowProgress(const TSaveProgress &progress);

  QAction *acSaveCancel;
  QProgressBar *pbSave;
};

}  // namespace quorvel
