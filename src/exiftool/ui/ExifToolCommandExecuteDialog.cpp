/*
 * Lets the user check and complete an ExifTool command before it runs. The dialog owns the
 * widgets, while FState holds the files, inputs and choices; each change goes into FState first,
 * then UpdateTexts and UpdateControls redraw from it. If folders were selected, showing the dialog
 * starts a scan of them through a timer, and ticking the subfolder box may start a second,
 * recursive one. FScanning locks the controls meanwhile, and FStop is the flag by which Cancel,
 * closing or destruction asks the scan to end.
 */
#include "exiftool/ui/ExifToolCommandExecuteDialog.h"

#include "common/base/SafeFormat.h"
#include "common/files/Paths.h"
#include "common/interaction/Prompt.h"
#include "common/text/Translation.h"
#include "exiftool/ui/ShowFilesGrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace quorvel {

namespace {

// Shared by the box's first caption and the later one with the number found, which is built from
// it anew.
QString SubfoldersCaption() { return TranslateText(QStringLiteral("Include Image Files in Sub Folders")); }

}  // namespace

// The command is kept by reference and must outlive the dialog. Widgets are built first, then the
// inputs from FState, then the signals are connected; the two updates come last because they touch
// nearly all of these widgets.
TfrmExifToolCommandExecute::TfrmExifToolCommandExecute(QWidget *owner, bool test,
                                                       const TExifToolCommandSettings *settings,
                                                       TExifToolCommand &command, QStringList &files,
                                                       const TExifToolCommandFields &fields, const QString &masks,
                                                       TExifToolFileAccept accept)
    : TfrmQuorvelCustomForm(owner), FSettings(settings), FCommand(command), FState(command, files), FFields(fields), FMasks(masks),
      FAccept(std::move(accept)), FTest(test) {
  setObjectName(QStringLiteral("frmExifToolCommandExecute"));
  setWindowTitle(SafeWideFormat(TranslateText(test ? QStringLiteral("Test ExifTool Command \"%s\"")
                                                   : QStringLiteral("Execute ExifTool Command \"%s\"")),
                                command.Name));
  pnlBack->setMinimumWidth(560);

  lblInfo = new QLabel(this);
  lblInfo->setObjectName(QStringLiteral("lblInfo"));
  lblInfo->setWordWrap(true);
  // Plain text, so that names with "<" or "&" are shown as they are and not read as markup.
  lblInfo->setTextFormat(Qt::PlainText);
  cbtnIncludeSubfolders = new QCheckBox(SubfoldersCaption(), this);
  cbtnIncludeSubfolders->setObjectName(QStringLiteral("cbtnIncludeSubfolders"));
  lblTotalFilesInfo = new QLabel(this);
  lblTotalFilesInfo->setObjectName(QStringLiteral("lblTotalFilesInfo"));
  btnShowFiles = new QPushButton(TranslateText(QStringLiteral("Show Files")), this);
  btnShowFiles->setObjectName(QStringLiteral("btnShowFiles"));
  auto *total = new QHBoxLayout;
  total->setSpacing(10);
  total->addWidget(lblTotalFilesInfo);
  total->addWidget(btnShowFiles);
  total->addStretch(1);

  grpInputParams = new QGroupBox(TranslateText(QStringLiteral("Input Parameters")), this);
  grpInputParams->setObjectName(QStringLiteral("grpInputParams"));
  lblParams = new QLabel(TranslateText(QStringLiteral("Final Arguments")) + u':', this);
  memArgs = new QPlainTextEdit(this);
  memArgs->setObjectName(QStringLiteral("memArgs"));
  memArgs->setReadOnly(true);
  memArgs->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  memArgs->setMinimumHeight(90);

  pnlScanFoldersProgress = new QWidget(this);
  pnlScanFoldersProgress->setObjectName(QStringLiteral("pnlScanFoldersProgress"));
  lblScanFoldersFoundFilesCount = new QLabel(pnlScanFoldersProgress);
  lblScanFoldersCurrentFolrder = new QLabel(pnlScanFoldersProgress);
  lblScanFoldersCurrentFolrder->setTextFormat(Qt::PlainText);
  pbScanFolders = new QProgressBar(pnlScanFoldersProgress);
  // A range of 0 to 0 makes Qt show a busy bar, as the number of folders is not known beforehand.
  pbScanFolders->setRange(0, 0);
  pbScanFolders->setTextVisible(false);
  btnCancelScanFolders = new QPushButton(TranslateText(QStringLiteral("Cancel")), pnlScanFoldersProgress);
  btnCancelScanFolders->setObjectName(QStringLiteral("btnCancelScanFolders"));
  auto *scan = new QVBoxLayout(pnlScanFoldersProgress);
  scan->setContentsMargins(0, 0, 0, 0);
  scan->addWidget(lblScanFoldersFoundFilesCount);
  scan->addWidget(lblScanFoldersCurrentFolrder);
  auto *scanBar = new QHBoxLayout;
  scanBar->addWidget(pbScanFolders, 1);
  scanBar->addWidget(btnCancelScanFolders);
  scan->addLayout(scanBar);
  pnlScanFoldersProgress->hide();

  ContentLayout->addWidget(lblInfo);
  ContentLayout->addWidget(cbtnIncludeSubfolders);
  ContentLayout->addLayout(total);
  ContentLayout->addWidget(grpInputParams);
  ContentLayout->addWidget(lblParams);
  ContentLayout->addWidget(memArgs, 1);
  ContentLayout->addWidget(pnlScanFoldersProgress);

  const bool folders = !FState.Folders().isEmpty();
  lblInfo->setVisible(!test);
  // A test hides the file details, and without folders there is nothing to scan or list.
  cbtnIncludeSubfolders->setVisible(!test && folders);
  lblTotalFilesInfo->setVisible(!test && folders);
  btnShowFiles->setVisible(!test && folders);
  BuildInputs();

  // The clicked signal comes from the user's action and not from setChecked, so ScanFolders can
  // untick the box without starting this handler again.
  connect(cbtnIncludeSubfolders, &QCheckBox::clicked, this, [this] { IncludeSubfoldersClicked(); });
  connect(btnShowFiles, &QPushButton::clicked, this, [this] { ShowFiles(); });
  connect(btnCancelScanFolders, &QPushButton::clicked, this, [this] {
    FStop = true;
    // Without the first scan there is no file list to go on with, so cancelling it closes the
    // dialog. Cancelling the subfolder scan just gives up that option.
    if (FFirstScan) reject();
  });
  timShow.setSingleShot(true);
  // The short delay lets the show event finish before the scan takes over.
  timShow.setInterval(1);
  connect(&timShow, &QTimer::timeout, this, [this] { ScanFolders(false); });

  UpdateTexts();
  UpdateControls();
}

