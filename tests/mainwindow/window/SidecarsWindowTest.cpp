// Files beside photos that a read leaves out or a save leaves alone, in the real window with the real
// ExifTool: the user is told which photo and what, in a box when the folder is read, and in the save
// report when a save left a file alone or would have grown a sidecar past what a read takes.
#include "../../support/ChildRun.h"
#include "../../support/Fifos.h"
#include "../../support/SharedFixtures.h"
#include "../../support/UiWait.h"
#include "../../support/WidgetPictures.h"
#include "../../support/WindowTesting.h"
#include "common/interaction/Prompt.h"
#include "common/ui/MessageDialogs.h"
#include "exiftool/ui/SaveReportDialog.h"
#include "imagedata/record/XmpFileRead.h"
#include "imagedata/record/XmpPacket.h"
#include "imagedata/saving/ImageDataQueue.h"
#include "mainwindow/filelist/ui/FileListPanel.h"
#include "mainwindow/metadata/ui/SaveCommands.h"
#include "mainwindow/window/ui/MainWindow.h"
#include "support/ReadFile.h"
#include "support/TestMain.h"
#include "support/WriteFile.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

using namespace quorvel;
using T = TImageDataItemType;

namespace {

QByteArray Packet(const QByteArray &properties) {
  return "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>"
         "<rdf:Description rdf:about='' xmlns:dc='http://purl.org/dc/elements/1.1/' "
         "xmlns:photoshop='http://ns.adobe.com/photoshop/1.0/'>" +
         properties + "</rdf:Description></rdf:RDF></x:xmpmeta>";
}

// A sparse file of the size: it costs no disk.
bool MakeSparse(const QString &path, qint64 size) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.resize(size);
}

// The prompter of the program for the test's time: the user's boxes, which a catcher reads and closes.
class TRealBoxes {
 public:
  TRealBoxes() : FPrevious(GetPrompter()) { SetPrompter(&FBoxes); }
  ~TRealBoxes() { SetPrompter(FPrevious); }
  TRealBoxes(const TRealBoxes &) = delete;
  TRealBoxes &operator=(const TRealBoxes &) = delete;

 private:
  TMessageDialogPrompter FBoxes;
  TPrompter *FPrevious;
};

}  // namespace

class SidecarsWindowTest : public QObject {
  Q_OBJECT

 private:
  static TImageData &Listed(TfrmQuorvelMain &window, const QString &file) {
    return window.FileList().Model().ItemsOfPath(file).front()->GetImageData();
  }

 private Q_SLOTS:
  void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

  // A folder of a sidecar too large, one whose list is cut, a FIFO as a sidecar and a photo read
  // whole: one box names the three photos and what was left out of each. A refresh reads them again
  // and tells nothing it told before.
  void whatAReadLeftOutIsToldOnce() {
    QTemporaryDir photos;
    const QStringList files = test::CopyPhotos(photos.path(), {"fifo.jpg", "large.jpg", "list.jpg", "whole.jpg"});
    QVERIFY(!files.isEmpty());
    QVERIFY(test::MakeFifo(photos.filePath("fifo.xmp")));
    QVERIFY(MakeSparse(photos.filePath("large.xmp"), kMaxXmpFileBytes + 1));
    QByteArray items;
    for (size_t i = 0; i <= kMaxXmpListEntries; ++i) items += "<rdf:li>k" + QByteArray::number(qulonglong(i)) + "</rdf:li>";
    QVERIFY(test::WriteFile(photos.filePath("list.xmp"), Packet("<dc:subject><rdf:Bag>" + items + "</rdf:Bag></dc:subject>")));
    QVERIFY(test::WriteFile(photos.filePath("whole.xmp"), Packet("<photoshop:City>Lima</photoshop:City>")));
    QTemporaryDir home;
    TfrmQuorvelMain window(TestHomeFolders(home));
    TRealBoxes boxes;
    TModalCatcher catcher;
    QString text;
    QString details;
    catcher.Look = [&](QWidget &modal) {
      auto *box = qobject_cast<QMessageBox *>(&modal);
      if (!box) return;
      text = box->text();
      details = box->detailedText();
      SaveWidgetPicture(box, QStringLiteral("read_left_out_notice"));
    };
    QVERIFY(OpenFolderInWindow(window, photos.path(), 4));
    QTRY_VERIFY_WITH_TIMEOUT(!catcher.Shown.isEmpty(), test::kUiWaitMs);
    QTest::qWait(200);
    QCOMPARE(catcher.Shown, QStringList{QStringLiteral("QMessageBox")});
    QVERIFY2(text.startsWith(QStringLiteral("The metadata of 3 photos were not read whole")), qPrintable(text));
    const QStringList expected{
        files[0], QStringLiteral("  \"%1\" is a FIFO (a named pipe), not a regular file: it is not read as a sidecar")
                      .arg(photos.filePath("fifo.xmp")),
        files[1], QStringLiteral("  \"%1\" is larger than 8 MB, more than XMP data beside a photo hold: it is not read")
                      .arg(photos.filePath("large.xmp")),
        files[2], QStringLiteral("  The XMP data of \"%1\" hold lists longer than 10000 entries; of dc:subject (10001 "
                                 "entries) only the first 10000 are read")
                      .arg(photos.filePath("list.xmp"))};
    const QStringList lines = details.split(u'\n');
    // Told in the order the records were read: a photo's lines stay together.
    QCOMPARE(lines.size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); i += 2) {
      const qsizetype at = lines.indexOf(expected[i]);
      QVERIFY2(at >= 0 && lines.value(at + 1) == expected[i + 1], qPrintable(details));
    }
    QCOMPARE(VariantText(Listed(window, files[3]).GetValue(T::IptcCity)), QStringLiteral("Lima"));

