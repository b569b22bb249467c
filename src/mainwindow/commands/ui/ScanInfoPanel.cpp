/*
 * Shows the progress of a subfolder scan in four labels. Start empties the counters and the
 * folder, shows the panel and starts a timer whose ticks call Refresh. Folder names appear as soon
 * as they are set, while counters wait in a field for the next tick. Stop ends the ticks and hides
 * the panel.
 */
#include "mainwindow/commands/ui/ScanInfoPanel.h"

#include "common/base/SafeFormat.h"
#include "common/text/Translation.h"

#include <QLabel>
#include <QVBoxLayout>

namespace quorvel {

TScanInfoPanel::TScanInfoPanel(QWidget *parent) : QWidget(parent) {
  setObjectName(QStringLiteral("pnlSearchInfo"));
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 2, 4, 2);
  layout->setSpacing(1);
  lblSearchInfo = new QLabel(this);
  lblSearchDir = new QLabel(this);
  lblSearchDir->setTextFormat(Qt::PlainText);  // a folder's name
  lblSearchInfoScanned = new QLabel(this);
  lblSearchInfoFound = new QLabel(this);
  for (QLabel *label : {lblSearchInfo, lblSearchDir, lblSearchInfoScanned, lblSearchInfoFound}) layout->addWidget(label);
  lblSearchDir->setTextFormat(Qt::PlainText);
  timSearchInfo.setInterval(500);
  QObject::connect(&timSearchInfo, &QTimer::timeout, this, [this] { Refresh(); });
  hide();
}

void TScanInfoPanel::Start() {
  FDots.clear();
  FCounts = {};
  lblSearchDir->clear();
  // Refreshing before the timer starts shows the first line without dots, as Refresh adds one only
  // while the timer runs.
  Refresh();
  show();
  timSearchInfo.start();
}

void TScanInfoPanel::Stop() {
  timSearchInfo.stop();
  hide();
}

void TScanInfoPanel::SetFolder(const QString &folder) {
  // The name is shortened in the middle for the width at this moment: a panel 500 wide allows 490,
  // one of 150 still 200. A later resize does not shorten it again.
  lblSearchDir->setText(fontMetrics().elidedText(folder, Qt::ElideMiddle, std::max(200, width() - 10)));
}

void TScanInfoPanel::Refresh() {
  if (timSearchInfo.isActive()) {
    // The row grows to 20 dots and the next tick empties it, so it repeats after 21 ticks, or 10.5
    // seconds.
    if (FDots.size() >= 20) FDots.clear();
    else FDots += u'.';
  }
  lblSearchInfo->setText(TranslateText(QStringLiteral("Scanning Subfolders (press ESC to cancel)")) + FDots);
  lblSearchInfoScanned->setText(SafeWideFormat(TranslateText(QStringLiteral("Scanned %d images and %d folders")),
                                                FCounts.ImagesScanned, FCounts.FoldersScanned));
  lblSearchInfoFound->setText(SafeWideFormat(TranslateText(QStringLiteral("Found %d images in %d folders")),
                                              FCounts.ImagesFound, FCounts.FoldersFound));
}

}  // namespace quorvel
