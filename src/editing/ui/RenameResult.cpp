/*
 * Lays two lists of paths out as a two-column tree, with a heading for each folder and a row for
 * each file, and asks whether to go ahead, go back or cancel. FillList rebuilds the rows, FitNames
 * then measures them into FNameWidths, and SizeColumns shares the real width out by those figures,
 * again after each resize of the viewport. ShowAsErrorList turns the same dialog into a report of
 * failures: it sets FErrorMode and FOutcomes first, because the captions, the rows and the way the
 * dialog closes depend on them.
 */
#include "editing/ui/RenameResult.h"

#include "common/text/Translation.h"
#include "editing/RenameResultList.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace quorvel {

TfrmRenameResult::TfrmRenameResult(QWidget *owner, QStringList currentPaths, QStringList newPaths)
    : TfrmQuorvelCustomForm(owner), FCurrentPaths(std::move(currentPaths)), FNewPaths(std::move(newPaths)) {
  setObjectName(QStringLiteral("frmRenameResult"));
  setSizeGripEnabled(true);
  SetResizable(Qt::Horizontal | Qt::Vertical);
  lblFiles = new QLabel(pnlBack);
  lvFiles = new QTreeWidget(pnlBack);
  lvFiles->setObjectName(QStringLiteral("lvFiles"));
  lvFiles->setColumnCount(2);
  lvFiles->setRootIsDecorated(false);
  lvFiles->setSelectionBehavior(QAbstractItemView::SelectRows);
  // SizeColumns sets both widths itself; a stretching last section would override the second.
  lvFiles->header()->setStretchLastSection(false);
  // The viewport's own resize is watched because its width already leaves out the frame and a
  // visible scroll bar.
  lvFiles->viewport()->installEventFilter(this);
  ContentLayout->addWidget(lblFiles);
  ContentLayout->addWidget(lvFiles, 1);
  btnBack = new QPushButton(pnlBack);
  ButtonLayout->insertWidget(ButtonLayout->indexOf(btnOk), btnBack);
  // The caller can tell this result, 4, from QDialog's Accepted (1) and Rejected (0).
  connect(btnBack, &QPushButton::clicked, this, [this] { done(kBackResult); });
  SetCaptions();
  FillList();
}

void TfrmRenameResult::SetCaptions() {
  setWindowTitle(FErrorMode ? TranslateText(QStringLiteral("Rename Image Files")) + QStringLiteral(" - ") +
                                  TranslateText(QStringLiteral("Error"))
                            : TranslateText(QStringLiteral("Rename Image Files")));
  lblFiles->setText(TranslateText(FErrorMode ? QStringLiteral("The following image files can't be renamed")
                                             : QStringLiteral("The following image files will be renamed")) +
                    QStringLiteral(":"));
  lvFiles->setHeaderLabels({TranslateText(QStringLiteral("Current Name")), TranslateText(QStringLiteral("New Name"))});
  btnBack->setText(TranslateText(QStringLiteral("Back")));
}

void TfrmRenameResult::FillList() {
  lvFiles->clear();
  const QColor grey = palette().color(QPalette::Disabled, QPalette::Text);
  const QColor red(192, 0, 75);
  // Outcomes go along in error mode alone; a null pointer asks for the plain list before the
  // rename.
  for (const TRenameListGroup &group : GroupRenameList(FCurrentPaths, FNewPaths, FErrorMode ? &FOutcomes : nullptr)) {
    auto *folder = new QTreeWidgetItem(lvFiles, {group.Folder});
    folder->setFirstColumnSpanned(true);
    // Without the selectable flag a heading can't be picked like a file.
    folder->setFlags(Qt::ItemIsEnabled);
    QFont bold = folder->font(0);
    bold.setBold(true);
    folder->setFont(0, bold);
    for (const TRenameListItem &item : group.Items) {
      auto *row = new QTreeWidgetItem(folder, {item.CurrentName, item.NewName});
      // Before the rename, grey marks files that keep their name; in error mode the rows are red
      // throughout.
      if (FErrorMode || item.Unchanged()) {
        for (int column = 0; column < 2; ++column) row->setForeground(column, FErrorMode ? red : grey);
      }
    }
    folder->setExpanded(true);
  }
  FitNames();
}

