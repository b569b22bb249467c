/*
 * Lets the user type a new base name for a track file and passes it to RenameTrackFile, which also
 * gets a callback for the overwrite question. OK is enabled only while the name differs from the
 * present one, and the dialog closes only after a successful rename, so any other result leaves
 * the typed name there to be corrected.
 */
#include "tracks/ui/TrackRename.h"

#include "common/interaction/Prompt.h"
#include "common/interaction/WaitCursor.h"
#include "common/values/DateTimeValue.h"
#include "tracks/GPSTrack.h"
#include "tracks/collection/GpsTracks.h"
#include "tracks/panel/TrackFileRename.h"

#include <QFileInfo>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace quorvel {

TfrmTrackRename::TfrmTrackRename(QWidget *owner, TGpsTracks &tracks, const QString &fileName)
    : TfrmQuorvelCustomForm(owner), FTracks(tracks), FFileName(fileName) {
  setWindowTitle(tr("Rename Track File"));
  btnOk->setText(tr("Ok"));
  btnCancel->setText(tr("Cancel"));
  btnHelp->hide();
  // Only the last suffix is cut off: "tour.day1.gpx" is offered as "tour.day1".
  edName = new QLineEdit(QFileInfo(fileName).completeBaseName(), pnlBack);
  edName->setMinimumWidth(320);
  btnInsertDate = new QPushButton(tr("Insert Track Date"), pnlBack);
  btnInsertDate->setFixedWidth(btnInsertDate->fontMetrics().horizontalAdvance(btnInsertDate->text()) + 20);
  auto *row = new QHBoxLayout;
  row->addWidget(edName, 1);
  row->addWidget(btnInsertDate);
  ContentLayout->addLayout(row);
  connect(edName, &QLineEdit::textChanged, this, [this] { UpdateOkState(); });
  connect(btnInsertDate, &QPushButton::clicked, this, [this] {
    double start = 0, end = 0;
    {
      const TWaitCursorScope wait;
      QList<TGpsTrack *> list;
      FTracks.GetTracksOfFile(FFileName, list);
      // Tracks whose points are not loaded yet are read before the statistics are asked for the
      // start time. The enclosing block ends the wait cursor before the name is changed.
      for (TGpsTrack *track : list)
        if (!track->PointsLoaded) track->ReloadIfFileExists();
      int trackCount = 0, pointCount = 0, waypointCount = 0, length = 0;
      FTracks.GetFileStatistics(FFileName, start, end, trackCount, pointCount, waypointCount, length);
    }
    // The date goes in front of what is typed: "tour" becomes "2024-03-05 tour". Setting the text
    // fires textChanged, which updates the OK button.
    edName->setText(FromDateTimeValue(start).date().toString(QStringLiteral("yyyy-MM-dd ")) + edName->text());
    edName->setFocus();
    edName->end(false);
  });
  // The first text was set before textChanged was connected, so the button's state is worked out
  // once here; it starts disabled because the name is still the old one.
  UpdateOkState();
}

void TfrmTrackRename::UpdateOkState() {
  const QString text = edName->text().trimmed();
  btnOk->setEnabled(!text.isEmpty() && text != QFileInfo(FFileName).completeBaseName());
}

void TfrmTrackRename::accept() {
  const auto confirm = [this](const QString &target) {
    return MessageDlgCentered(this,
                              tr("The file \"%1\" exists already.\r\n\r\nOverwrite?").arg(QFileInfo(target).fileName()),
                              mtConfirmation, mbYes | mbNo) == mrYes;
  };
  // FNewFileName is handed over to be filled in; the failure message below reads the target's name
  // from it, and NewFileName gives it to the caller after OK.
  switch (RenameTrackFile(FTracks, FFileName, edName->text(), confirm, FNewFileName)) {
    case TTrackRenameResult::Renamed:
      TfrmQuorvelCustomForm::accept();
      return;
    case TTrackRenameResult::InvalidName:
      MessageDlgCentered(this, tr("A file name may not hold \"/\"."), mtWarning, mbOK);
      return;
    case TTrackRenameResult::Refused:
      return;
    case TTrackRenameResult::Failed:
      MessageDlgCentered(this,
                         tr("The file \r\n\r\n%1\r\n\r\ncouldn't be renamed to\r\n\r\n%2")
                             .arg(QFileInfo(FFileName).fileName(), QFileInfo(FNewFileName).fileName()),
                         mtError, mbOK);
      return;
  }
}

}  // namespace quorvel
