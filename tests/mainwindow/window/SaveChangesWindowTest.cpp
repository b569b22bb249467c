#include "../../imagedata/ExifToolJson.h"
#include "../../support/ChildRun.h"
#include "../../support/SharedFixtures.h"
#include "../../support/UiWait.h"
#include "../../support/WidgetPictures.h"
#include "../../support/WindowTesting.h"
#include "common/interaction/Prompt.h"
#include "editing/ui/EditLocation.h"
#include "exiftool/ui/SaveReportDialog.h"
#include "imagedata/codepages/ui/IptcCodepageInfo.h"
#include "imagedata/codepages/ui/IptcCodepageSaveWarning.h"
#include "imagedata/saving/ImageDataQueue.h"
#include "locations/ui/TimeZoneSelectionDialog.h"
#include "mainwindow/filelist/ui/FileListPanel.h"
#include "mainwindow/metadata/ui/ImageDataCommands.h"
#include "mainwindow/metadata/ui/SaveCommands.h"
#include "mainwindow/metadata/ui/SaveProgressBar.h"
#include "mainwindow/window/ui/MainWindow.h"
#include "mainwindow/context/ui/PanelContext.h"
#include "settings/Settings.h"
#include "support/QueueFileNames.h"
#include "support/TestMain.h"
#include "support/WriteFile.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDebug>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <thread>

using namespace quorvel;
using T = TImageDataItemType;

namespace {


}  // namespace

class SaveChangesWindowTest : public QObject {
  Q_OBJECT

 private:
  TScriptedPrompter FPrompter;

  // A folder for [ExifTool] CustomPath whose "exiftool" runs the shell lines, then the real one.
  static QString StandIn(const QTemporaryDir &folder, const QByteArray &lines) {
    const QString standIn = folder.filePath(QStringLiteral("stand-in"));
    const QByteArray script = "#!/bin/sh\n" + lines + "exec exiftool \"$@\"\n";
    return test::WriteExecutable(standIn + QStringLiteral("/exiftool"), script) ? standIn : QString();
  }

  // Has the window's saves run on a stand-in in the folder that holds every ExifTool it starts while the
  // hold file exists; returns that file, or nothing when the stand-in could not be made.
  static QString HoldSaves(TfrmQuorvelMain &window, const QTemporaryDir &folder) {
    const QString hold = folder.filePath(QStringLiteral("hold"));
    if (!test::WriteFile(hold, {})) return QString();
    const QString standIn = StandIn(folder, "while [ -e '" + QFile::encodeName(hold) + "' ]; do sleep 0.05; done\n");
    if (standIn.isEmpty()) return QString();
    window.Settings().ExifToolCustomPath = standIn;
    return hold;
  }

  // Where the list is when a cancel comes: at the saved files, or at another folder.
  static void ListedElsewhereRows() {
    QTest::addColumn<bool>("listedElsewhere");
    QTest::newRow("the files are still listed") << false;
    QTest::newRow("the list shows another folder") << true;
  }

  // A listed file's record, found without focusing it.
  static TImageData &Listed(TfrmQuorvelMain &window, const QString &file) {
    return window.FileList().Model().ItemsOfPath(file).front()->GetImageData();
  }

  // Every file's caption changed and its dates given zones, as one change the window hears of.
  static void ChangeAllCaptions(TfrmQuorvelMain &window, const QStringList &files, const QString &caption) {
    for (const QString &file : files) {
      GiveZones(Listed(window, file));
      Listed(window, file).SetValue(T::IptcCaption, Variant(caption));
    }
    window.Context().RecordsChanged({{}, TRecordChange::Texts, {}});
  }

  static TImageData &Record(TfrmQuorvelMain &window, const QString &file) {
    return window.FileList().FocusFileByPath(file)->GetImageData();
  }

  // A text changed as a command would; the zones are left as the file has them.
  static void ChangeText(TfrmQuorvelMain &window, const QString &file, T field, const QString &text) {
    Record(window, file).SetValue(field, Variant(text));
    window.Context().RecordsChanged({{}, TRecordChange::Texts, {}});
  }

  static void ChangeCaption(TfrmQuorvelMain &window, const QString &file, const QString &caption) {
    ChangeText(window, file, T::IptcCaption, caption);
  }

  // A tag as exiftool reads it with the file's IPTC in Windows Cyrillic.
  static QString CyrillicTag(const QString &file, const QString &tag) {
    return test::RunExifTool({QStringLiteral("-s3"), QStringLiteral("-charset"), QStringLiteral("iptc=cp1251"), u'-' + tag, file})
        .Text();
  }

