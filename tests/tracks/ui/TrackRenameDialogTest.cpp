// The rename dialog with a scripted prompter, and the colour swatches of the tree.
#include "common/interaction/Prompt.h"
#include "tracks/collection/GpsTracks.h"
#include "tracks/ui/AddTracksFromDirProgress.h"
#include "tracks/ui/TrackImages.h"
#include "tracks/ui/TrackRename.h"

#include "../../support/WidgetPictures.h"
#include "../TrackTestSupport.h"
#include "support/TestMain.h"

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace quorvel;

namespace {

// Tries out the rename dialog, the colour swatches and the folder loading on small files in
// temporary folders. The files share this two-point track of 1 May 2010, so the date that the
// rename dialog puts before a name is known beforehand. Renaming has to change the file on disk
// and the loaded collection together, which is why both are checked after the dialog is accepted.
const QByteArray kGpx = "<gpx><trk><name>T</name><trkseg><trkpt lat=\"48.1\" lon=\"11.5\"><time>2010-05-01T10:00:00Z"
                        "</time></trkpt><trkpt lat=\"48.2\" lon=\"11.6\"><time>2010-05-01T10:05:00Z</time></trkpt>"
                        "</trkseg></trk></gpx>";

}  // namespace

class TrackRenameDialogTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void renameWithDateAndOverwriteQuestion() {
    QTemporaryDir dir;
    TGpsTracks tracks;
    const QString file = test::WrittenFile(dir.filePath("tour.gpx"), kGpx);
    const QString other = test::WrittenFile(dir.filePath("2010-05-01 tour.gpx"), kGpx);
    tracks.LoadFromFile(file, nullptr, false, true);
    // The file to be overwritten is loaded as well, so that its old track has to leave the
    // collection: two tracks before the rename, one after.
    tracks.LoadFromFile(other, nullptr, false, true);
    TfrmTrackRename dialog(nullptr, tracks, file);
    dialog.show();
    QCOMPARE(dialog.edName->text(), QStringLiteral("tour"));
    QVERIFY(!dialog.btnOk->isEnabled());
    dialog.edName->setText("Tour");  // a change of case alone counts
    QVERIFY(dialog.btnOk->isEnabled());
    dialog.edName->setText("tour");
    // The date comes from the track's points. The new name equals that of the second file, which
    // leads to the overwrite question below.
    dialog.btnInsertDate->click();
    QCOMPARE(dialog.edName->text(), QStringLiteral("2010-05-01 tour"));
    SaveWidgetPicture(&dialog, QStringLiteral("track_rename"));

    TScriptedPrompter prompter;
    prompter.Answer(mrNo);
    dialog.btnOk->click();
    QCOMPARE(prompter.Requests().size(), 1);
    QVERIFY(prompter.Requests()[0].Text.startsWith("The file \"2010-05-01 tour.gpx\" exists already."));
    // No keeps the dialog open with its name, so the next click on OK asks again.
    QVERIFY(dialog.isVisible());
    prompter.Answer(mrYes);
    dialog.btnOk->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.NewFileName(), other);
    QVERIFY(!QFile::exists(file));
    QCOMPARE(tracks.GetCount(), 1);
    QCOMPARE(tracks.GetTrack(0)->FileName, other);
  }

  void swatchesOncePerColour() {
    TTrackImages images;
    // Colour numbers carry red in the lowest byte: 255 is pure red and 0xFF0000 pure blue, as the
    // pixel checks below confirm.
    const int red = images.GetImageIndex(255);
    QCOMPARE(images.GetImageIndex(0xFF0000), red + 1);
    QCOMPARE(images.GetImageIndex(255), red);
    QCOMPARE(images.Count(), 2);
    const QImage swatch = images.GetImage(red).toImage();
    QCOMPARE(swatch.size(), QSize(16, 16));
    QCOMPARE(swatch.pixelColor(3, 7), QColor(255, 0, 0));
    // The colour fills a band, not the whole square: row 7 is painted, while rows 2 and 9 are
    // transparent.
    QCOMPARE(swatch.pixelColor(3, 2).alpha(), 0);
    QCOMPARE(swatch.pixelColor(3, 9).alpha(), 0);
    QCOMPARE(images.GetImage(red + 1).toImage().pixelColor(0, 6), QColor(0, 0, 255));
  }

  void folderProgressInTheWindowTitle() {
    QTemporaryDir dir;
    for (int i = 0; i < 4; ++i) test::WrittenFile(dir.filePath(QStringLiteral("t%1.gpx").arg(i)), kGpx);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Quorvel"));
    TGpsTracks tracks;
    {
      // Lives in a block of its own, because the window gets its plain title back when the dialog
      // is destroyed. The bar is set by hand here: 20 of 40 gives the 50% in the title.
      TfrmAddTracksFromDirProgress shown(&window, dir.path(), tracks);
      shown.pbProgress->setMaximum(40);
      shown.pbProgress->setValue(20);
      shown.lblInfo->setText(dir.filePath(QStringLiteral("t1.gpx")));
      QCOMPARE(window.windowTitle(), QStringLiteral("Quorvel 50%"));
      SaveWidgetPicture(&shown, QStringLiteral("folder_progress"));
    }
    QCOMPARE(window.windowTitle(), QStringLiteral("Quorvel"));
    TfrmAddTracksFromDirProgress progress(&window, dir.path(), tracks);
    // Loads the folder and closes by itself, or exec() would not return. The bar ends at 4, one
    // step for each file.
    QCOMPARE(progress.exec(), int(QDialog::Accepted));
    QCOMPARE(tracks.GetCount(), 4);
    QCOMPARE(progress.pbProgress->value(), 4);
  }
};

QUORVEL_TEST_MAIN(TrackRenameDialogTest)
#include "TrackRenameDialogTest.moc"
