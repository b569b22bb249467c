/*
 * Runs a folder's loading inside a dialog on the GUI thread. The first show event starts a short
 * timer, the timer starts Load, and the collection calls back into Progress, which moves the bar;
 * the bar's change signal then updates the title. Cancelling only raises a flag that the
 * collection reads through a pointer, so the dialog closes in one place, at the end of Load.
 */
#include "tracks/ui/AddTracksFromDirProgress.h"

#include "common/files/Logger.h"
#include "tracks/collection/GpsTracks.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace quorvel {

namespace {

// The window the application's title stands on (the taskbar's entry): the topmost of the owner's
// windows, not a dialog that opened this one.
QWidget *ApplicationWindow(QWidget *owner) {
  QWidget *window = owner ? owner->window() : nullptr;
  while (window && window->parentWidget()) window = window->parentWidget()->window();
  return window;
}

}  // namespace

TfrmAddTracksFromDirProgress::TfrmAddTracksFromDirProgress(QWidget *owner, const QString &folder, TGpsTracks &tracks)
    : QDialog(owner, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      FFolder(folder),
      FTracks(tracks),
      FTitleWindow(ApplicationWindow(owner)),
      FApplicationTitle(FTitleWindow ? FTitleWindow->windowTitle() : QApplication::applicationDisplayName()) {
  setWindowTitle(tr("Reading Track Data..."));
  lblInfo = new QLabel(this);
  lblInfo->setTextFormat(Qt::PlainText);  // a file name
  lblInfo->setMinimumWidth(360);
  pbProgress = new QProgressBar(this);
  pbProgress->setFormat(QStringLiteral("%p%"));
  QFont bold = pbProgress->font();
  bold.setBold(true);
  pbProgress->setFont(bold);
  // A new QProgressBar stands at -1; without this the first file would only bring it to 0 and the
  // title would lag one file behind.
  pbProgress->setValue(0);
  btnCancel = new QPushButton(tr("Cancel"), this);
  connect(btnCancel, &QPushButton::clicked, this, [this] { FCancel = true; });
  connect(pbProgress, &QProgressBar::valueChanged, this, [this] { SetTitle(); });
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(lblInfo);
  layout->addWidget(pbProgress);
  layout->addWidget(btnCancel, 0, Qt::AlignHCenter);
}

// Puts the plain title back however the reading ended, as the last percentage would otherwise stay
// in it.
TfrmAddTracksFromDirProgress::~TfrmAddTracksFromDirProgress() { ShowTitle(FApplicationTitle); }

void TfrmAddTracksFromDirProgress::ShowTitle(const QString &title) {
  if (FTitleWindow)
    FTitleWindow->setWindowTitle(title);
  else
    QApplication::setApplicationDisplayName(title);
}

void TfrmAddTracksFromDirProgress::showEvent(QShowEvent *event) {
  QDialog::showEvent(event);
  // A dialog can get further show events, for example after being minimised; the folder must be
  // read only once.
  if (FStarted) return;
  FStarted = true;
  // Load blocks until the folder is done, so it runs from the event loop, after showEvent has
  // returned and the window had a chance to be painted.
  QTimer::singleShot(10, this, [this] { Load(); });
}

// Esc cancels the reading, the window closes when the collection stops.
void TfrmAddTracksFromDirProgress::reject() { FCancel = true; }

void TfrmAddTracksFromDirProgress::Load() {
  const std::atomic<bool> *previousFlag = FTracks.CancelFlag;
  auto previousProgress = FTracks.OnLoadProgress;
  // The collection now points into this dialog. Both hooks must be put back before the dialog
  // goes, which is why exceptions are caught here and the restoring follows for success, cancel
  // and failure alike.
  FTracks.CancelFlag = &FCancel;
  FTracks.OnLoadProgress = [this](const QString &fileName, int index, int count) { Progress(fileName, index, count); };
  bool failed = false;
  try {
    FTracks.LoadFromDirectory(FFolder, nullptr, false, QStringList(), true);
  } catch (const std::exception &error) {
    // Called from the event loop: the failure ends the reading like a cancel and is logged.
    GLog(lcError, QStringLiteral("TfrmAddTracksFromDirProgress"), &error);
    failed = true;
  }
  FTracks.CancelFlag = previousFlag;
  FTracks.OnLoadProgress = previousProgress;
  // This calls done directly, because reject is overridden to set the flag and would leave the
  // dialog open.
  done(FCancel || failed ? QDialog::Rejected : QDialog::Accepted);
}

void TfrmAddTracksFromDirProgress::Progress(const QString &fileName, int index, int count) {
  // The total is taken from the first call. At least 1 is kept, because a maximum of 0 turns the
  // bar into a busy indicator and SetTitle divides by it.
  if (index == 0) pbProgress->setMaximum(std::max(1, count));
  pbProgress->setValue(pbProgress->value() + 1);
  lblInfo->setText(lblInfo->fontMetrics().elidedText(fileName, Qt::ElideMiddle, lblInfo->width()));
  // Loading keeps the event loop from running, so clicks on Cancel and repaints are handled only
  // here, between files.
  QApplication::processEvents();
}

void TfrmAddTracksFromDirProgress::SetTitle() {
  const int position = pbProgress->value();
  if (position <= 0) {
    ShowTitle(FApplicationTitle);
    return;
  }
  // With 8 files and 2 of them counted, 100.0 / 8 * 2 gives 25; the cast drops any fraction.
  const int percent = static_cast<int>(100.0 / pbProgress->maximum() * position);
  ShowTitle(QStringLiteral("%1 %2%").arg(FApplicationTitle).arg(percent));
}

}  // namespace quorvel