  static void PressSave(TfrmQuorvelMain &window) {
    QVERIFY(window.Action(QStringLiteral("acSaveChanges"))->isEnabled());
    // The shortcut reaches only the active window; a dialog closed just before may have taken it.
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window, test::kUiWaitMs));
    QTest::keyClick(&window, Qt::Key_S, Qt::ControlModifier);
  }

  // Saves the caption "first" into the file on a held stand-in (HoldSaves) and returns once that save runs.
  static void SaveCaptionHeld(TfrmQuorvelMain &window, const QTemporaryDir &home, const QString &file, QString &hold) {
    hold = HoldSaves(window, home);
    QVERIFY(!hold.isEmpty());
    GiveZones(Record(window, file));
    ChangeCaption(window, file, QStringLiteral("first"));
    PressSave(window);
    QTRY_VERIFY_WITH_TIMEOUT(window.SaveQueue()->GetWaitingCount() == 0, test::kUiWaitMs);
  }

 private Q_SLOTS:
  void initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
    setenv("TZ", "Europe/Berlin", 1);
    tzset();
  }

  void ctrlSSavesTheChangedFilesWithProgress() {
    QTemporaryDir photos;
    const QStringList files = test::CopyPhotos(photos.path(), {"a.jpg", "b.jpg", "c.jpg", "d.jpg"});
    QTemporaryDir home;
    TfrmQuorvelMain window(TestHomeFoldersWithZones(home));
    QVERIFY(OpenFolderInWindow(window, photos.path(), 4));
    for (int i = 0; i < 3; ++i) {
      GiveZones(Record(window, files[i]));
      ChangeCaption(window, files[i], QStringLiteral("Caption %1 ä").arg(i));
    }
    QCOMPARE(window.FileList().Counts().FilesUnsaved, 3);
    QList<int> positions;
    connect(window.Saving().SaveBar()->pbSave, &QProgressBar::valueChanged, this, [&](int value) { positions << value; });

    PressSave(window);
    TWindowState state = window.CurrentState();
    QVERIFY(state.SavingShown);
    QCOMPARE(state.SavingMaximum, 3);
    QVERIFY(window.Saving().SaveRunning());
    QVERIFY(!window.Action(QStringLiteral("acSaveChanges"))->isEnabled());
    SaveWidgetPicture(&window, QStringLiteral("main_window_save_progress"));

    QTRY_VERIFY_WITH_TIMEOUT(!window.Saving().SaveRunning() && !window.Saving().SaveBar()->isVisible(), test::kUiWaitMs);
    // The bar counts the files written: two saves done between two of its updates move it by two.
    const QList<int> progress = positions.mid(positions.lastIndexOf(0) + 1);
    QVERIFY2(!progress.isEmpty() && progress.last() == 3 && std::is_sorted(progress.begin(), progress.end()),
             qPrintable(QDebug::toString(positions)));
    state = window.CurrentState();
    QVERIFY(!state.SavingShown);
    QCOMPARE(state.SavingPosition, 3);
    QVERIFY(state.ToJson().contains("\"saving\""));
    QCOMPARE(window.FileList().Counts().FilesUnsaved, 0);
    for (int i = 0; i < 3; ++i) {
      QCOMPARE_TAG(files[i], QStringLiteral("IPTC:Caption-Abstract"), QStringLiteral("Caption %1 ä").arg(i));
      // The list's record was read again from the saved file.
      QVERIFY(!Record(window, files[i]).HasChanges());
    }
    QCOMPARE_TAG(files[3], QStringLiteral("IPTC:Caption-Abstract"), QString());
    QVERIFY(window.Action(QStringLiteral("acShowLogReport"))->isEnabled());
  }

  void pendingChangesSavedAsABatchFileAreWrittenWhenItRuns() {
    QTemporaryDir photos;
    const QStringList files = test::CopyPhotos(photos.path(), {"a.jpg", "b.jpg"});
    QTemporaryDir home;
    QTemporaryDir scripts;
    TfrmQuorvelMain window(TestHomeFoldersWithZones(home));
    QVERIFY(OpenFolderInWindow(window, photos.path(), 2));
    QAction *batch = window.Action(QStringLiteral("acSaveChangesToFile"));
    QVERIFY(batch->isVisible());
    QVERIFY(!batch->isEnabled());
    GiveZones(Record(window, files[0]));
    ChangeCaption(window, files[0], QStringLiteral("Batch \u00e4 'one'"));
    QVERIFY(batch->isEnabled());
    const QString script = scripts.filePath(QStringLiteral("changes.sh"));
    WhenModal<QFileDialog>([&script](QFileDialog &dialog) {
      QCOMPARE(dialog.objectName(), QStringLiteral("dlgSaveBatch"));
      // Typed as a user types it: selectFile leaves the name box alone while it has the focus.
      dialog.setDirectory(QFileInfo(script).path());
      auto *name = dialog.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
      QVERIFY(name);
      name->setText(QFileInfo(script).fileName());
      QCOMPARE(dialog.selectedFiles(), QStringList{script});
      static_cast<QDialog &>(dialog).accept();
    });
    batch->trigger();
    QVERIFY(QFileInfo(script).isExecutable());
    QCOMPARE(window.Settings().SaveBatchPath, scripts.path() + QLatin1Char('/'));
    // Nothing is saved by the command itself.
    QVERIFY(Record(window, files[0]).HasChanges());
    QCOMPARE_TAG(files[0], QStringLiteral("IPTC:Caption-Abstract"), QString());
    QVERIFY_CHILD_OK(test::RunChild(QStringLiteral("/bin/sh"), {script}));
    QCOMPARE_TAG(files[0], QStringLiteral("IPTC:Caption-Abstract"), QStringLiteral("Batch \u00e4 'one'"));
    QCOMPARE_TAG(files[1], QStringLiteral("IPTC:Caption-Abstract"), QString());
  }

  // The list is sorted against the folder's order, so a file put back at the end would show.
  void aSavedFileKeepsItsPlaceAndTheFocus() {
    QTemporaryDir photos;
    const QStringList files = test::CopyPhotos(photos.path(), {"a.jpg", "b.jpg", "c.jpg", "d.jpg"});
    QTemporaryDir home;
    TfrmQuorvelMain window(TestHomeFoldersWithZones(home));
    QVERIFY(OpenFolderInWindow(window, photos.path(), 4));
    TFileListPanel &list = window.FileList();
    list.SetSortState({0, true, false});
    const auto order = [&list] {
      QStringList names;
      for (int row = 0; row < list.Proxy().rowCount(); ++row) names << list.Proxy().ItemAtRow(row)->FileName();
      return names;
    };
    const QStringList sorted{"d.jpg", "c.jpg", "b.jpg", "a.jpg"};
    QCOMPARE(order(), sorted);
    GiveZones(Record(window, files[1]));
    ChangeCaption(window, files[1], QStringLiteral("kept in place"));
    QCOMPARE(list.FocusedItem()->FileName(), QStringLiteral("b.jpg"));
    const TImageDataPtr changed = list.FocusedItem()->GetImageDataPtr();

    // The command itself (the key's road is the first test's): a key click reaches only the active
    // window, and in two busy runs of ten this one never saved.
    window.Action(QStringLiteral("acSaveChanges"))->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(!window.Saving().SaveRunning() && !changed->HasChanges(), test::kUiWaitMs);
    // The folder's watcher reports the rewritten file a moment later.
    QTest::qWait(1500);
    QCOMPARE_TAG(files[1], QStringLiteral("IPTC:Caption-Abstract"), QStringLiteral("kept in place"));
    QCOMPARE(order(), sorted);
    QCOMPARE(list.FocusedItem()->FileName(), QStringLiteral("b.jpg"));
    QCOMPARE(list.Counts().VisibleSelected, 1);
  }

  void aFileExifToolRefusesKeepsItsChangesAndTheReportShowsTheErrors() {
    QTemporaryDir photos;
    const QStringList files = test::CopyPhotos(photos.path(), {"good.jpg", "refused.jpg"});
    // A stand-in that refuses one file and hands everything else to exiftool, also the commands a
    // save sends to the ExifTool it keeps open (ending "-executeID", answered by "{readyID}" and
    // "{doneID:STATUS}") and what follows the last one ("-stay_open False"), so that exiftool ends
    // as it does when the program asks. The script is a file of its own, so that no shell quoting
    // stands between it and Python.
    QTemporaryDir tools;
    QFile program(tools.filePath(QStringLiteral("refuse.py")));
    QVERIFY(program.open(QIODevice::WriteOnly));
    program.write(R"(import os, subprocess, sys
args = sys.argv[1:]
refused = lambda lines: any(l.rstrip(b'\n').endswith(b'refused.jpg') for l in lines)
if '-stay_open' not in args:
    if refused(a.encode() for a in args):
        sys.exit('Error: Not a valid JPG - refused.jpg')
    os.execvp('exiftool', ['exiftool'] + args)
real = subprocess.Popen(['exiftool'] + args, stdin=subprocess.PIPE)
command = []
for line in sys.stdin.buffer:
    command.append(line)
    if not line.startswith(b'-execute'):
        continue
    if refused(command):
        number = line[len(b'-execute'):].strip()
        sys.stderr.buffer.write(b'Error: Not a valid JPG - refused.jpg\n{done' + number + b':1}\n')
        sys.stderr.flush()
        sys.stdout.buffer.write(b'{ready' + number + b'}\n')
        sys.stdout.flush()
    else:
        real.stdin.write(b''.join(command))
        real.stdin.flush()
    command = []
real.stdin.write(b''.join(command))
real.stdin.close()
sys.exit(real.wait())
)");
    program.close();
    const QString standIn = StandIn(tools, "exec python3 \"" + program.fileName().toUtf8() + "\" \"$@\"\n");
    QTemporaryDir home;
    TfrmQuorvelMain window(TestHomeFoldersWithZones(home));
    QVERIFY(OpenFolderInWindow(window, photos.path(), 2));
    window.Settings().ExifToolCustomPath = standIn;
    for (const QString &file : files) {
      GiveZones(Record(window, file));
      ChangeCaption(window, file, QStringLiteral("kept"));
    }
    bool reportShown = false;
    bool errorsOnly = false;
    QStringList listed;
    WhenModal<TfrmSaveReport>([&](TfrmSaveReport &report) {
      reportShown = true;
      errorsOnly = report.cbtnFilterErrorsAndWarnings->isChecked();
      for (int i = 0; i < report.lbFiles->count(); ++i) {
        report.lbFiles->setCurrentRow(i);
        listed << report.lbFiles->item(i)->text() + u' ' + report.memResult->toPlainText();
      }
      SaveWidgetPicture(&report, QStringLiteral("save_report_errors_only"));
      report.reject();
    });
    PressSave(window);
    QTRY_VERIFY_WITH_TIMEOUT(reportShown, test::kUiWaitMs);
    QVERIFY(errorsOnly);
    QVERIFY2(listed.size() == 1, qPrintable(listed.join(u'|')));
    QVERIFY2(listed.first().contains(QStringLiteral("refused.jpg")), qPrintable(listed.first()));
    QTRY_VERIFY_WITH_TIMEOUT(!window.Saving().SaveRunning(), test::kUiWaitMs);
    QCOMPARE_TAG(files[0], QStringLiteral("IPTC:Caption-Abstract"), QStringLiteral("kept"));
    QCOMPARE_TAG(files[1], QStringLiteral("IPTC:Caption-Abstract"), QString());
    QVERIFY(!Record(window, files[0]).HasChanges());
    QVERIFY(Record(window, files[1]).HasChanges());
    QCOMPARE(window.FileList().Counts().FilesUnsaved, 1);
    QCOMPARE(window.SaveQueue()->GetFailedCount(), 1);
  }

  // Keywords and a colour label on a JPEG without XMP, whose options make no XMP: the keywords go into
  // its IPTC, the label has no place. The file's result says so and how to allow it, the label stays a
  // change of the record while the keywords count as saved.
  void aChangeTheSaveFindsNoPlaceForStaysAChange() {
    QTemporaryDir photos;
    const QStringList files = test::CopyPhotos(photos.path(), {"label.jpg"});
    QVERIFY(!files.isEmpty());
    QTemporaryDir home;
    TfrmQuorvelMain window(TestHomeFoldersWithZones(home));
    QVERIFY(OpenFolderInWindow(window, photos.path(), 1));
    TSettings &settings = window.Settings();
    for (int i = 0; i < settings.FileFormatOptionsCount(); ++i) {
      if (settings.GetFileFormatOptions(i)->MatchesFile(files[0]))
        settings.GetFileFormatOptions(i)->SetOption(TFileFormatOption::UpdateXMPWhenExistsOnly, true);
    }
    GiveZones(Record(window, files[0]));
    ChangeText(window, files[0], T::IptcKeywords, QStringLiteral("one\ntwo"));
    ChangeText(window, files[0], T::ColorLabel, QStringLiteral("Red"));
    PressSave(window);
    QTRY_VERIFY_WITH_TIMEOUT(!window.Saving().SaveRunning() && window.IsSettled(), test::kUiWaitMs);

    QCOMPARE(test::RunExifTool({QStringLiteral("-s3"), QStringLiteral("-sep"), QStringLiteral(","),
                                QStringLiteral("-IPTC:Keywords"), files[0]}).Text().trimmed(),
             QStringLiteral("one,two"));
    QCOMPARE(test::RunExifTool({QStringLiteral("-s3"), QStringLiteral("-XMP:all"), files[0]}).Text().trimmed(), QString());
    TImageData &record = Record(window, files[0]);
    QVERIFY(!record.GetItemChanged(T::IptcKeywords));
    QVERIFY(record.GetItemChanged(T::ColorLabel));
    QCOMPARE(VariantText(record.GetValue(T::ColorLabel)), QStringLiteral("Red"));
    QCOMPARE(window.FileList().Counts().FilesUnsaved, 1);

    QString result;
    WhenModal<TfrmSaveReport>([&](TfrmSaveReport &report) {
      for (int i = 0; i < report.lbFiles->count(); ++i) {
        report.lbFiles->setCurrentRow(i);
        result += report.lbFiles->item(i)->text() + u'\n' + report.memResult->toPlainText() + u'\n';
      }
      SaveWidgetPicture(&report, QStringLiteral("save_report_change_without_place"));
      report.reject();
    });
    window.Action(QStringLiteral("acShowLogReport"))->trigger();
    // One result, the run's: not plain "Saved", and no error.
    QVERIFY2(result.startsWith(QStringLiteral("Warning (")) && result.count(QStringLiteral("label.jpg\n")) == 1 &&
                 !result.contains(QStringLiteral("Error")),
             qPrintable(result));
    for (const QString &named : {GetImageDataItemCaption(T::ColorLabel, true),
                                 QStringLiteral("\"Don't Create Internal XMP Data if it Doesn't Exist Already\"")})
      QVERIFY2(result.contains(named), qPrintable(result));
    QVERIFY2(!result.contains(GetImageDataItemCaption(T::IptcKeywords, true)), qPrintable(result));
  }

  void aMissingZoneIsAskedForOkWritesItCancelSavesNothing() {
    QTemporaryDir photos;
    const QStringList files = test::CopyPhotos(photos.path(), {"zone.jpg"});
    QTemporaryDir home;
    TfrmQuorvelMain window(TestHomeFoldersWithZones(home));
    QVERIFY(OpenFolderInWindow(window, photos.path(), 1));
    window.Settings().TimeZoneSaveToExif = true;
    ChangeCaption(window, files[0], QStringLiteral("zoned"));
    QVERIFY(!Record(window, files[0]).IsTakenDateZoneKnown());

    bool asked = false;
    WhenModal<TfrmTimeZoneSelection>([&](TfrmTimeZoneSelection &form) {
      asked = true;
      form.btnCancel->click();
    });
    PressSave(window);
    QVERIFY(asked);
    QVERIFY(!window.Saving().SaveRunning());
    QVERIFY(!window.Saving().SaveBar()->isVisible());
    QVERIFY(Record(window, files[0]).HasChanges());
    QCOMPARE_TAG(files[0], QStringLiteral("IPTC:Caption-Abstract"), QString());

    // "Edit Images" opens the edit dialog on the image's dates instead; nothing is saved.
    int editedPage = -1;
    WhenModal<TfrmTimeZoneSelection>([&](TfrmTimeZoneSelection &form) {
      QVERIFY(form.btnEditImages->isVisible());
      WhenModal<TfrmEditLocation>([&](TfrmEditLocation &edit) {
        editedPage = edit.pc->currentIndex();
        edit.reject();
      });
      form.btnEditImages->click();
    });
    PressSave(window);
    QTRY_COMPARE_WITH_TIMEOUT(editedPage, 4, test::kUiWaitMs);
    QVERIFY(!window.Saving().SaveRunning());
    QVERIFY(Record(window, files[0]).HasChanges());

    WhenModal<TfrmTimeZoneSelection>([&](TfrmTimeZoneSelection &form) {
      SaveWidgetPicture(&form, QStringLiteral("save_time_zone_question"));
      form.rbtnUseZoneID->setChecked(true);
      form.coTimezones->setCurrentIndex(form.coTimezones->findData(QStringLiteral("Asia/Tokyo")));
      form.btnOk->click();
    });
    PressSave(window);
    QTRY_VERIFY_WITH_TIMEOUT(!window.Saving().SaveRunning(), test::kUiWaitMs);
    QCOMPARE_TAG(files[0], QStringLiteral("IPTC:Caption-Abstract"), QStringLiteral("zoned"));
    QCOMPARE_TAG(files[0], QStringLiteral("EXIF:TimeZoneOffset"), QStringLiteral("9"));
    // The choice is the settings' own.
    QCOMPARE(window.Settings().TimeZoneSelectionID, QStringLiteral("Asia/Tokyo"));
    QVERIFY(!window.Settings().TimeZoneSelectionUseSystem);
  }

  // A position cleared in the edit dialog takes the rest of the GPS data along: the saved file holds no
  // altitude, speed, time or direction of a place it no longer names.
  void aPositionClearedInTheEditDialogLeavesNoGpsDataBehind() {
    QTemporaryDir photos;
    const QStringList files = test::CopyPhotos(photos.path(), {"gps.jpg"}, QStringLiteral("GPS.jpg"));
    QVERIFY(!files.isEmpty());
    QVERIFY_CHILD_OK(test::RunExifTool({"-overwrite_original", "-GPSAltitude=120", "-GPSAltitudeRef=0",
                                        "-GPSImgDirection=90", "-GPSImgDirectionRef=T", "-GPSDateStamp=2020:05:06",
                                        "-GPSSpeed=5", "-GPSSpeedRef#=K", files[0]}));
    QTemporaryDir home;
    TfrmQuorvelMain window(TestHomeFoldersWithZones(home));
    QVERIFY(OpenFolderInWindow(window, photos.path(), 1));
    GiveZones(Record(window, files[0]));

    bool edited = false;
    WhenModal<TfrmEditLocation>([&](TfrmEditLocation &edit) {
      for (QLineEdit *coordinate : {edit.edLatitudeDecimal, edit.edLongitudeDecimal}) {
        coordinate->setFocus();
        coordinate->selectAll();
        QTest::keyClick(coordinate, Qt::Key_Delete);
        Q_EMIT coordinate->editingFinished();
      }
      edited = true;
      QTest::mouseClick(edit.btnOk, Qt::LeftButton);
    });
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window, test::kUiWaitMs));
    QTest::keyClick(&window, Qt::Key_E, Qt::ControlModifier);
    QVERIFY(edited);
    QVERIFY(!Record(window, files[0]).HasPosition(0));

    PressSave(window);
    QTRY_VERIFY_WITH_TIMEOUT(!window.Saving().SaveRunning(), test::kUiWaitMs);
    const test::TChildRun gps = test::RunExifTool({"-s", "-GPS:all", files[0]});
    QVERIFY_CHILD_OK(gps);
    for (const char *tag : {"GPSLatitude ", "GPSLongitude ", "GPSAltitude ", "GPSTimeStamp ", "GPSDateStamp ",
                            "GPSImgDirection ", "GPSSpeed "})
      QVERIFY2(!gps.Text().contains(QLatin1String(tag)), qPrintable(gps.Text()));
  }

  // A photo whose GPS time fixes the zone of its taken date (an hour and 7 s behind it) is asked nothing: a
  // caption save writes that zone, not the computer's (Europe/Berlin: +02:00 in September).
  void aZoneThePhotosOwnGpsTimeFixesIsWrittenUnasked() {
    QTemporaryDir photos;
    const QStringList files = test::CopyPhotos(photos.path(), {"apple.jpg"}, QStringLiteral("Apple.jpg"));
    QVERIFY(!files.isEmpty());
    QTemporaryDir home;
    TfrmQuorvelMain window(TestHomeFoldersWithZones(home));
    QVERIFY(OpenFolderInWindow(window, photos.path(), 1));
    ChangeCaption(window, files[0], QStringLiteral("apple"));
    QVERIFY(!Record(window, files[0]).IsTakenDateZoneKnown());

    // A question would block the save: it is looked for, and cancelled, while the save starts.
    bool asked = false;
    QTimer question;
    connect(&question, &QTimer::timeout, this, [&asked] {
      if (auto *form = qobject_cast<TfrmTimeZoneSelection *>(QApplication::activeModalWidget())) {
        asked = true;
        form->btnCancel->click();
      }
    });
    question.start(20);
    PressSave(window);
    question.stop();
    QVERIFY(!asked);
    QTRY_VERIFY_WITH_TIMEOUT(!window.Saving().SaveRunning(), test::kUiWaitMs);
    QCOMPARE_TAG(files[0], QStringLiteral("IPTC:Caption-Abstract"), QStringLiteral("apple"));
    QCOMPARE_TAG(files[0], QStringLiteral("XMP-exif:DateTimeOriginal"), QStringLiteral("2016:09:28 18:18:05.813+01:00"));
  }

  // The zone asked for a caption save goes only where the photo has a time: a day without one stays a
  // day, and the taken date keeps every digit of its fraction of a second.
  void theAnsweredZoneGivesNoDateATimeOrADigitItLacks() {
    QTemporaryDir photos;
    QVERIFY(!test::CopyPhotos(photos.path(), {"IPTC.jpg"}, QStringLiteral("IPTC.jpg")).isEmpty());  // created 2004-02-26
    const QStringList phone =
        test::CopyPhotos(photos.path(), {"phone.jpg"}, QStringLiteral("../more/phone_no_xmp.jpg"));  // taken .0887
    QVERIFY(!phone.isEmpty());
    // Its GPS time would fix the zone without a question.
    QVERIFY_CHILD_OK(test::RunExifTool({"-overwrite_original", "-GPSTimeStamp=", "-GPSDateStamp=", phone[0]}));
    const QString dayOnly = QDir(photos.path()).filePath(QStringLiteral("IPTC.jpg"));
    QTemporaryDir home;
    TfrmQuorvelMain window(TestHomeFoldersWithZones(home));
    QVERIFY(OpenFolderInWindow(window, photos.path(), 2));
    ChangeCaption(window, dayOnly, QStringLiteral("day"));
    ChangeCaption(window, phone[0], QStringLiteral("phone"));

    QString question;
    WhenModal<TfrmTimeZoneSelection>([&](TfrmTimeZoneSelection &form) {
      question = form.lblInfo->text();
      form.rbtnUseSystem->setChecked(true);  // Europe/Berlin: +01:00 in February
      form.btnOk->click();
    });
    PressSave(window);
    QTRY_VERIFY_WITH_TIMEOUT(!window.Saving().SaveRunning(), test::kUiWaitMs);
    QVERIFY2(question.contains(QStringLiteral("\"phone.jpg\"")), qPrintable(question));
    QCOMPARE_TAG(dayOnly, QStringLiteral("IPTC:Caption-Abstract"), QStringLiteral("day"));
    QCOMPARE_TAG(dayOnly, QStringLiteral("IPTC:DateCreated"), QStringLiteral("2004:02:26"));
    QCOMPARE_TAG(dayOnly, QStringLiteral("IPTC:TimeCreated"), QString());
    QCOMPARE_TAG(dayOnly, QStringLiteral("XMP-photoshop:DateCreated"), QStringLiteral("2004:02:26"));
    QCOMPARE_TAG(phone[0], QStringLiteral("XMP-exif:DateTimeOriginal"), QStringLiteral("2017:02:09 19:51:38.0887+01:00"));
    QCOMPARE_TAG(phone[0], QStringLiteral("ExifIFD:DateTimeOriginal"), QStringLiteral("2017:02:09 19:51:38"));
    QCOMPARE_TAG(phone[0], QStringLiteral("ExifIFD:SubSecTimeOriginal"), QStringLiteral("0887"));
  }

  void theCodePageWarningSavesWithoutWhatThePageCannotHold_data() {
    QTest::addColumn<int>("tried");  // a page assigned in the warning first; 0: none
    QTest::addColumn<bool>("ignore");
    QTest::newRow("Ignore") << 0 << true;
    QTest::newRow("a page that cannot hold the caption, then OK") << 1250 << false;
  }

  // A Cyrillic file read in its page, whose new city that page cannot hold: Ignore saves it without that
  // city's IPTC value and writes the rest. A page tried in the warning leaves the texts as they were read:
  // one that cannot hold the caption the user left alone keeps the file failing, and OK saves nothing.
  void theCodePageWarningSavesWithoutWhatThePageCannotHold() {
    QFETCH(int, tried);
    QFETCH(bool, ignore);
    QTemporaryDir photos;
    const QStringList files = test::CopyPhotosWithIptc(
        photos.path(), {"moscow.jpg"}, QStringLiteral("cp1251"),
        {QStringLiteral(u"-IPTC:City=Москва"), QStringLiteral(u"-IPTC:Caption-Abstract=Привет мир")});
    QVERIFY(!files.isEmpty());
    const QString file = files[0];
    QTemporaryDir home;
    TfrmQuorvelMain window(TestHomeFoldersWithZones(home));
    QVERIFY(OpenFolderInWindow(window, photos.path(), 1));
    WhenModal<TfrmIptcCodepageInfo>([](TfrmIptcCodepageInfo &form) { QTest::mouseClick(form.btnOk, Qt::LeftButton); });
    window.ImageData().ChooseIptcCodePage(1251);
    QCOMPARE(VariantText(Record(window, file).GetValue(T::IptcCity)), QStringLiteral(u"Москва"));
    GiveZones(Record(window, file));
    ChangeText(window, file, T::IptcCity, QStringLiteral(u"Łódź"));

    QString problem;
    WhenModal<TfrmIptCodepageSaveWarning>([&](TfrmIptCodepageSaveWarning &form) {
      if (tried != 0) {
        form.coCodepages->setCurrentIndex(form.coCodepages->findData(tried));
        QTest::mouseClick(form.btnCodepageAssignToSelection, Qt::LeftButton);
      }
      problem = form.memErrors->toPlainText();
      QTest::mouseClick(ignore ? form.btnIgnore : form.btnOk, Qt::LeftButton);
    });
    PressSave(window);
    // The save report opens by itself when the save failed.
    const TModalCatcher report;
    QTRY_VERIFY_WITH_TIMEOUT(!window.Saving().SaveRunning(), test::kUiWaitMs);
    QCOMPARE(report.Shown, ignore ? QStringList() : QStringList{QStringLiteral("quorvel::TfrmSaveReport")});
    QVERIFY2(problem.contains(tried != 0 ? QStringLiteral(u"IPTC:Caption: Привет мир") : QStringLiteral(u"IPTC:City: Łódź")),
             qPrintable(problem));

    QCOMPARE(CyrillicTag(file, QStringLiteral("IPTC:City")), QStringLiteral(u"Москва"));
    QCOMPARE(CyrillicTag(file, QStringLiteral("IPTC:Caption-Abstract")), QStringLiteral(u"Привет мир"));
    QCOMPARE(CyrillicTag(file, QStringLiteral("XMP-photoshop:City")), ignore ? QStringLiteral(u"Łódź") : QString());
    QCOMPARE(CyrillicTag(file, QStringLiteral("XMP-dc:Description")), ignore ? QStringLiteral(u"Привет мир") : QString());
    QCOMPARE(Record(window, file).HasChanges(), !ignore);
  }

  void aChangeMadeWhileItsFileIsSavedStaysUnsaved_data() {
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("newer");
    QTest::newRow("the saved field again") << int(T::IptcCaption) << QStringLiteral("second");
    QTest::newRow("another field") << int(T::IptcCity) << QStringLiteral("Oslo");
    QTest::newRow("the saved field taken back") << int(T::IptcCaption) << QString();
  }

  // The user changes a file again while its save runs and does not save again: the save's end reads the
  // file, and the newer change stays a change of it, counted and offered for saving.
  void aChangeMadeWhileItsFileIsSavedStaysUnsaved() {
    QFETCH(int, field);
    QFETCH(QString, newer);
    QTemporaryDir photos;
    const QStringList files = test::CopyPhotos(photos.path(), {"again.jpg"});
    QVERIFY(!files.isEmpty());
    QTemporaryDir home;
    TfrmQuorvelMain window(TestHomeFoldersWithZones(home));
    QVERIFY(OpenFolderInWindow(window, photos.path(), 1));
    QString hold;
    SaveCaptionHeld(window, home, files[0], hold);
    if (QTest::currentTestFailed()) return;
    ChangeText(window, files[0], T(field), newer);
    QVERIFY(QFile::remove(hold));
    QTRY_VERIFY_WITH_TIMEOUT(!window.Saving().SaveRunning() && window.IsSettled(), test::kUiWaitMs);

    QCOMPARE(test::ExifToolTag(files[0], QStringLiteral("IPTC:Caption-Abstract")).Text(), QStringLiteral("first"));
    TImageData &record = Record(window, files[0]);
    QVERIFY(record.HasChanges());
    QCOMPARE(VariantText(record.GetValue(T(field))), newer);
    QCOMPARE(VariantText(record.GetValue(T::IptcCaption)), T(field) == T::IptcCaption ? newer : QStringLiteral("first"));
    QCOMPARE(record.GetItemChanged(T::IptcCaption), T(field) == T::IptcCaption);
    QCOMPARE(window.FileList().Counts().FilesUnsaved, 1);
    QVERIFY(window.Action(QStringLiteral("acSaveChanges"))->isEnabled());

    PressSave(window);
    QTRY_VERIFY_WITH_TIMEOUT(!window.Saving().SaveRunning() && window.IsSettled(), test::kUiWaitMs);
    QCOMPARE(VariantText(Record(window, files[0]).GetValue(T(field))), newer);
    QVERIFY(!Record(window, files[0]).HasChanges());
    QCOMPARE(window.FileList().Counts().FilesUnsaved, 0);
  }

  void aQueuedFilesNewerChangeIsAskedAbout_data() {
    QTest::addColumn<bool>("closing");
    QTest::newRow("leaving the folder") << false;
    QTest::newRow("closing the window") << true;
  }

  // A file whose save waits or runs counts as saved only while that save holds all its changes: one made
  // since counts, and leaving the folder or closing asks about it.
  void aQueuedFilesNewerChangeIsAskedAbout() {
    QFETCH(bool, closing);
    QTemporaryDir photos;
    const QStringList files = test::CopyPhotos(photos.path(), {"queued.jpg"});
    QTemporaryDir other;
    QVERIFY(!test::CopyPhotos(other.path(), {"other.jpg"}).isEmpty());
    QTemporaryDir home;
    TfrmQuorvelMain window(TestHomeFoldersWithZones(home));
    QVERIFY(OpenFolderInWindow(window, photos.path(), 1));
    QString hold;
    SaveCaptionHeld(window, home, files[0], hold);
    if (QTest::currentTestFailed()) return;
    QCOMPARE(window.FileList().Counts().FilesUnsaved, 0);

    ChangeCaption(window, files[0], QStringLiteral("second"));
    QCOMPARE(window.FileList().Counts().FilesUnsaved, 1);
    const qsizetype asked = FPrompter.Requests().size();
    FPrompter.Answer(mrCancel);
    if (closing) {
      QVERIFY(!window.close());
    } else {
      QVERIFY(!window.FileList().BrowseTo(other.path()));
    }
    QCOMPARE(FPrompter.Requests().size(), asked + 1);
    QVERIFY(FPrompter.Requests().last().Text.contains(QStringLiteral("Would you like to save the changes?")));
    SaveWidgetPicture(&window, QStringLiteral("main_window_queued_file_changed_again"));

    QVERIFY(QFile::remove(hold));
    QTRY_VERIFY_WITH_TIMEOUT(!window.Saving().SaveRunning() && window.IsSettled(), test::kUiWaitMs);
    QCOMPARE(VariantText(Record(window, files[0]).GetValue(T::IptcCaption)), QStringLiteral("second"));
    QCOMPARE(window.FileList().Counts().FilesUnsaved, 1);
  }

  void cancelledSavesKeepTheirChanges_data() { ListedElsewhereRows(); }

  // A cancel drops the saves still waiting; their files keep the changes, in the list where they are
  // listed, else shown again as a collection of the cancelled files.
  void cancelledSavesKeepTheirChanges() {
    QFETCH(bool, listedElsewhere);
    // More files than save threads, so that some wait when the cancel comes.
    QStringList names;
    for (unsigned i = 0; i < std::max(1u, std::thread::hardware_concurrency()) + 4; ++i)
      names << QStringLiteral("wait%1.jpg").arg(i, 2, 10, QLatin1Char('0'));
    QTemporaryDir photos;
    const QStringList files = test::CopyPhotos(photos.path(), names);
    QTemporaryDir other;
    const QStringList others = test::CopyPhotos(other.path(), {"other.jpg"});
    QVERIFY(!others.isEmpty());
    QTemporaryDir home;
    TfrmQuorvelMain window(TestHomeFoldersWithZones(home));
    QVERIFY(OpenFolderInWindow(window, photos.path(), files.size()));
    // Held, so that every save thread is still busy with its first file.
    const QString hold = HoldSaves(window, home);
    QVERIFY(!hold.isEmpty());
    for (const QString &file : files) {
      GiveZones(Record(window, file));
      ChangeCaption(window, file, QStringLiteral("waited"));
    }
    PressSave(window);
    QVERIFY(window.Saving().SaveRunning());
    // A busy machine starts the save threads late: the cancel must find saves already taken.
    QTRY_VERIFY_WITH_TIMEOUT(window.SaveQueue()->GetWaitingCount() < files.size(), test::kUiWaitMs);
    // Changes waiting in the queue count as saved: the folder changes without a question. A file of the
    // new folder is edited meanwhile.
    if (listedElsewhere) {
      QVERIFY(window.FileList().BrowseTo(other.path()));
      QTRY_VERIFY_WITH_TIMEOUT(window.FileList().AllRecordsRead(), test::kUiWaitMs);
      ChangeCaption(window, others[0], QStringLiteral("edited meanwhile"));
    }

    window.Saving().SaveBar()->acSaveCancel->trigger();
    QVERIFY(!window.Saving().SaveRunning());
    const int cancelled = window.SaveQueue()->GetUnsavedCount();
    QCOMPARE(cancelled > 0, listedElsewhere);
    // The saves that had started still run: the window has not settled until they are done.
    QVERIFY(window.SaveQueue()->IsBusy());
    QVERIFY(window.Unsettled().contains(QStringLiteral("save queue")));
    // A close asks about them too, after the question about the listed changes.
    FPrompter.Answer(mrNo);
    FPrompter.Answer(mrNo);
    QVERIFY(!window.close());
    QVERIFY(FPrompter.Requests().last().Text.contains(QStringLiteral("just saving changed data")));
    QFile::remove(hold);
    QTRY_VERIFY_WITH_TIMEOUT(window.IsSettled(), test::kUiWaitMs);
    TFileListModel &model = window.FileList().Model();
    QCOMPARE(model.IsCollectionMode(), listedElsewhere);
    QCOMPARE(window.SaveQueue()->GetUnsavedCount(), 0);
    if (listedElsewhere) {
      // The collection holds the cancelled files and the edited one, which kept its change.
      QCOMPARE(model.ItemCount(), cancelled + 1);
      QVERIFY(window.FileList().FocusFileByPath(others[0])->GetImageData().HasChanges());
    }
    // Every file is either written (a save that had started completes) or listed with its change.
    QStringList written;
    for (const QString &file : files) {
      const test::TChildRun caption = test::ExifToolTag(file, QStringLiteral("IPTC:Caption-Abstract"));
      QVERIFY_CHILD_OK(caption);
      if (caption.Text() == QStringLiteral("waited")) written << file;
    }
    const auto accounted = [&] {
      int unwritten = 0;
      for (const QString &file : files) {
        if (written.contains(file)) continue;
        ++unwritten;
        const std::vector<TMyExplorerItem *> items = model.ItemsOfPath(file);
        if (items.empty() || !items.front()->GetImageData().HasChanges()) return false;
      }
      // Each written file has been reported, and read again into the list where it is listed.
      return unwritten > 0 && unwritten + window.CurrentState().SavingPosition == files.size() &&
             window.FileList().Counts().FilesUnsaved == unwritten + (listedElsewhere ? 1 : 0);
    };
    // A settled window has seen every save that had started end.
    QVERIFY(accounted());
  }

  void aChangeMadeWhileItsFileIsSavedOutlivesACancel_data() { ListedElsewhereRows(); }

  // A file changed again while its save runs gets a save of its own once the changes are saved on the
  // way (here by a refresh, which offers them), and that one waits for the first. A cancel drops it: the
  // first save ends without the newer change, which stays a change of the file, in the list where it is
  // listed, else among the cancelled files the list shows.
  void aChangeMadeWhileItsFileIsSavedOutlivesACancel() {
    QFETCH(bool, listedElsewhere);
    QTemporaryDir photos;
    const QStringList files = test::CopyPhotos(photos.path(), {"again.jpg", "beside.jpg"});
    QCOMPARE(files.size(), 2);
    QTemporaryDir other;
    QTemporaryDir home;
    TfrmQuorvelMain window(TestHomeFoldersWithZones(home));
    QVERIFY(OpenFolderInWindow(window, photos.path(), files.size()));
    const QString hold = HoldSaves(window, home);
    QVERIFY(!hold.isEmpty());
    TImageDataQueue &queue = *window.SaveQueue();
    GiveZones(Record(window, files[0]));
    ChangeCaption(window, files[0], QStringLiteral("first"));
    PressSave(window);
    QTRY_VERIFY_WITH_TIMEOUT(queue.GetWaitingCount() == 0, test::kUiWaitMs);  // its save runs, held

    ChangeCaption(window, files[0], QStringLiteral("second"));
    GiveZones(Record(window, files[1]));
    ChangeCaption(window, files[1], QStringLiteral("beside"));
    FPrompter.Answer(mrYes);
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window, test::kUiWaitMs));
    QTest::keyClick(&window, Qt::Key_F5);
    QVERIFY(!FPrompter.Requests().isEmpty());
    QVERIFY(FPrompter.Requests().last().Text.contains(QStringLiteral("Would you like to save the changes?")));
    QCOMPARE(queue.GetPendingCount(), 2);
    QVERIFY(queue.GetWaitingCount() >= 1);  // the newer save of the file waits for the first
    if (listedElsewhere) {
      // Every change waits in the queue: the folder changes without a question.
      QVERIFY(!test::CopyPhotos(other.path(), {"other.jpg"}).isEmpty());
      QVERIFY(window.FileList().BrowseTo(other.path()));
      QTRY_VERIFY_WITH_TIMEOUT(window.FileList().AllRecordsRead(), test::kUiWaitMs);
    }

    TSaveProgressBar &bar = *window.Saving().SaveBar();
    QTest::mouseClick(bar.widgetForAction(bar.acSaveCancel), Qt::LeftButton);
    QVERIFY(queue.IsBusy());
    QFile::remove(hold);
    QTRY_VERIFY_WITH_TIMEOUT(window.IsSettled(), test::kUiWaitMs);
    QCOMPARE(window.FileList().Model().IsCollectionMode(), listedElsewhere);
    QCOMPARE(test::ExifToolTag(files[0], QStringLiteral("IPTC:Caption-Abstract")).Text(), QStringLiteral("first"));
    QCOMPARE(test::ExifToolTag(files[1], QStringLiteral("IPTC:Caption-Abstract")).Text(), QStringLiteral("beside"));
    const std::vector<TMyExplorerItem *> items = window.FileList().Model().ItemsOfPath(files[0]);
    QCOMPARE(items.size(), size_t(1));
    TImageData &record = items.front()->GetImageData();
    QVERIFY(record.HasChanges());
    QCOMPARE(VariantText(record.GetValue(T::IptcCaption)), QStringLiteral("second"));
    QCOMPARE(window.FileList().Counts().FilesUnsaved, 1);
    window.FileList().FocusFileByPath(files[0]);
    SaveWidgetPicture(&window, listedElsewhere ? QStringLiteral("main_window_newer_change_cancelled_elsewhere")
                                               : QStringLiteral("main_window_newer_change_cancelled"));
  }

  // The saves outrun the window's handling of their reports. A click on Cancel while many reports wait
  // is not held up behind them: no save starts after it, the bar has shown the files written, the queue
  // file keeps only the saves that still run, and the list shows the files whose saves were dropped as
  // changed and the others as saved. A failed save's report opens once, after the last save that ran.
  void aCancelClickedWhileReportsWaitStopsTheSavesAtOnce() {
    constexpr int kWaitingReports = 12;
    QStringList names;
    for (int i = 0; i < 240; ++i) names << QStringLiteral("copy %1.jpg").arg(i, 3, 10, QLatin1Char('0'));
    QTemporaryDir photos;
    const QStringList files = test::CopyPhotos(photos.path(), names);
    QCOMPARE(files.size(), names.size());
    QVERIFY(QFile::setPermissions(files[0], QFile::ReadOwner));  // its save fails
    QTemporaryDir home;
    TfrmQuorvelMain window(TestHomeFoldersWithZones(home));
    QVERIFY(OpenFolderInWindow(window, photos.path(), files.size()));
    const auto record = [&window](const QString &file) -> TImageData & { return Listed(window, file); };
    ChangeAllCaptions(window, files, QStringLiteral("cancelled?"));
    QCOMPARE(window.FileList().Counts().FilesUnsaved, files.size());
    const auto readAgain = [&] {
      return std::count_if(files.begin(), files.end(), [&](const QString &file) { return !record(file).HasChanges(); });
    };
    TImageDataQueue &queue = *window.SaveQueue();
    TSaveProgressBar &bar = *window.Saving().SaveBar();
    const TModalCatcher report;

    PressSave(window);
    // The window handles no event meanwhile: the reports wait.
    const QDeadlineTimer deadline(test::kUiWaitMs);
    while (queue.GetUnreportedCount() < kWaitingReports && !deadline.hasExpired()) QThread::msleep(5);
    QVERIFY(queue.GetUnreportedCount() >= kWaitingReports);
    QVERIFY(queue.GetWaitingCount() > 0);
    // The click comes as the user's does: an event behind the reports'.
    qsizetype readAgainAtClick = -1;
    qsizetype doneAtClick = -1;
    int barAtClick = -1;
    bool barShownAfterClick = true;
    QStringList heldAtClick;
    QMetaObject::invokeMethod(
        &window,
        [&] {
          readAgainAtClick = readAgain();
          barAtClick = bar.pbSave->value();
          QTest::mouseClick(bar.widgetForAction(bar.acSaveCancel), Qt::LeftButton);
          doneAtClick = readAgain() + queue.GetUnreportedCount();
          heldAtClick = test::QueueFileNames(queue.GetSessionFileName());
          barShownAfterClick = bar.isVisible();
        },
        Qt::QueuedConnection);
    QTRY_VERIFY_WITH_TIMEOUT(doneAtClick >= 0 && window.IsSettled(), test::kUiWaitMs);
    // (The failed save is reported, not read again.)
    QVERIFY2(readAgainAtClick < kWaitingReports - 1, qPrintable(QString::number(readAgainAtClick)));
    QVERIFY2(barAtClick >= kWaitingReports, qPrintable(QString::number(barAtClick)));
    const int threads = window.Settings().GetProcessorCount();
    QVERIFY(!barShownAfterClick);
    QVERIFY(!window.Saving().SaveRunning());
    QCOMPARE(report.Shown, QStringList{QStringLiteral("quorvel::TfrmSaveReport")});

    const auto tags = test::ExifToolJson({QStringLiteral("-j"), QStringLiteral("-IPTC:Caption-Abstract")}, files);
    QCOMPARE(tags.size(), size_t(files.size()));
    int written = 0;
    for (const QString &file : files) {
      const bool saved = tags.at(QFileInfo(file).fileName()).value(QStringLiteral("Caption-Abstract")).toString() ==
                         QStringLiteral("cancelled?");
      written += saved ? 1 : 0;
      // A written file is read again; one not written keeps its change, and the list shows it changed.
      QVERIFY2(record(file).HasChanges() != saved, qPrintable(file));
      // The queue file kept no save that was dropped.
      QVERIFY2(saved || file == files[0] || !heldAtClick.contains(file), qPrintable(file));
    }
    QVERIFY2(written <= doneAtClick + threads, qPrintable(QStringLiteral("%1 %2").arg(written).arg(doneAtClick)));
    QCOMPARE(window.FileList().Counts().FilesUnsaved, files.size() - written);
    QVERIFY(written < files.size() - 1);
    // Every save that ended, the failed one too, has been counted.
    QCOMPARE(window.CurrentState().SavingPosition, written + 1);
    QVERIFY(window.Action(QStringLiteral("acSaveChanges"))->isEnabled());
    QCOMPARE(queue.GetFailedCount(), 1);
    // The picture shows where the written files end and those that stay changed begin.
    window.FileList().FocusFileByPath(files[written + 1]);
    SaveWidgetPicture(&window, QStringLiteral("main_window_save_cancelled"));
  }

  // A saved file's report waits in no event loop (for the map page's answer about its marker, asked for a
  // filter that is off): such a wait holds the user's input back, and with the X11 platform input held
  // there is not handled while reports keep coming. A click on Cancel that comes through the window
  // stops the saves at once.
  void aLongSaveHoldsNoInputBack() {
    QStringList names;
    for (int i = 0; i < 240; ++i) names << QStringLiteral("held %1.jpg").arg(i, 3, 10, QLatin1Char('0'));
    QTemporaryDir photos;
    const QStringList files = test::CopyPhotos(photos.path(), names);
    QCOMPARE(files.size(), names.size());
    const int base = QThread::currentThread()->loopLevel();
    int deepest = base;
    QTemporaryDir home;
    TfrmQuorvelMain window(TestHomeFoldersWithZones(home));
    QVERIFY(OpenFolderInWindow(window, photos.path(), files.size()));
    QTRY_VERIFY_WITH_TIMEOUT(window.IsSettled(), test::kUiWaitMs);
    const auto record = [&window](const QString &file) -> TImageData & { return Listed(window, file); };
    ChangeAllCaptions(window, files, QStringLiteral("held?"));
    const auto readAgain = [&] {
      return std::count_if(files.begin(), files.end(), [&](const QString &file) { return !record(file).HasChanges(); });
    };
    TImageDataQueue &queue = *window.SaveQueue();
    TSaveProgressBar &bar = *window.Saving().SaveBar();
    // Runs where the report's handling hands over to the event loop: inside a wait of the handling, if any.
    const QMetaObject::Connection reports = connect(bar.pbSave, &QProgressBar::valueChanged, &window, [&] {
      QMetaObject::invokeMethod(
          &window, [&] { deepest = std::max(deepest, QThread::currentThread()->loopLevel()); }, Qt::QueuedConnection);
    });

    PressSave(window);
    QTRY_VERIFY_WITH_TIMEOUT(readAgain() >= 20 || deepest > base, test::kUiWaitMs);
    QCOMPARE(deepest, base);
    QVERIFY(queue.GetWaitingCount() > 0);
    QWidget *cancel = bar.widgetForAction(bar.acSaveCancel);
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, cancel->mapTo(&window, cancel->rect().center()));
    QCOMPARE(queue.GetWaitingCount(), 0);
    QVERIFY(!bar.isVisible());
    QVERIFY(!window.Saving().SaveRunning());
    QTRY_VERIFY_WITH_TIMEOUT(window.IsSettled(), test::kUiWaitMs);
    disconnect(reports);
    QCOMPARE(deepest, base);

    const auto tags = test::ExifToolJson({QStringLiteral("-j"), QStringLiteral("-IPTC:Caption-Abstract")}, files);
    QCOMPARE(tags.size(), size_t(files.size()));
    const auto written = std::count_if(files.begin(), files.end(), [&](const QString &file) {
      return tags.at(QFileInfo(file).fileName()).value(QStringLiteral("Caption-Abstract")).toString() == QStringLiteral("held?");
    });
    QVERIFY(written < files.size());
    QCOMPARE(readAgain(), written);
    QCOMPARE(window.FileList().Counts().FilesUnsaved, files.size() - written);
  }

  // Before the question about unsaved changes the list shows every file, also after "Unchanged Images
  // Only": the user sees what is asked about, and after Cancel the changed files stay in sight.
  void theQuestionAboutChangesShowsEveryFileFirst() {
    QTemporaryDir photos;
    const QStringList files = test::CopyPhotos(photos.path(), {"changed.jpg", "kept.jpg"});
    QTemporaryDir home;
    TfrmQuorvelMain window(TestHomeFoldersWithZones(home));
    QVERIFY(OpenFolderInWindow(window, photos.path(), 2));
    GiveZones(Record(window, files[0]));
    ChangeCaption(window, files[0], QStringLiteral("hidden change"));
    // Notes what the list shows when the question comes, and answers Cancel.
    struct TSeeingPrompter : TPrompter {
      TfrmQuorvelMain &Window;
      QList<int> VisibleChanged;
      explicit TSeeingPrompter(TfrmQuorvelMain &window) : Window(window) {}
      int Show(const TPromptRequest &) override {
        VisibleChanged << Window.FileList().Counts().VisibleUnsaved;
        return mrCancel;
      }
    } seeing(window);
    TPrompter *scripted = GetPrompter();
    SetPrompter(&seeing);
    const std::function<void()> askers[] = {
        [&window] { QVERIFY(!window.close()); },
        [&window] {
          QTRY_VERIFY_WITH_TIMEOUT(window.Action(QStringLiteral("acFilesRefresh"))->isEnabled(), test::kUiWaitMs);
          window.Action(QStringLiteral("acFilesRefresh"))->trigger();
        },
    };
    for (const auto &ask : askers) {
      QTRY_VERIFY_WITH_TIMEOUT(window.Action(QStringLiteral("acFilesShowUnchangedOnly"))->isEnabled(), test::kUiWaitMs);
      window.Action(QStringLiteral("acFilesShowUnchangedOnly"))->trigger();
      QCOMPARE(window.FileList().Counts().VisibleUnsaved, 0);
      ask();
      QCOMPARE(window.FileList().Counts().VisibleUnsaved, 1);
    }
    SetPrompter(scripted);
    QCOMPARE(seeing.VisibleChanged, (QList<int>{1, 1}));
    QCOMPARE(window.FileList().Counts().FilesUnsaved, 1);
  }

  void closingAsksAboutUnsavedChangesAndARunningSave() {
    QTemporaryDir photos;
    const QStringList files = test::CopyPhotos(photos.path(), {"close.jpg"});
    QTemporaryDir home;
    TfrmQuorvelMain window(TestHomeFoldersWithZones(home));
    QVERIFY(OpenFolderInWindow(window, photos.path(), 1));
    GiveZones(Record(window, files[0]));
    ChangeCaption(window, files[0], QStringLiteral("closing"));
    const int asked = FPrompter.Requests().size();

    FPrompter.Answer(mrCancel);
    QVERIFY(!window.close());
    QCOMPARE(FPrompter.Requests().size(), asked + 1);
    QVERIFY(FPrompter.Requests().last().Text.contains(QStringLiteral("Would you like to save the changes?")));
    QCOMPARE(FPrompter.Requests().last().Buttons, TMsgDlgButtons(mbYes | mbNo | mbCancel));

    // Yes keeps the window open and saves from the deferred commands, held until the close has found
    // the save running.
    const QString hold = HoldSaves(window, home);
    QVERIFY(!hold.isEmpty());
    FPrompter.Answer(mrYes);
    QVERIFY(!window.close());
    QTRY_VERIFY_WITH_TIMEOUT(window.Saving().SaveRunning(), test::kUiWaitMs);
    // Changes waiting in the queue count as saved: a close now asks only about the running save.
    FPrompter.Answer(mrNo);
    QVERIFY(!window.close());
    QVERIFY(FPrompter.Requests().last().Text.contains(QStringLiteral("just saving changed data")));
    QFile::remove(hold);
    QTRY_VERIFY_WITH_TIMEOUT(!window.Saving().SaveRunning(), test::kUiWaitMs);
    QCOMPARE_TAG(files[0], QStringLiteral("IPTC:Caption-Abstract"), QStringLiteral("closing"));
    QVERIFY(window.close());
  }
};

QUORVEL_TEST_MAIN(SaveChangesWindowTest)
#include "SaveChangesWindowTest.moc"
