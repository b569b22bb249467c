/*
 * Builds a read-only two-column table from a list of files and places it in the form's content
 * layout, with the cancel button hidden. The table is filled once, in the constructor, so later
 * changes to the caller's list do not show. Placement comes last, when the window already has its
 * content and can be resized.
 */
#include "exiftool/ui/ShowFilesGrid.h"

#include "common/base/SafeFormat.h"
#include "common/text/Translation.h"
#include "exiftool/ExifToolCommandReport.h"
#include "exiftool/ExifToolCommandSettings.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace quorvel {

TfrmShowFilesGrid::TfrmShowFilesGrid(QWidget *owner, const TExifToolCommandSettings *settings,
                                     const QStringList &files, const QString &commandName)
    : TfrmQuorvelCustomForm(owner) {
  setObjectName(QStringLiteral("frmShowFilesGrid"));
  setWindowTitle(SafeWideFormat(TranslateText(QStringLiteral("Selected Files for ExifTool Command \"%s\"")), commandName));
  grdFiles = new QTableWidget(static_cast<int>(files.size()), 2, this);
  grdFiles->setObjectName(QStringLiteral("grdFiles"));
  grdFiles->setHorizontalHeaderLabels({TranslateText(QStringLiteral("Folder")), TranslateText(QStringLiteral("File Name"))});
  grdFiles->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grdFiles->setSelectionBehavior(QAbstractItemView::SelectRows);
  grdFiles->verticalHeader()->hide();
  grdFiles->horizontalHeader()->setStretchLastSection(true);
  for (int row = 0; row < files.size(); ++row) {
    const auto [folder, name] = FilesGridRow(files[row]);
    // The table takes ownership of the items set here, so nothing in this class deletes them.
    grdFiles->setItem(row, 0, new QTableWidgetItem(folder));
    grdFiles->setItem(row, 1, new QTableWidgetItem(name));
  }
  grdFiles->resizeColumnToContents(0);
  // A deep folder keeps the file names in sight: its start gives way.
  grdFiles->setWordWrap(false);
  grdFiles->setTextElideMode(Qt::ElideLeft);
  // The cap works on the width just fitted to the contents, so it has to follow that call: a
  // column of 900 pixels becomes 400, one of 150 stays 150.
  grdFiles->setColumnWidth(0, std::min(grdFiles->columnWidth(0), 400));
  grdFiles->setMinimumSize(640, 360);
  ContentLayout->addWidget(grdFiles, 1);
  btnCancel->hide();
  SetResizable(Qt::Horizontal | Qt::Vertical);
  if (settings) KeepPlacement(settings->FileName(), settings->Section() + QStringLiteral(".ExifToolCommandFilesForm"));
}

}  // namespace quorvel
