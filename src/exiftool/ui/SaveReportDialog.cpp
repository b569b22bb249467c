/*
 * Shows the outcome of a save as a list of log entries with the details of the selected one. The
 * report object holds the entries and the filter, and the list box mirrors the entries it
 * currently lists, row for row. A change of the filter therefore goes to the report first, then
 * FillList rebuilds the rows and ShowSelected refreshes the two text boxes.
 */
#include "exiftool/ui/SaveReportDialog.h"

#include "common/files/Paths.h"
#include "common/text/Translation.h"
#include "common/ui/ControlTools.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace quorvel {

TfrmSaveReport::TfrmSaveReport(QWidget *owner, const TImageDataLogItems &log)
    : TfrmQuorvelCustomForm(owner), FReport(log) {
  setWindowTitle(TranslateText(QStringLiteral("Report for Saved Images")));
  resize(620, 560);

  Image1 = new QLabel(this);
  // The icon follows HasErrors alone; a report without errors gets the information sign.
  const QStyle::StandardPixmap icon =
      FReport.HasErrors() ? QStyle::SP_MessageBoxWarning : QStyle::SP_MessageBoxInformation;
  Image1->setPixmap(style()->standardIcon(icon).pixmap(32, 32));
  Image1->setAlignment(Qt::AlignTop);
  lblMsg = new QLabel(FReport.Message().replace(QStringLiteral("\r\n"), QStringLiteral("\n")), this);
  lblMsg->setWordWrap(true);
  auto *top = new QHBoxLayout;
  top->addWidget(Image1);
  top->addWidget(lblMsg, 1);
  ContentLayout->addLayout(top);

  lblFiles = new QLabel(TrColon("Image Files"), this);
  lbFiles = new QListWidget(this);
  // With this policy the list's context menu is made up of the actions added to it below.
  lbFiles->setContextMenuPolicy(Qt::ActionsContextMenu);
  lbFiles->setMinimumHeight(140);
  cbtnFilterErrorsAndWarnings = new QCheckBox(TranslateText(QStringLiteral("Show Images with Errors/Warnings only")), this);
  lblStatistics = new QLabel(this);
  lblCommandline = new QLabel(TrColon("ExifTool Execution Statement"), this);
  memCommandline = new QPlainTextEdit(this);
  memCommandline->setReadOnly(true);
  lblErrorMessages = new QLabel(TrColon("Errors/Warnings"), this);
  memResult = new QPlainTextEdit(this);
  memResult->setReadOnly(true);
  for (QWidget *widget : std::initializer_list<QWidget *>{lblFiles, lbFiles, cbtnFilterErrorsAndWarnings, lblStatistics,
                                                           lblCommandline, memCommandline, lblErrorMessages, memResult})
    ContentLayout->addWidget(widget);

  acCopyFileToClipboard = new QAction(TranslateText(QStringLiteral("Copy Result to Clipboard")), this);
  acCopyAllToClipboard = new QAction(TranslateText(QStringLiteral("Copy All Results to Clipboard")), this);
  lbFiles->addAction(acCopyFileToClipboard);
  lbFiles->addAction(acCopyAllToClipboard);
  connect(acCopyFileToClipboard, &QAction::triggered, this, [this] {
    // The row serves directly as an index into the listed entries; with nothing selected it is -1
    // and nothing is copied.
    if (lbFiles->currentRow() >= 0) CopyTextToClipboard(FReport.CopyText({lbFiles->currentRow()}));
  });
  connect(acCopyAllToClipboard, &QAction::triggered, this, [this] {
    // Builds the indexes of the entries now listed, so three listed entries give 0, 1 and 2. While
    // the filter is on, the entries it hides are left out of the copy.
    std::vector<int> all(static_cast<size_t>(FReport.ListedCount()));
    for (int i = 0; i < FReport.ListedCount(); ++i) all[static_cast<size_t>(i)] = i;
    CopyTextToClipboard(FReport.CopyText(all));
  });
  connect(cbtnFilterErrorsAndWarnings, &QCheckBox::toggled, this, [this](bool on) {
    // The report has to be filtered before the list is filled, as FillList takes its rows from the
    // report.
    FReport.SetFilter(on);
    FillList();
  });
  connect(lbFiles, &QListWidget::currentRowChanged, this, [this] { ShowSelected(); });

  btnOk->setText(TranslateText(QStringLiteral("Ok")));
  btnCancel->hide();
  btnHelp->hide();
  // Filled last, when the controls it touches exist and selecting the first row already reaches
  // ShowSelected.
  FillList();
}

void TfrmSaveReport::SetFilter(bool errorsAndWarningsOnly) {
  cbtnFilterErrorsAndWarnings->setChecked(errorsAndWarningsOnly);
  // The box signals a change of state only, so setting the value it already has would do nothing.
  // These two calls apply the filter in that case too; after a real change they repeat what the
  // signal has done.
  FReport.SetFilter(errorsAndWarningsOnly);
  FillList();
}

void TfrmSaveReport::FillList() {
  lbFiles->clear();
  const QFontMetrics metrics(lbFiles->font());
  // The lower limit keeps a usable width while the list is narrow: a viewport of 580 gives 480,
  // one of 150 gives 100 and not 50.
  const int width = std::max(100, lbFiles->viewport()->width() - 100);
  // The function refers to the local font metrics, so it must not be kept beyond this call.
  const auto shorten = [&metrics, width](const QString &path) {
    return MinimizePathToWidth(path, [&metrics](const QString &text) { return metrics.horizontalAdvance(text); },
                               width);
  };
  for (int i = 0; i < FReport.ListedCount(); ++i) {
    auto *item = new QListWidgetItem(FReport.ListText(i, shorten), lbFiles);
    if (FReport.Listed(i).IsError()) item->setForeground(ErrorTextColor());
  }
  lblStatistics->setText(FReport.Statistics());
  lblStatistics->setVisible(FReport.ListedCount() > 0);
  acCopyFileToClipboard->setEnabled(FReport.ListedCount() > 0);
  acCopyAllToClipboard->setEnabled(FReport.ListedCount() > 0);
  if (FReport.ListedCount() > 0) lbFiles->setCurrentRow(0);
  // An empty list selects no row, so without this call the text boxes could keep the details of an
  // entry that is no longer listed.
  ShowSelected();
}

void TfrmSaveReport::ShowSelected() {
  const int row = lbFiles->currentRow();
  // The report may already be filtered while the list still has its old rows. If row 4 is current
  // and two entries are left, the boxes are cleared instead of reading past the end.
  if (row < 0 || row >= FReport.ListedCount()) {
    memCommandline->clear();
    memResult->clear();
    return;
  }
  const TImageDataLogItem &entry = FReport.Listed(row);
  memCommandline->setPlainText(TSaveReport::CommandLineText(entry).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
  QPalette palette = memResult->palette();
  // The palette stays on the box between selections, so the normal colour has to be set again, or
  // an entry without errors would keep the error colour of the one before.
  palette.setColor(QPalette::Text, entry.IsError() ? ErrorTextColor() : QApplication::palette().color(QPalette::WindowText));
  memResult->setPalette(palette);
  memResult->setPlainText(entry.Message());
}

}  // namespace quorvel
