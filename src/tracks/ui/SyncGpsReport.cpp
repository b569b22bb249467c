#include "tracks/ui/SyncGpsReport.h"

#include "tracks/GpsSyncItems.h"
#include "tracks/sync/SyncTexts.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace quorvel {

namespace {

const QColor kFailedColor(192, 0, 75);

}  // namespace

TfrmSyncGPSReport::TfrmSyncGPSReport(QWidget *owner, const TGpsSyncItems &results)
    : TfrmQuorvelCustomForm(owner), FResults(results) {
  setWindowTitle(tr("GPS Synchronization Report"));
  btnOk->setText(tr("Ok"));
  btnCancel->hide();
  btnHelp->hide();
  lvReport = new QTreeWidget(pnlBack);
  lvReport->setRootIsDecorated(false);
  lvReport->setSelectionBehavior(QAbstractItemView::SelectRows);
  lvReport->setAllColumnsShowFocus(true);
  const QList<QPair<QString, int>> columns{{tr("Image File"), 125},
                                           {tr("Taken Date"), 80},
                                           {tr("Corrections (Time Zone, Manual)"), 80},
                                           {tr("Taken Date Corrected"), 135},
                                           {tr("Time Zone ID"), 100},
                                           {tr("Track Point Index"), 100},
                                           {tr("Track Point Date/Time [UTC]"), 130},
                                           {tr("Time Difference"), 120}};
  QStringList captions;
  for (const auto &column : columns) captions << column.first;
  lvReport->setHeaderLabels(captions);
  for (int i = 0; i < columns.size(); ++i) lvReport->setColumnWidth(i, columns[i].second);
  lvReport->setMinimumSize(900, 320);
  cbtnShowFailedOnly = new QCheckBox(tr("Show Failed Images Only"), pnlBack);
  ContentLayout->addWidget(lvReport, 1);
  ContentLayout->addWidget(cbtnShowFailedOnly);
  connect(cbtnShowFailedOnly, &QCheckBox::toggled, this, [this] { Fill(); });
  Fill();
}

void TfrmSyncGPSReport::Fill() {
  lvReport->setUpdatesEnabled(false);
  lvReport->clear();
  const bool failedOnly = cbtnShowFailedOnly->isChecked();
  for (int group = 0; group < FResults.GroupCount(); ++group) {
    if (failedOnly && !FResults.GroupHasNotFound(group)) continue;
    auto *groupItem = new QTreeWidgetItem(lvReport, {SyncGroupCaption(*FResults.GroupItem(group, 0))});
    groupItem->setFirstColumnSpanned(true);
    QFont bold = groupItem->font(0);
    bold.setBold(true);
    groupItem->setFont(0, bold);
    for (int i = 0; i < FResults.GroupItemCount(group); ++i) {
      const TGpsSyncItem &item = *FResults.GroupItem(group, i);
      if (failedOnly && item.Found) continue;
      auto *row = new QTreeWidgetItem(groupItem, {QFileInfo(item.FileName).fileName(), SyncTakenDateText(item),
                                                  SyncCorrectionsText(item), SyncDateTimeText(item.UtcTime),
                                                  item.ZoneText, SyncPointIndexText(item),
                                                  SyncDateTimeText(item.PointTime), FormatSyncTimeSpan(item.Diff)});
      if (!item.Found) {
        for (int column = 0; column < lvReport->columnCount(); ++column) row->setForeground(column, kFailedColor);
        QFont font = row->font(7);
        font.setBold(true);
        row->setFont(7, font);
      }
    }
    groupItem->setExpanded(true);
  }
  lvReport->setUpdatesEnabled(true);
}

}  // namespace quorvel