TfrmExifToolCommandExecute::~TfrmExifToolCommandExecute() { FStop = true; }

void TfrmExifToolCommandExecute::BuildInputs() {
  const int count = static_cast<int>(FState.Inputs().size());
  grpInputParams->setVisible(count > 0);
  // Without inputs the group box is hidden and gets no layout.
  if (count == 0) return;
  auto *grid = new QGridLayout(grpInputParams);
  grid->setHorizontalSpacing(10);
  for (int box = 0; box < count; ++box) {
    auto *label = new QLabel(FState.InputLabel(box), grpInputParams);
    label->setTextFormat(Qt::PlainText);
    auto *combo = new QComboBox(grpInputParams);
    combo->setObjectName(QStringLiteral("coInput%1").arg(box));
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setMinimumWidth(100);
    combo->addItems(FState.InputHistory(box));
    // Filled before the signal below is connected, so that setting the first text does not write
    // back to FState or refresh widgets during construction.
    combo->setEditText(FState.InputText(box));
    grid->addWidget(label, box, 0);
    grid->addWidget(combo, box, 1);
    // The row number is captured by value, so each box writes to its own input: the second row
    // updates input 1.
    connect(combo, &QComboBox::editTextChanged, this, [this, box](const QString &text) {
      FState.SetInputText(box, text);
      UpdateTexts();
      UpdateControls();
    });
    InputLabels.push_back(label);
    InputBoxes.push_back(combo);
  }
  grid->setColumnStretch(1, 1);
}

void TfrmExifToolCommandExecute::showEvent(QShowEvent *event) {
  TfrmQuorvelCustomForm::showEvent(event);
  // The dialog can be shown more than once; this starts a scan only when folders were given, no
  // result exists yet, and none is running or already due.
  if (!FState.Folders().isEmpty() && !FState.FolderFiles() && !FScanning && !timShow.isActive()) timShow.start();
}

