/*
 * Lists synchronisation results in a tree, one heading for each group with its photos as rows
 * below. Fill builds the tree from results held by reference, so these must outlive the dialog.
 * The constructor fills it once and then lets FitColumns measure the texts; switching the
 * failed-only box runs Fill again but leaves the column widths alone.
 */
#include "tracks/ui/SyncGpsReport.h"

#include "tracks/GpsSyncItems.h"
#include "tracks/sync/SyncTexts.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QHeaderView>
#include <QScreen>
#include <QStyle>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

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
  // Each caption comes with its least width in pixels. The order must match the texts that Fill
  // gives to a row.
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
  for (const auto &column : columns) FColumnWidths << column.second;
  lvReport->setMinimumHeight(320);
  cbtnShowFailedOnly = new QCheckBox(tr("Show Failed Images Only"), pnlBack);
  ContentLayout->addWidget(lvReport, 1);
  ContentLayout->addWidget(cbtnShowFailedOnly);
  connect(cbtnShowFailedOnly, &QCheckBox::toggled, this, [this] { Fill(); });
  // Filling has to come before fitting, because the widths are measured from the rows.
  Fill();
  FitColumns();
}

void TfrmSyncGPSReport::FitColumns() {
  const int padding = 2 * lvReport->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, lvReport) + 12;
  int total = 0;
  for (int column = 0; column < FColumnWidths.size(); ++column) {
    // A column starts at the larger of its preset width and what its header needs, and longer row
    // texts then widen it. Each text is measured in its own font, so the bold cells of failed
    // photos fit too. Group headings are left out, as they span all columns.
    int width = std::max(FColumnWidths[column], lvReport->header()->sectionSizeHint(column));
    for (int group = 0; group < lvReport->topLevelItemCount(); ++group) {
      const QTreeWidgetItem *groupItem = lvReport->topLevelItem(group);
      for (int i = 0; i < groupItem->childCount(); ++i) {
        const QTreeWidgetItem *row = groupItem->child(i);
        width = std::max(width, QFontMetrics(row->font(column)).horizontalAdvance(row->text(column)) + padding);
      }
    }
    lvReport->setColumnWidth(column, width);
    total += width;
  }
  // The dialog opens wide enough for every column, as far as the screen allows.
  const QScreen *screen = this->screen();
  const int available = screen ? screen->availableGeometry().width() * 9 / 10 : total;
  // The upper bound is never below 900, as std::clamp needs ordered bounds. Columns of 1500 pixels
  // on a screen 1600 wide give 1440; a screen 900 wide gives 900 instead of 810.
  lvReport->setMinimumWidth(std::clamp(total + 2 * lvReport->frameWidth() + 4, 900, std::max(900, available)));
}

void TfrmSyncGPSReport::Fill() {
  lvReport->setUpdatesEnabled(false);
  lvReport->clear();
  const bool failedOnly = cbtnShowFailedOnly->isChecked();
  for (int group = 0; group < FResults.GroupCount(); ++group) {
    // A group without failures is skipped whole, so the filter leaves no empty headings. The
    // caption below is made from the group's first item, so a group must have one.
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
      // A failed photo is coloured across the whole row, and its time difference, column 7 counted
      // from 0, is also bold.
      if (!item.Found) {
        for (int column = 0; column < lvReport->columnCount(); ++column) row->setForeground(column, kFailedColor);
        QFont font = row->font(7);
        font.setBold(true);
        row->setFont(7, font);
      }
    }
    // Clearing the tree drops the old items with their open state, so each fill has to expand the
    // groups again.
    groupItem->setExpanded(true);
  }
  lvReport->setUpdatesEnabled(true);
}

}  // namespace quorvel