void TfrmRenameResult::FitNames() {
  // Starting from the header's own hints keeps the column titles whole even when the names are
  // short.
  for (int column = 0; column < 2; ++column) FNameWidths[column] = lvFiles->header()->sectionSizeHint(column);
  // A folder's line spans both columns; its files are indented.
  int folders = 0;
  for (int row = 0; row < lvFiles->topLevelItemCount(); ++row) {
    const QModelIndex folder = lvFiles->model()->index(row, 0);
    folders = std::max(folders, lvFiles->sizeHintForIndex(folder).width());
    for (int file = 0; file < lvFiles->model()->rowCount(folder); ++file)
      for (int column = 0; column < 2; ++column)
        FNameWidths[column] =
            std::max(FNameWidths[column], lvFiles->sizeHintForIndex(lvFiles->model()->index(file, column, folder)).width() +
                                              (column == 0 ? lvFiles->indentation() : 0));
  }
  // The second column takes up what a long folder line still lacks: with names needing 120 and 100
  // and a folder line of 300, it grows to 180.
  FNameWidths[1] = std::max(FNameWidths[1], folders - FNameWidths[0]);
  int width = FNameWidths[0] + FNameWidths[1] + 2 * lvFiles->frameWidth() +
              style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, lvFiles);
  // At most nine tenths of the work area, so 1728 of 1920 pixels; an empty area sets no limit.
  if (const QRect work = WorkArea(); !work.isEmpty()) width = std::min(width, work.width() * 9 / 10);
  lvFiles->setMinimumWidth(width);
  // Called directly, since a new minimum width need not cause a resize event.
  SizeColumns();
}

void TfrmRenameResult::SizeColumns() {
  const int width = lvFiles->viewport()->width();
  // Too narrow for both: the list scrolls.
  if (width < FNameWidths[0] + FNameWidths[1]) {
    for (int column = 0; column < 2; ++column) lvFiles->setColumnWidth(column, FNameWidths[column]);
    return;
  }
  // The test above ensures the lower bound doesn't exceed the upper, as std::clamp requires. With
  // a width of 500 and needs of 300 and 150, half is 250, so the first column gets 300 and the
  // second 200.
  const int first = std::clamp(width / 2, FNameWidths[0], width - FNameWidths[1]);
  lvFiles->setColumnWidth(0, first);
  lvFiles->setColumnWidth(1, width - first);
}

bool TfrmRenameResult::eventFilter(QObject *watched, QEvent *event) {
  if (lvFiles && watched == lvFiles->viewport() && event->type() == QEvent::Resize) SizeColumns();
  return TfrmQuorvelCustomForm::eventFilter(watched, event);
}

void TfrmRenameResult::ShowAsErrorList(const std::vector<bool> &outcomes) {
  FOutcomes = outcomes;
  FErrorMode = true;
  // The icon and its row are built on the first call; a later call just refreshes the captions and
  // the list.
  if (!Image1) {
    const int size = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    Image1 = new QLabel(pnlBack);
    Image1->setObjectName(QStringLiteral("Image1"));
    const QPixmap warning = style()->standardIcon(QStyle::SP_MessageBoxWarning, nullptr, this).pixmap(size, size);
    Image1->setPixmap(warning);
    // The logical size keeps the label from growing too large on a high-density screen.
    Image1->setFixedSize(warning.deviceIndependentSize().toSize());
    // The warning sits before its label as in a message box, the list close below both.
    auto *header = new QHBoxLayout;
    header->setSpacing(10);
    // The label has to leave the vertical layout before it joins the row beside the icon.
    ContentLayout->removeWidget(lblFiles);
    header->addWidget(Image1);
    header->addWidget(lblFiles, 1, Qt::AlignVCenter);
    ContentLayout->insertLayout(0, header);
    ContentLayout->setSpacing(4);
  }
  btnBack->hide();
  btnCancel->hide();
  // The only button closes, also with Esc.
  btnOk->setDefault(true);
  SetCaptions();
  FillList();
}

// Esc and the window's close button arrive here too. The report has nothing to cancel, so in error
// mode they end the dialog as OK does.
void TfrmRenameResult::reject() {
  if (FErrorMode) {
    accept();
    return;
  }
  TfrmQuorvelCustomForm::reject();
}

}  // namespace quorvel