void TfrmExifToolCommandExecute::ScanFolders(bool recursive) {
  // Clicks and timers can arrive while a scan runs, so a second call is turned away.
  if (FScanning) return;
  FScanning = true;
  FFirstScan = !recursive;
  // Clears a stop left by an earlier cancelled scan, which would otherwise still be set for this
  // one.
  FStop = false;
  pnlScanFoldersProgress->show();
  UpdateControls();
  const QFontMetrics metrics(lblScanFoldersCurrentFolrder->font());
  const auto progress = [this, &metrics](const QString &folder, int found) {
    // The label may not have its final width yet, so paths are cut to at least 100 pixels: a width
    // of 40 gives 100, one of 480 stays 480.
    const int width = std::max(100, lblScanFoldersCurrentFolrder->width());
    lblScanFoldersCurrentFolrder->setText(
        MinimizePathToWidth(folder, [&metrics](const QString &text) { return metrics.horizontalAdvance(text); }, width));
    lblScanFoldersFoundFilesCount->setText(
        SafeWideFormat(TranslateText(QStringLiteral("Found %d Image Files")), found));
  };
  const bool done = FState.Scan(recursive, FMasks, FAccept, &FStop, progress);
  FScanning = false;
  FFirstScan = false;
  // The flags are reset before this exit, but the widgets are left alone since the user has gone.
  if (!isVisible()) return;  // closed while scanning
  if (recursive) {
    if (!done) {
      // A cancelled scan unticks the box, so that the choice shown does not promise files that
      // were not collected.
      cbtnIncludeSubfolders->setChecked(false);
    } else if (FState.SubfolderFiles()->isEmpty()) {
      cbtnIncludeSubfolders->setChecked(false);
      MessageDlgCentered(this,
                         TranslateText(QStringLiteral("No image files has been found in subfolders of selected "
                                                      "folders.\r\n\r\nThis option will be disabled now..."))
                             .replace(QStringLiteral("\r\n"), QStringLiteral("\n")),
                         mtInformation, mbOK);
    } else {
      // With 12 files the caption becomes "Include Image Files in Sub Folders (12 found)".
      cbtnIncludeSubfolders->setText(
          SafeWideFormat(QStringLiteral("%s (%s)"), SubfoldersCaption(),
                         SafeWideFormat(TranslateText(QStringLiteral("%d found")),
                                        static_cast<int>(FState.SubfolderFiles()->size()))));
    }
  }
  // Read back from the box, because the branches above may have unticked it after FState was told
  // otherwise.
  FState.IncludeSubfolders = cbtnIncludeSubfolders->isChecked();
  pnlScanFoldersProgress->hide();
  UpdateTexts();
  UpdateControls();
}

void TfrmExifToolCommandExecute::IncludeSubfoldersClicked() {
  FState.IncludeSubfolders = cbtnIncludeSubfolders->isChecked();
  if (FState.IncludeSubfolders && !FState.SubfolderScanDone()) {
    // The scan is needed only until its result is there; later ticks just switch it on or off.
    // ScanFolders does its own refresh, hence the return.
    ScanFolders(true);
    return;
  }
  UpdateTexts();
  UpdateControls();
}

void TfrmExifToolCommandExecute::ShowFiles() {
  TfrmShowFilesGrid grid(this, FSettings, FState.FilesToProcess(), FCommand.Name);
  grid.exec();
}

void TfrmExifToolCommandExecute::UpdateTexts() {
  lblInfo->setText(FState.InfoText());
  lblTotalFilesInfo->setText(FState.TotalText());
  memArgs->setPlainText(FState.Preview(FFields));
}

void TfrmExifToolCommandExecute::UpdateControls() {
  const bool idle = !FScanning;
  // Sets the common state first; btnShowFiles and btnOk are then narrowed below, so the order must
  // stay.
  for (QWidget *widget : std::initializer_list<QWidget *>{lblInfo, btnShowFiles, grpInputParams, memArgs, btnOk})
    widget->setEnabled(idle);
  // During a scan the panel's own Cancel button is the one to use; it is not disabled here.
  btnCancel->setEnabled(idle);
  // A finished scan that found nothing disables the box for good. The list is looked at only once
  // the scan is done.
  cbtnIncludeSubfolders->setEnabled(idle && !(FState.SubfolderScanDone() && FState.SubfolderFiles()->isEmpty()));
  btnShowFiles->setEnabled(idle && FState.CanShowFiles());
  btnOk->setEnabled(idle && FState.CanRun());
}

void TfrmExifToolCommandExecute::accept() {
  // Checked again here, since accept is public and can be called without the OK button.
  if (FScanning || !FState.CanRun()) return;
  // Records the inputs and files before the base class closes the dialog; reject leaves them
  // unrecorded.
  FState.Accept();
  TfrmQuorvelCustomForm::accept();
}

void TfrmExifToolCommandExecute::reject() {
  // Set before closing, so that a scan still running is asked to end.
  FStop = true;
  TfrmQuorvelCustomForm::reject();
}

}  // namespace quorvel
