/*
 * Drives the real main window over copies of photos to check how it reads, decodes and filters
 * image data. ExifTool writes a known city into the copies, the window browses to their folder,
 * and the tests then compare what the file list, the metadata panel and the settings hold after a
 * choice. Each test builds its own photo folder, home folder and window, and waits until the
 * records are read before it checks them. Modal dialogs are answered by handlers that must be
 * armed before the call that opens them.
 */
#include "../../support/ChildRun.h"
#include "../../support/PaintCount.h"
#include "../../support/WidgetPictures.h"
#include "../../support/SharedFixtures.h"
#include "../../support/UiWait.h"
#include "../../support/WindowTesting.h"
#include "common/files/Process.h"
#include "common/interaction/Prompt.h"
#include "editing/ui/ImageInfoSelectFields.h"
#include "imagedata/codepages/ui/IptcCodepageInfo.h"
#include "mainwindow/filelist/ui/FileListPanel.h"
#include "mainwindow/metadata/ui/ImageDataCommands.h"
#include "mainwindow/metadata/ui/MetadataPanel.h"
#include "mainwindow/window/ui/MainWindow.h"
#include "support/TestMain.h"

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>

using namespace quorvel;
using T = TImageDataItemType;

namespace {

// Three of the four letters lie outside ASCII, so a wrong code page shows at once: Ł is byte A3 in
// code page 1250, and 1252 reads that byte as £.
const QString kLodz = QString::fromUtf8("Łódź");

}  // namespace

// Qt Test runs the private slots as tests; the functions above them are helpers. In each test the
// temporary folders are declared before the window, so they are destroyed after it and the window
// never outlives its files. The helpers report failure by their return value, because a QVERIFY
// inside one would leave only the helper and let the test go on.
class ImageDataWindowTest : public QObject {
  Q_OBJECT

 private:
  // Shared by all tests of the object, so a test that counts requests compares with a count taken
  // just before, not with zero.
  TScriptedPrompter FPrompter;

  // A copy of a fixture whose IPTC city is written in code page 1250 without a character-set record.
  static QString CentralEuropeanPhoto(const QTemporaryDir &folder, const QString &name) {
    const QStringList copies = test::CopyPhotos(folder.path(), {name}, QStringLiteral("GPS.jpg"));
    if (copies.isEmpty()) return {};
    const QString &file = copies.front();
    // The old IPTC block is deleted in the same call, so the city is the only IPTC text left. The
    // charset argument makes ExifTool store it as 1250 bytes.
    const TRunResult run = RunAndCapture("exiftool", {"-q", "-overwrite_original", "-IPTC:all=", "-charset", "iptc=cp1250",
                                                      QStringLiteral("-IPTC:City=") + kLodz, file}, quorvel::test::kChildWaitMs);
    // An empty string stands for a failed copy or a failed ExifTool run; callers check for it
    // before they open the folder.
    return run.Exited() && run.ExitCode == 0 ? file : QString();
  }

