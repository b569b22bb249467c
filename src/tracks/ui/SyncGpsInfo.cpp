/*
 * Builds a modal question from a finished set of results and answers with the number of the button
 * pressed. The constructor turns the counts into the text and decides which buttons show, and the
 * report button opens a second dialog over the same results. Those results are held by reference,
 * so they must outlive the prompt. ShowSyncResultPrompt keeps the dialog on its own stack and
 * reads the check box before it goes.
 */
#include "tracks/ui/SyncGpsInfo.h"

#include "common/ui/MessageDialogs.h"
#include "tracks/GpsSyncItems.h"
#include "tracks/sync/SyncTexts.h"
#include "tracks/ui/SyncGpsReport.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace quorvel {

TfrmSyncGpsInfo::TfrmSyncGpsInfo(QWidget *owner, const TGpsSyncItems &results, bool offerShowTracks, bool showTracks)
    : QDialog(owner), FResults(results) {
  setWindowTitle(tr("Synchronize with GPS Data Files"));
  const int found = results.FoundCount();
  lblIcon = new QLabel(this);
  lblIcon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(32, 32));
  lblInfo = new QLabel(SyncResultText(found, results.GetCount()).replace(QStringLiteral("\r\n"), QStringLiteral("\n")), this);
  lblInfo->setWordWrap(true);
  cbtnShowTracks = new QCheckBox(tr("Show Synchronized Tracks in Map"), this);
  cbtnShowTracks->setChecked(showTracks);
  // A hidden box still holds showTracks as its checked state, so answering Yes without the offer
  // hands the caller's value back unchanged.
  cbtnShowTracks->setVisible(offerShowTracks);
  btnYes = new QPushButton(QDialogButtonBox::tr("&Yes"), this);
  btnNo = new QPushButton(QDialogButtonBox::tr("&No"), this);
  btnCancel = new QPushButton(QDialogButtonBox::tr("Cancel"), this);
  // When no photo was found, only Yes, No and the report remain on show.
  btnCancel->setVisible(found > 0);
  btnReport = new QPushButton(QStringLiteral("&") + tr("Report") + QStringLiteral("..."), this);
  btnYes->setDefault(true);
  // The buttons end the dialog with their own numbers, as accept() would give 1 and not mrYes.
  connect(btnYes, &QPushButton::clicked, this, [this] { done(mrYes); });
  connect(btnNo, &QPushButton::clicked, this, [this] { done(mrNo); });
  connect(btnCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
  connect(btnReport, &QPushButton::clicked, this, [this] {
    TfrmSyncGPSReport report(this, FResults);
    report.exec();
  });

  auto *text = new QHBoxLayout;
  text->addWidget(lblIcon, 0, Qt::AlignTop);
  text->addWidget(lblInfo, 1);
  auto *buttons = new QHBoxLayout;
  buttons->addStretch();
  for (QPushButton *button : {btnYes, btnNo, btnCancel, btnReport}) buttons->addWidget(button);
  buttons->addStretch();
  auto *layout = new QVBoxLayout(this);
  layout->addLayout(text);
  layout->addSpacing(12);
  layout->addWidget(cbtnShowTracks);
  layout->addLayout(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  AnswerButtonLetters(*this);
}

// Esc answers No.
void TfrmSyncGpsInfo::reject() { done(mrNo); }

int ShowSyncResultPrompt(QWidget *owner, const TGpsSyncItems &results, bool offerShowTracks, bool &showTracks) {
  TfrmSyncGpsInfo prompt(owner, results, offerShowTracks, showTracks);
  const int answer = prompt.exec();
  // No and Cancel leave the caller's flag as it was.
  if (answer == TfrmSyncGpsInfo::mrYes) showTracks = prompt.cbtnShowTracks->isChecked();
  return answer;
}

}  // namespace quorvel