    window.Action(QStringLiteral("acFilesRefresh"))->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(window.FileList().AllRecordsRead(), test::kUiWaitMs);
    QTest::qWait(200);
    QCOMPARE(catcher.Shown.size(), 1);
  }

  // A save beside what stands under the sidecar's name but is no file of the folder writes the photo
  // and opens the report, which says what was left alone; one that would grow the sidecar past what a
  // read takes writes nothing, keeps the change and says why. A save beside a plain sidecar opens none.
  void aSaveThatLeftASidecarAloneOrWouldGrowItOpensTheReport_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("captionLength");
    QTest::addColumn<QString>("told");
    QTest::addColumn<bool>("saved");
    QTest::newRow("a FIFO") << "fifo" << 10
                            << "is a FIFO (a named pipe), not a regular file: it was left as it is, not written as the "
                               "sidecar"
                            << true;
    QTest::newRow("a link to a file elsewhere")
        << "link" << 10 << "a file outside its folder: it was left as it is, not written as the sidecar" << true;
    QTest::newRow("a sidecar grown past the bound")
        << "large" << 8000
        << "would have grown larger than 8 MB, more than a read takes of a sidecar, and the next read would leave it "
           "out: the save is not kept"
        << false;
    QTest::newRow("a plain sidecar") << "large" << 10 << QString() << true;
  }

  void aSaveThatLeftASidecarAloneOrWouldGrowItOpensTheReport() {
    QFETCH(QString, kind);
    QFETCH(int, captionLength);
    QFETCH(QString, told);
    QFETCH(bool, saved);
    QTemporaryDir base;
    const QString folder = base.filePath(QStringLiteral("photos with blanks"));
    const QStringList files = test::CopyPhotos(folder, {"a.jpg"});
    QVERIFY(!files.isEmpty());
    const QString sidecar = QDir(folder).filePath(QStringLiteral("a.xmp"));
    QVERIFY(test::WriteFile(base.filePath("victim.xmp"), Packet("<photoshop:City>Victim</photoshop:City>")));
    if (kind == QLatin1String("fifo")) QVERIFY(test::MakeFifo(sidecar));
    if (kind == QLatin1String("link")) QVERIFY(QFile::link(QStringLiteral("../victim.xmp"), sidecar));
    // A sidecar a few kilobytes short of the bound, as a raw developer's long history of edits makes one.
    if (kind == QLatin1String("large"))
      QVERIFY(test::WriteFile(sidecar, Packet("<photoshop:Instructions>" + QByteArray(kMaxXmpFileBytes - 4096, 'i') +
                                              "</photoshop:Instructions>")));
    const QByteArray photoBefore = test::ReadFile(files[0]);
    const QByteArray sidecarBefore = kind == QLatin1String("large") ? test::ReadFile(sidecar) : QByteArray();
    QTemporaryDir home;
    TfrmQuorvelMain window(TestHomeFoldersWithZones(home));
    QVERIFY(OpenFolderInWindow(window, folder, 1));
    TImageData &record = Listed(window, files[0]);
    GiveZones(record);
    const QString caption(captionLength, u'c');
    record.SetValue(T::IptcCaption, Variant(caption));
    window.Context().RecordsChanged({{}, TRecordChange::Texts, {}});

    TModalCatcher catcher;
    bool errorsOnly = false;
    QStringList entries;
    catcher.Look = [&](QWidget &modal) {
      auto *report = qobject_cast<TfrmSaveReport *>(&modal);
      if (!report) return;
      errorsOnly = report->cbtnFilterErrorsAndWarnings->isChecked();
      for (int i = 0; i < report->lbFiles->count(); ++i) {
        report->lbFiles->setCurrentRow(i);
        entries << report->lbFiles->item(i)->text() + u' ' + report->memResult->toPlainText();
      }
      SaveWidgetPicture(report, QStringLiteral("save_report_sidecar_%1").arg(kind));
    };
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window, test::kUiWaitMs));
    QTest::keyClick(&window, Qt::Key_S, Qt::ControlModifier);
    QTRY_VERIFY_WITH_TIMEOUT(!window.Saving().SaveRunning() && !window.SaveQueue()->IsBusy(), test::kUiWaitMs);
    QTest::qWait(100);
    QCOMPARE(catcher.Shown, told.isEmpty() ? QStringList() : QStringList{QStringLiteral("quorvel::TfrmSaveReport")});
    if (!told.isEmpty()) {
      QVERIFY(errorsOnly);
      QVERIFY2(entries.size() == 1 && entries[0].contains(sidecar) && entries[0].contains(told), qPrintable(entries.join(u'|')));
    }
    QCOMPARE(record.HasChanges(), !saved);
    if (saved) {
      QCOMPARE_TAG(files[0], QStringLiteral("IPTC:Caption-Abstract"), caption);
    } else {
      QVERIFY(test::ReadFile(files[0]) == photoBefore);
      QVERIFY(test::ReadFile(sidecar) == sidecarBefore);
    }
    if (kind == QLatin1String("fifo")) QVERIFY(test::IsFifo(sidecar));
    if (kind == QLatin1String("link")) QCOMPARE(QFileInfo(sidecar).symLinkTarget(), base.filePath("victim.xmp"));
  }
};

QUORVEL_TEST_MAIN(SidecarsWindowTest)
#include "SidecarsWindowTest.moc"