  // The order matters: the window must be exposed and ready before it is sent to a folder, and the
  // result is true only once the expected number of files has been read.
  static bool Open(TfrmQuorvelMain &window, const QString &folder, int count) {
    window.resize(1040, 780);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window, test::kUiWaitMs) || !QTest::qWaitFor([&] { return window.Ready(); }, test::kUiWaitMs)) return false;
    if (!window.FileList().BrowseTo(folder)) return false;
    return Settled(window, count);
  }

  static bool Settled(TfrmQuorvelMain &window, int count) {
    // All three conditions are polled together. The count keeps a list that is still empty or half
    // filled from passing as finished.
    return QTest::qWaitFor(
        [&] { return window.CurrentState().Items.size() == count && window.FileList().AllRecordsRead() && window.IsSettled(); }, test::kUiWaitMs);
  }

  // Compares the whole path exactly and gives null when no row has it. ListCity and the tests
  // dereference the result directly, so they must pass a path that is in the list, after Open or
  // Settled has succeeded.
  static TMyExplorerItem *Item(TfrmQuorvelMain &window, const QString &file) {
    TFileListModel &model = window.FileList().Model();
    for (int row = 0; row < model.ItemCount(); ++row)
      if (model.Item(row)->GetFilePath() == file) return model.Item(row);
    return nullptr;
  }

  static QString ListCity(TfrmQuorvelMain &window, const QString &file) {
    // Reads the text of the list's own column, not the record, so it covers both the chosen code
    // page and the shown data source.
    return window.FileList().Model().GetItemColumnText(*Item(window, file), Ord(T::IptcCity));
  }

  // The value of the metadata panel's row with this name, once its read has ended.
  static QString PanelValue(TfrmQuorvelMain &window, const QString &name) {
    // The panel reads on its own schedule, hence the wait. A read that does not end in time gives
    // "(no read)", while a finished read without such a row gives an empty string, so the two
    // cases stay apart in a failed comparison.
    TMetadataPanel *panel = window.MetadataPanel();
    if (!QTest::qWaitFor([&] { return panel->IsSettled() && panel->ShowsData(); }, test::kUiWaitMs)) return QStringLiteral("(no read)");
    const TMetadataRows &rows = panel->Model().Rows();
    // Group headings are rows too and are skipped, so a heading with the wanted name cannot be
    // taken for the field. The first match wins.
    for (int i = 0; i < rows.Count(); ++i)
      if (!rows.Row(i).IsGroup && rows.Row(i).Item.Name == name) return rows.Row(i).Item.Value;
    return QString();
  }

 private Q_SLOTS:
  // Must run before a window is created: it moves Qt's standard paths to test locations, away from
  // the user's own settings.
  void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

  void aChosenCodePageDecodesTheListAndThePanel() {
    QTemporaryDir photos;
    const QString file = CentralEuropeanPhoto(photos, QStringLiteral("lodz.jpg"));
    QVERIFY(!file.isEmpty());
    QTemporaryDir home;
    TfrmQuorvelMain window(TestHomeFolders(home));
    QVERIFY(Open(window, photos.path(), 1));
    window.FileList().FocusFileByPath(file);
    // A fresh home starts with 1252, so both views must show the city wrongly before the choice;
    // otherwise the later matches would prove nothing.
    QCOMPARE(window.ImageData().IptcCodePage(), 1252);
    QVERIFY(ListCity(window, file) != kLodz);
    QVERIFY(PanelValue(window, QStringLiteral("City")) != kLodz);

    // The menu offers the page; choosing it shows the preview, whose Cancel changes nothing.
    QMenu *menu = window.Menu(QStringLiteral("subImagesIptcCoding"));
    QVERIFY(menu);
    Q_EMIT menu->aboutToShow();
    QAction *centralEurope = nullptr;
    for (QAction *action : menu->actions())
      if (action->data().toInt() == 1250) centralEurope = action;
    // Entries without a number as data convert to 0, so they cannot match 1250.
    QVERIFY(centralEurope && centralEurope->isEnabled());
    QString example;
    // Armed before the trigger, because the handler runs while the dialog is open inside that
    // call. It copies the example text out before the form goes away.
    WhenModal<TfrmIptcCodepageInfo>([&](TfrmIptcCodepageInfo &form) {
      example = form.memExample->toPlainText();
      form.reject();
    });
    centralEurope->trigger();
    QVERIFY2(example.contains(kLodz), qPrintable(example));
    QCOMPARE(window.ImageData().IptcCodePage(), 1252);

    WhenModal<TfrmIptcCodepageInfo>([](TfrmIptcCodepageInfo &form) { form.accept(); });
    window.ImageData().ChooseIptcCodePage(1250);
    QCOMPARE(window.ImageData().IptcCodePage(), 1250);
    QCOMPARE(window.Settings().GetIptcCodePage(), 1250);
    QCOMPARE(ListCity(window, file), kLodz);
    QCOMPARE(PanelValue(window, QStringLiteral("City")), kLodz);

    // Records read afterwards decode with it too, and get their write options.
    window.FileList().BrowseTo(photos.path());
    QVERIFY(Settled(window, 1));
    // The item is looked up again, since the browse has rebuilt the list.
    QCOMPARE(Item(window, file)->GetImageData().FIptcCodePage, 1250);
    QVERIFY(Item(window, file)->GetImageData().FWriteOptionsSet);
    QCOMPARE(ListCity(window, file), kLodz);

    // The system's page applies without a preview.
    const int asked = FPrompter.Requests().size();
    window.ImageData().ChooseIptcCodePage(1252);
    QCOMPARE(window.ImageData().IptcCodePage(), 1252);
    QCOMPARE(FPrompter.Requests().size(), asked);
    // The latest choice comes first: 1250 and then 1252 were chosen, which gives 1252, 1250.
    QCOMPARE(window.Settings().IptcCodepages, (QList<int>{1252, 1250}));
    Q_EMIT menu->aboutToShow();
    // With two recent pages both lead the menu, the current one checked.
    QCOMPARE(menu->actions().at(0)->data().toInt(), 1252);
    QVERIFY(menu->actions().at(0)->isChecked());
    QCOMPARE(menu->actions().at(1)->data().toInt(), 1250);
  }

  void theShownSourceFiltersTheListUntilTheFilterIsSwitchedOff() {
    QTemporaryDir photos;
    const QString file = CentralEuropeanPhoto(photos, QStringLiteral("source.jpg"));
    QVERIFY(!file.isEmpty());
    QTemporaryDir home;
    TfrmQuorvelMain window(TestHomeFolders(home));
    QVERIFY(Open(window, photos.path(), 1));
    QAction *filtered = window.Action(QStringLiteral("acImageDataShowFiltered"));
    auto *button = window.findChild<QToolButton *>(QStringLiteral("subTBImageDataShow"));
    QVERIFY(button);
    QVERIFY(!filtered->isChecked());
    // With no filter there is nothing to switch off, so the whole button opens the menu. With a
    // source chosen the button splits, and its face is free to clear the filter.
    QCOMPARE(button->popupMode(), QToolButton::InstantPopup);

    // The last row returns to source 0 straight after a filtered one, so it also checks that the
    // caption, the check mark and the popup mode are reset.
    const struct {
      const char *Action;
      int Source;
      const char *Caption;
    } cases[] = {{"acImageDataShowExif", 1, "Exif"}, {"acImageDataShowIPTC", 2, "IPTC"}, {"acImageDataShowXMP", 3, "XMP"},
                 {"acImageDataShowSidecar", 4, "Sidecar File"}, {"acImageDataShowAll", 0, ""}};
    for (const auto &c : cases) {
      window.Action(QString::fromLatin1(c.Action))->trigger();
      QCOMPARE(window.ImageData().ShownDataSource(), c.Source);
      QCOMPARE(window.FileList().Model().Display().DataSource, c.Source);
      QVERIFY(window.Action(QString::fromLatin1(c.Action))->isChecked());
      QCOMPARE(filtered->isChecked(), c.Source != 0);
      QCOMPARE(filtered->text(), QString::fromLatin1(c.Caption));
      QCOMPARE(button->popupMode(), c.Source != 0 ? QToolButton::MenuButtonPopup : QToolButton::InstantPopup);
    }
    // The IPTC source shows the city; the XMP one has none in this file ("-").
    window.Action(QStringLiteral("acImageDataShowXMP"))->trigger();
    QCOMPARE(ListCity(window, file), QStringLiteral("-"));
    window.Action(QStringLiteral("acImageDataShowIPTC"))->trigger();
    // Only the length is compared: the code page is still 1252, so the four bytes give four
    // characters, but not the right ones.
    QCOMPARE(ListCity(window, file).size(), kLodz.size());
    QCOMPARE(button->text(), QStringLiteral("IPTC"));
    SaveWidgetPicture(&window, QStringLiteral("main_window_shown_source_iptc"));
    filtered->trigger();
    QCOMPARE(window.ImageData().ShownDataSource(), 0);
    QVERIFY(!filtered->isChecked());
    QVERIFY(window.Action(QStringLiteral("acImageDataShowAll"))->isChecked());
    // Clicking the unchecked filter keeps all data.
    filtered->trigger();
    // Triggering a checkable action checks it first, so the window has to take the mark off again
    // when there is no source to filter by.
    QCOMPARE(window.ImageData().ShownDataSource(), 0);
    QVERIFY(!filtered->isChecked());

    // A rebuilt list shows all data again.
    window.Action(QStringLiteral("acImageDataShowExif"))->trigger();
    window.FileList().BrowseTo(photos.path());
    QCOMPARE(window.ImageData().ShownDataSource(), 0);
    QCOMPARE(window.FileList().Model().Display().DataSource, 0);
  }

  // IPTC texts written as UTF-8 without saying so read right once UTF-8 is chosen in the IPTC Encoding
  // menu, which offers it beside the common code pages.
  void undeclaredUtf8IptcReadsRightWithTheMenusUtf8() {
    QTemporaryDir photos;
    const QStringList copies = test::CopyPhotos(photos.path(), {"utf8.jpg"}, QStringLiteral("GPS.jpg"));
    QVERIFY(!copies.isEmpty());
    const QString file = copies.front();
    // In UTF-8 the three accented letters take two bytes each, so the city is seven bytes long for
    // four letters.
    const TRunResult run = RunAndCapture("exiftool", {"-q", "-overwrite_original", "-IPTC:all=", "-charset", "iptc=UTF8",
                                                      QStringLiteral("-IPTC:City=") + kLodz, file}, quorvel::test::kChildWaitMs);
    QVERIFY(run.Exited() && run.ExitCode == 0);
    QTemporaryDir home;
    TfrmQuorvelMain window(TestHomeFolders(home));
    QVERIFY(Open(window, photos.path(), 1));
    // Nothing focuses the file by hand here; the test waits until the window has done it.
    QTRY_COMPARE_WITH_TIMEOUT(window.CurrentState().Focused, file, test::kUiWaitMs);
    QVERIFY(ListCity(window, file) != kLodz);

    WhenModal<TfrmIptcCodepageInfo>([](TfrmIptcCodepageInfo &form) { QTest::mouseClick(form.btnOk, Qt::LeftButton); });
    ClickMenuPath(window, "mnuImages", {"subImagesIptcCoding", "UTF-8"});
    // 65001 is the Windows code page number of UTF-8.
    QCOMPARE(window.ImageData().IptcCodePage(), 65001);
    QCOMPARE(ListCity(window, file), kLodz);
    QCOMPARE(PanelValue(window, QStringLiteral("City")), kLodz);
  }

  // A click on the data-source button while one source is chosen shows all data again: the thumbnails
  // are painted anew with it at once, not when the mouse passes over them.
  void theDataSourceButtonRepaintsTheThumbnails() {
    QTemporaryDir photos;
    const QString file = CentralEuropeanPhoto(photos, QStringLiteral("source.jpg"));
    QVERIFY(!file.isEmpty());
    QTemporaryDir home;
    TfrmQuorvelMain window(TestHomeFolders(home));
    QVERIFY(Open(window, photos.path(), 1));
    window.Action(QStringLiteral("acFilesViewThumbnails"))->trigger();
    window.Action(QStringLiteral("acImageDataShowIPTC"))->trigger();
    auto *button = window.findChild<QToolButton *>(QStringLiteral("subTBImageDataShow"));
    QVERIFY(button);
    QCOMPARE(button->text(), QStringLiteral("IPTC"));
    // Paints left over from the switch to thumbnails and the IPTC choice must be done before the
    // counter exists, or they would count as the repaint under test.
    QTRY_VERIFY_WITH_TIMEOUT(window.IsSettled(), test::kUiWaitMs);
    QCoreApplication::processEvents();
    test::TPaintCount paints(window.FileList().CurrentView()->viewport());

    // The face of the button, not its arrow.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(4, button->height() / 2));
    QCOMPARE(window.ImageData().ShownDataSource(), 0);
    QVERIFY(window.Action(QStringLiteral("acImageDataShowAll"))->isChecked());
    // Only the button has received a mouse event, so a paint of the viewport is not due to the
    // pointer passing over it.
    QTRY_VERIFY_WITH_TIMEOUT(paints.Count() > 0, test::kUiWaitMs);
    SaveWidgetPicture(&window, QStringLiteral("main_window_all_data_again"));
  }

  // The metadata panel's field menu opens the field selection; its OK shows those fields only, and the
  // list is the settings' own field list.
  void theUserMakesThePanelsOwnFieldList() {
    QTemporaryDir photos;
    const QStringList files = test::CopyPhotos(photos.path(), {QStringLiteral("own.jpg")});
    QVERIFY(!files.isEmpty());
    QTemporaryDir home;
    TfrmQuorvelMain window(TestHomeFolders(home));
    QVERIFY(Open(window, photos.path(), 1));
    window.FileList().FocusFileByPath(files.front());
    // Looked up before the list is made, because the last check takes the missing ISO row as the
    // work of the field list.
    QVERIFY(!PanelValue(window, QStringLiteral("ISO")).isEmpty());
    QAction *edit = window.Action(QStringLiteral("acImageInfoEditCustomFields"));
    QVERIFY(edit && edit->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(edit->isEnabled(), test::kUiWaitMs);
    QVERIFY(window.MetadataPanel()->subImageInfoViewFields->actions().contains(edit));
    // A handler whose dialog never opens does not fail by itself; this flag makes that visible.
    bool shown = false;
    WhenModal<TfrmImageInfoSelectFields>([&shown](TfrmImageInfoSelectFields &dialog) {
      shown = true;
      dialog.SetSelection({{QStringLiteral("Make"), false}, {QStringLiteral("Model"), false}});
      dialog.btnOk->click();
    });
    edit->trigger();
    QVERIFY(shown);
    QCOMPARE(window.Settings().InfoFieldSets().CustomFields(),
             (TCustomFieldList{{QStringLiteral("Make"), false}, {QStringLiteral("Model"), false}}));
    QVERIFY(!window.Action(QStringLiteral("acImageInfoShowFieldsAll"))->isChecked());
    QCOMPARE(PanelValue(window, QStringLiteral("Make")), QStringLiteral("Canon"));
    QCOMPARE(PanelValue(window, QStringLiteral("ISO")), QString());
  }

  void readsAreCountedAndGetTheAutomaticData() {
    QTemporaryDir photos;
    QStringList files;
    for (const char *name : {"a.jpg", "b.jpg", "c.jpg"}) files << CentralEuropeanPhoto(photos, QString::fromLatin1(name));
    QVERIFY(!files.contains(QString()));
    QTemporaryDir home;
    TfrmQuorvelMain window(TestHomeFolders(home));
    // Set before the folder is opened, since the automatic fields are filled in as the records are
    // read.
    window.Settings().SetAutoFieldsAfterReading = true;
    window.Settings().AutoAddCity2Keywords = true;
    window.Settings().AutoAddFlickrKeywords = false;
    QVERIFY(Open(window, photos.path(), 3));
    QCOMPARE(window.ImageData().ImageDataReads().Count(), 3);
    QVERIFY(window.ImageData().ImageDataReads().AllDataRead());
    for (const QString &file : files) {
      TImageData &record = Item(window, file)->GetImageData();
      // Compared with the record's own city rather than the constant, because the 1250 bytes are
      // decoded with another page here.
      QVERIFY(VariantText(record.GetValue(T::IptcKeywords)).contains(VariantText(record.GetValue(T::IptcCity))));
      QVERIFY(record.HasChanges());
    }
    QCOMPARE(window.FileList().Counts().FilesUnsaved, 3);
    // Without the setting records come as the files hold them.
    window.Settings().SetAutoFieldsAfterReading = false;
    // The browse leaves three changed records behind and asks about them, so the answer must be
    // waiting beforehand. After No the changes are dropped and the files are read as they are.
    FPrompter.Answer(mrNo);
    QVERIFY(window.FileList().BrowseTo(photos.path()));
    QVERIFY(FPrompter.Requests().last().Text.startsWith(QStringLiteral("Some data has been changed.")));
    QVERIFY(Settled(window, 3));
    QCOMPARE(window.FileList().Counts().FilesUnsaved, 0);
    // Three again and not six: the count starts anew with each rebuilt list.
    QCOMPARE(window.ImageData().ImageDataReads().Count(), 3);
  }
};

// The .moc include below is needed because the Q_OBJECT class is declared in a source file, not in
// a header.
QUORVEL_TEST_MAIN(ImageDataWindowTest)
#include "ImageDataWindowTest.moc"
