/*
 * Builds a toolbar with a cancel action and a percentage bar, and redraws it from a TSaveProgress.
 * It keeps no counts itself, so its owner calls ShowProgress after each change.
 */
#include "mainwindow/metadata/ui/SaveProgressBar.h"

#include "common/text/Translation.h"

#include <QAction>
#include <QProgressBar>
#include <QStyle>

#include <algorithm>

namespace quorvel {

TSaveProgressBar::TSaveProgressBar(QWidget *parent) : QToolBar(parent) {
  setObjectName(QStringLiteral("tbSave"));
  setMovable(false);
  setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  acSaveCancel = addAction(style()->standardIcon(QStyle::SP_DialogCancelButton), TranslateText(QStringLiteral("Cancel")));
  acSaveCancel->setObjectName(QStringLiteral("acSaveCancel"));
  pbSave = new QProgressBar(this);
  pbSave->setFormat(QStringLiteral("%p%"));
  pbSave->setRange(0, 0);
  // The bar takes the toolbar's width beside the cancel button.
  pbSave->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  pbSave->setContentsMargins(0, 0, 5, 0);
  addWidget(pbSave);
  hide();
}

void TSaveProgressBar::ShowProgress(const TSaveProgress &progress) {
  // A range of 0 to 0 is Qt's busy indicator, so a Maximum of 0 becomes 1 and shows an empty bar.
  // The range goes first because setValue ignores values outside it.
  pbSave->setRange(0, std::max(progress.Maximum, 1));
  pbSave->setValue(progress.Position);
  setVisible(progress.Shown);
}

}  // namespace quorvel
