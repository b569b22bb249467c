/*
 * Drives a real metadata panel and a running ExifTool over copies of sample images. One panel, one
 * ExifTool and one set of options are built in initTestCase and shared by the tests, so what one
 * test leaves behind is what the next one starts from. A typical test sets the focused record, has
 * the panel read it, lets the event loop run until the data shows, and then checks the model's
 * rows, the widgets or the options. Several tests therefore end by switching their mode back.
 */
#include "mainwindow/metadata/ui/MetadataPanel.h"

#include "../../support/UiWait.h"
#include "../../support/WidgetPictures.h"
#include "common/files/TempFiles.h"
#include "../../support/SharedFixtures.h"
#include "support/TestMain.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QDir>
#include <QMenu>
#include <QTemporaryDir>
#include <QTreeView>
#include <QWebEngineView>
#include <QtTest>

#include <memory>

using namespace quorvel;

namespace {

using test::kImages;

}  // namespace

// Qt Test runs the private slots in the order they are declared, with initTestCase first and
// cleanupTestCase last. Moving a slot changes the state it starts from.
class MetadataPanelTest : public QObject {
  Q_OBJECT

  QTemporaryDir dir;
  std::unique_ptr<TExifTool> exifTool;
  // Shared with the panel in both directions: tests set the language here before a read, and the
  // panel writes the column width and the group states back.
  TDataKeys options;
  std::unique_ptr<TMetadataPanel> panel;
  // What the panel's GetFocusedRecord callback returns. Assigning it reads nothing by itself; a
  // call of ShowImageData has to follow.
  TImageDataPtr focused;
  QByteArray customFields;
  // Kept as a member because the panel goes on using the sets after the test that creates them.
  // cleanupTestCase frees the panel while they still exist.
  std::unique_ptr<TInfoFieldSets> fieldSets;

  // The sample is copied on first use only, so later calls for the same name work on the same
  // copy. The permissions are set because QFile::copy carries over those of the source, which may
  // be read-only.
  TImageDataPtr Record(const QString &name) {
    const QString path = dir.filePath(name);
    if (!QFile::exists(path)) {
      QFile::copy(kImages + name, path);
      QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    }
    TImageDataPtr record = TImageData::CreateEmpty(path);
    record->EnsureLoaded();
    return record;
  }
  // Waits for both conditions, since a settled panel may also be an empty one. A file that yields
  // no data therefore runs into the timeout and gives false.
  bool Show(const TImageDataPtr &record) {
    focused = record;
    panel->ShowImageData(nullptr, true);
    return QTest::qWaitFor([this] { return panel->IsSettled() && panel->ShowsData(); }, test::kUiWaitMs);
  }
  // Gives the first item row of exactly this name, hidden by the filter or not, or -1. The names
  // follow the panel's language and tag name settings, and an index holds only until the next
  // read.
  int RowNamed(const QString &name) const {
    const TMetadataRows &rows = panel->Model().Rows();
    for (int i = 0; i < rows.Count(); ++i)
      if (!rows.Row(i).IsGroup && rows.Row(i).Item.Name == name) return i;
    return -1;
  }

 private Q_SLOTS:
  void initTestCase() {
    QVERIFY(dir.isValid());
    options.ImageInfoGroupMode = 3;
    // The callback uses panel, which is still null here. The panel is built before the wait for
    // Initialized() lets the event loop run.
    exifTool = std::make_unique<TExifTool>("exiftool", 1252, [this](TExifTool &) { panel->OnExifToolReady(); },
                                           dir.filePath("cache"));
    panel = std::make_unique<TMetadataPanel>(*exifTool, options);
    panel->GetFocusedRecord = [this] { return focused; };
    panel->HexDumpFile = GetTempFolder() + QStringLiteral("quorvel_image_info.html");
    panel->resize(420, 640);
    // Child widgets report isVisible() only while their window is shown, and many checks below ask
    // for that.
    panel->show();
    QVERIFY(QTest::qWaitFor([this] { return exifTool->Initialized(); }, test::kUiWaitMs));
  }

  void showsTheFocusedFileGrouped() {
    QVERIFY(Show(Record("Canon.jpg")));
    QVERIFY(panel->tvImageData->isVisible());
    // The counts depend on the installed ExifTool, so only the form of the text is checked.
    const QRegularExpression status("^\\d+ Items in \\d+ Groups$");
    QVERIFY2(status.match(panel->StatusText()).hasMatch(), qPrintable(panel->StatusText()));
    QVERIFY(RowNamed("Make") >= 0);
    QVERIFY(panel->lblEmbeddedData->text().contains("Embedded"));
    SaveWidgetPicture(panel.get(), "metadata_panel_grouped");
  }

  // While a read runs, the status icon and the big picture turn together; the read's end takes both away.
  void theReadingPicturesTurnUntilTheDataShows() {
    // Called directly, without starting a read, so nothing takes the pictures away before both
    // have been compared.
    panel->ShowMetadataReading(QStringLiteral("Reading Data"));
    QVERIFY(panel->lblInfoStatusIcon->isVisible() && panel->imgMetadataReading->isVisible());
    const QImage first = panel->imgMetadataReading->pixmap().toImage();
    const QImage firstIcon = panel->lblInfoStatusIcon->pixmap().toImage();
    QVERIFY(!first.isNull() && !firstIcon.isNull());
    QTRY_VERIFY_WITH_TIMEOUT(panel->imgMetadataReading->pixmap().toImage() != first, test::kUiWaitMs);
    // There is no second wait here: the icon must have moved on by the time the big picture has.
    QVERIFY(panel->lblInfoStatusIcon->pixmap().toImage() != firstIcon);
    SaveWidgetPicture(panel.get(), "metadata_panel_reading");
    QVERIFY(Show(Record("Canon.jpg")));
    QVERIFY(!panel->lblInfoStatusIcon->isVisible() && !panel->imgMetadataReading->isVisible());
  }

  // A width the user set stays over new data; asked to fit, the column widens to the names shown,
  // never narrows and never takes more than three fifths of the tree, until the user sizes it again.
  // The width goes to the settings either way.
  void theNameColumnFollowsItsNamesOnlyWhenAsked() {
    QTreeView &tree = *panel->tvImageData;
    panel->resize(700, 640);
    // Setting the width from outside counts as the user's choice, so the read that follows must
    // leave the 60 pixels alone.
    tree.setColumnWidth(0, 60);
    QVERIFY(Show(Record("Canon.jpg")));
    QCOMPARE(tree.columnWidth(0), 60);
    panel->FitNameColumnToNames();
    const int fitted = tree.columnWidth(0);
    // At a panel width of 700 the fitted column stays below the three-fifths limit, so this width
    // comes from the names and not from the limit.
    QVERIFY2(fitted > 100 && fitted < tree.viewport()->width() * 3 / 5, qPrintable(QString::number(fitted)));
    QCOMPARE(options.ImageInfoCaptionColumnWidth, fitted);
    // A file of shorter names leaves it as it is.
    QVERIFY(Show(Record("Writer.jpg")));
    QCOMPARE(tree.columnWidth(0), fitted);
    // Fitting is still on. In a panel of 200 pixels the names need more than the limit allows, so
    // the column ends at exactly three fifths of the viewport.
    panel->resize(200, 640);
    QVERIFY(Show(Record("Canon.jpg")));
    QCOMPARE(tree.columnWidth(0), tree.viewport()->width() * 3 / 5);
    panel->resize(420, 640);
    tree.setColumnWidth(0, 80);  // as the user drags it
    QVERIFY(Show(Record("Canon.jpg")));
    QCOMPARE(tree.columnWidth(0), 80);
    QCOMPARE(options.ImageInfoCaptionColumnWidth, 80);
    // Leaves a usable width for the tests that follow.
    tree.setColumnWidth(0, 150);
  }

  void keepsFocusAndCollapsedGroupsAcrossFiles() {
    QVERIFY(Show(Record("Canon.jpg")));
    TMetadataRowsModel &model = const_cast<TMetadataRowsModel &>(panel->Model());
    const int make = RowNamed("Make");
    // Row numbers change with each file's data, so the hash is what identifies the item after the
    // rows were rebuilt.
    const quint32 hash = model.Rows().Row(make).Item.Hash;
    panel->tvImageData->setCurrentIndex(model.IndexOf(make));
    const int group = model.Rows().TopLevel().front();
    const QString groupName = model.Rows().Row(group).GroupName;
    QVERIFY(panel->tvImageData->isExpanded(model.IndexOf(group)));
    panel->tvImageData->collapse(model.IndexOf(group));
    QVERIFY(!model.Rows().Row(group).Expanded);

    // Showing another file in between rebuilds the rows twice. The collapsed group has to survive
    // both reads, and the focus must be back on the same item at the end.
    QVERIFY(Show(Record("Nikon.jpg")));
    QVERIFY(!TExpandedGroups(options.ImageInfoExpandedGroups).IsExpanded(groupName));
    QVERIFY(Show(Record("Canon.jpg")));
    QVERIFY(!TExpandedGroups(options.ImageInfoExpandedGroups).IsExpanded(groupName));
    const int focus = model.RowOf(panel->tvImageData->currentIndex());
    QVERIFY(focus >= 0);
    QCOMPARE(model.Rows().Row(focus).Item.Hash, hash);
    QVERIFY(panel->tvImageData->selectionModel()->isRowSelected(model.IndexOf(focus).row(), model.IndexOf(focus).parent()));
    QVERIFY(!panel->tvImageData->isExpanded(model.IndexOf(model.Rows().TopLevel().front())));
    QVERIFY(!TExpandedGroups(options.ImageInfoExpandedGroups).IsExpanded(groupName));  // kept for the next run through the settings
    // Opens the groups again, because their state lives in the shared options.
    panel->tvImageData->expandAll();
  }

  void filtersRows() {
    QVERIFY(Show(Record("Canon.jpg")));
    // The filter is applied by hand, so the checks need not wait for the search box. Filtering
    // only changes Visible and keeps the rows, which is why the indexes found below still hold
    // after the box is cleared.
    panel->edImageInfoSearch->setText("Model");
    panel->ApplyImageInfoFilter();
    const TMetadataRows &rows = panel->Model().Rows();
    for (int i = 0; i < rows.Count(); ++i) {
      const TMetadataRow &row = rows.Row(i);
      if (!row.IsGroup && row.Visible)
        QVERIFY(row.Item.Name.contains("Model", Qt::CaseInsensitive) || row.Item.Value.contains("Model", Qt::CaseInsensitive));
    }
    // Names are ExifTool's descriptions: the camera's model is "Camera Model Name".
    const int model = RowNamed("Camera Model Name");
    const int make = RowNamed("Make");
    QVERIFY(model >= 0 && make >= 0);
    QVERIFY(rows.Row(model).Visible);
    QVERIFY(!rows.Row(make).Visible);
    SaveWidgetPicture(panel.get(), "metadata_panel_filtered");
    panel->edImageInfoSearch->clear();
    QVERIFY(rows.Row(make).Visible);
  }

  void readsUngroupedAndInGerman() {
    // Triggering the action starts the read itself, so only the wait is needed here.
    panel->acImageInfoGroupByNone->trigger();
    QVERIFY(QTest::qWaitFor([this] { return panel->IsSettled() && panel->ShowsData(); }, test::kUiWaitMs));
    QVERIFY2(QRegularExpression("^\\d+ Items$").match(panel->StatusText()).hasMatch(), qPrintable(panel->StatusText()));
    SaveWidgetPicture(panel.get(), "metadata_panel_ungrouped");

    panel->acImageInfoGroupByCategory->trigger();
    QVERIFY(QTest::qWaitFor([this] { return panel->IsSettled() && panel->ShowsData(); }, test::kUiWaitMs));
    // setChecked does not emit triggered, unlike trigger(). The language is put into the options
    // by hand and the read is asked for explicitly.
    panel->acImageInfoLanguageDefault->setChecked(false);
    options.ImageInfoLanguage = "de";
    panel->ShowImageData(nullptr, true);
    QVERIFY(QTest::qWaitFor([this] { return panel->IsSettled() && panel->ShowsData(); }, test::kUiWaitMs));
    QVERIFY(RowNamed(QString::fromUtf8("Gerätehersteller")) >= 0);  // as exiftool -lang de names Make
    SaveWidgetPicture(panel.get(), "metadata_panel_german");

    // Tag names are the same in every language, so Make is found again although the options were
    // set to German.
    panel->acImageInfoShowTagNames->trigger();
    QVERIFY(QTest::qWaitFor([this] { return panel->IsSettled() && panel->ShowsData(); }, test::kUiWaitMs));
    QVERIFY(RowNamed("Make") >= 0);
    // Brings back the default descriptions, which "Camera Model Name" proves, before the next test
    // starts.
    panel->acImageInfoLanguageDefault->trigger();
    QVERIFY(QTest::qWaitFor([this] { return panel->IsSettled() && panel->ShowsData(); }, test::kUiWaitMs));
    QVERIFY(RowNamed("Camera Model Name") >= 0);
  }

  void copiesTheSelectedRows() {
    QVERIFY(Show(Record("Canon.jpg")));
    panel->tvImageData->clearSelection();
    // With no row selected, the copy must leave no text on the clipboard.
    panel->acImageInfoCopyToClipbrd->trigger();
    QCOMPARE(QApplication::clipboard()->text(), QString());
    const TMetadataRowsModel &model = panel->Model();
    panel->tvImageData->selectionModel()->select(model.IndexOf(RowNamed("Make")),
                                                 QItemSelectionModel::Select | QItemSelectionModel::Rows);
    panel->acImageInfoCopyToClipbrd->trigger();
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("Make: Canon"));
  }

  void emptiesForAMissingFile() {
    // The record is loaded while its file exists, and the file is removed afterwards. The checks
    // follow without a wait, so the panel has to empty itself within the call. Show() would not do
    // here, as it waits for data.
    TImageDataPtr gone = Record("GPS.jpg");
    QFile::remove(gone->GetFileName());
    focused = gone;
    panel->ShowImageData(nullptr, true);
    QVERIFY(!panel->tvImageData->isVisible());
    QVERIFY(panel->ShownFile().isEmpty());
  }

  void showsTheHexDump() {
    panel->acImageInfoShowHexdump->trigger();
    focused = Record("Canon.jpg");
    panel->ShowImageData(nullptr, true);
    QVERIFY(QTest::qWaitFor([this] { return panel->IsSettled() && panel->ShowsData(); }, test::kUiWaitMs));
    QVERIFY(panel->webImageData && panel->webImageData->isVisible());
    const QUrl page = QUrl::fromLocalFile(panel->HexDumpFile);
    // The panel can be settled before the web view has moved to the page, so the address is waited
    // for separately.
    QVERIFY(QTest::qWaitFor([&] { return panel->webImageData->url() == page; }, test::kUiWaitMs));
    // Gives the page time to paint for the saved picture; no check depends on it.
    QTest::qWait(1500);
    SaveWidgetPicture(panel.get(), "metadata_panel_hexdump");
    panel->acImageInfoShowHexdump->trigger();
  }

  // The folders' names together spell a script; the dump's own script runs, that one does not.
  void aHostileFolderNameRunsNoScriptInTheHexDump() {
    // The slashes inside the closing tags split this into three nested folders: "h<", one from
    // "title>" to the last "<", and "script>". Only the joined path reads as markup that closes
    // the title and opens a script.
    const QString hostile = dir.filePath("h</title><script>window.qvRan=1;document.title='ran'<") + "/script>";
    QVERIFY(QDir().mkpath(hostile));
    QVERIFY(QFile::copy(kImages + "Canon.jpg", hostile + "/x.jpg"));
    panel->acImageInfoShowHexdump->trigger();
    focused = TImageData::CreateEmpty(hostile + "/x.jpg");
    focused->EnsureLoaded();
    panel->ShowImageData(nullptr, true);
    QVERIFY(QTest::qWaitFor([this] { return panel->IsSettled() && panel->ShowsData(); }, test::kUiWaitMs));
    const QUrl page = QUrl::fromLocalFile(panel->HexDumpFile);
    QVERIFY(QTest::qWaitFor([&] { return panel->webImageData->url() == page; }, test::kUiWaitMs));
    // runJavaScript answers later through its callback, so the event loop runs until the answer is
    // there. A timeout gives an empty string, which differs from both the "function" and the
    // "undefined" expected below.
    const auto eval = [this](const QString &script) {
      QVariant value;
      bool done = false;
      panel->webImageData->page()->runJavaScript(script, [&](const QVariant &v) {
        value = v;
        done = true;
      });
      return QTest::qWaitFor([&] { return done; }, test::kUiWaitMs) ? value.toString() : QString();
    };
    // The page shown before had the same address: wait for this file's dump and its own script.
    QVERIFY(QTest::qWaitFor(
        [&] {
          // The result is "false" until the page contains x.jpg, and "function" once the dump's
          // own script has defined high. This also proves that scripts run in the view, so a
          // missing qvRan cannot be put down to scripting being off.
          return eval("String(document.documentElement.innerHTML.indexOf('x.jpg') >= 0 && typeof high)") ==
                 QLatin1String("function");
        },
        20000));
    const QString ran = eval("String(window.qvRan)");
    SaveWidgetPicture(panel.get(), "metadata_panel_hexdump_hostile_folder");
    // Leaves the hex dump mode before the final checks, so that a failure there does not carry the
    // mode into the next test.
    panel->acImageInfoShowHexdump->trigger();
    QCOMPARE(ran, QString("undefined"));
    // The folder name must show up in the title as plain text. Had its script run, the title would
    // have been set to "ran".
    QVERIFY2(panel->webImageData->title().contains("<script>window.qvRan=1;"), qPrintable(panel->webImageData->title()));
  }

  // The field submenu lists the saved sets; choosing one, or editing the list, reads those fields only.
  void namedFieldSetsChooseTheFields() {
    fieldSets = std::make_unique<TInfoFieldSets>(customFields, dir.filePath("ImageInfo.ini"));
    fieldSets->WriteInfoFieldSet(QString::fromUtf8("Kamera Ü"), {{"Make", false}, {"Orientation", false}});
    fieldSets->WriteInfoFieldSet("Alpha", {{"ISO", false}});
    panel->UseFieldSets(*fieldSets);
    QVERIFY(Show(Record("Canon.jpg")));
    QMenu *menu = panel->subImageInfoViewFields;
    const auto setItems = [&] {
      // The menu fills its list of sets when it is about to show. Emitting the signal does this
      // without opening the menu, and the sets are the actions after the edit entry. Calling it
      // again renews the check marks, so earlier items should not be reused.
      Q_EMIT menu->aboutToShow();
      const QList<QAction *> items = menu->actions();
      return items.mid(items.indexOf(panel->acImageInfoEditCustomFields) + 1);
    };
    QList<QAction *> items = setItems();
    QCOMPARE(items.size(), 2);
    // Alpha comes first although it was saved second, so the order is not that of saving.
    QCOMPARE(items[0]->text(), QStringLiteral("Alpha"));
    QCOMPARE(items[1]->text(), QString::fromUtf8("Kamera Ü"));
    QVERIFY(!items[0]->isChecked() && !items[1]->isChecked());
    // The edit entry stays hidden until SetEditCustomFields supplies something to open.
    QVERIFY(!panel->acImageInfoEditCustomFields->isVisible());

    items[1]->trigger();
    QVERIFY(QTest::qWaitFor([this] { return panel->IsSettled() && panel->ShowsData(); }, test::kUiWaitMs));
    QVERIFY(RowNamed("Make") >= 0);
    QVERIFY(RowNamed("Orientation") >= 0);
    QCOMPARE(RowNamed("ISO"), -1);
    QVERIFY(!panel->acImageInfoShowFieldsAll->isChecked());
    QCOMPARE(int(options.ImageInfoFields), 5);
    QCOMPARE(fieldSets->CurrentName(), QString::fromUtf8("Kamera Ü"));
    items = setItems();
    QVERIFY(!items[0]->isChecked() && items[1]->isChecked());

    // The dialog's list equals no set: no set is checked after it.
    panel->SetEditCustomFields([this](QWidget *) {
      fieldSets->SetCurrentInfoFields({{"Orientation", false}});
      return true;
    });
    setItems();
    QVERIFY(panel->acImageInfoEditCustomFields->isVisible());
    panel->acImageInfoEditCustomFields->trigger();
    QVERIFY(QTest::qWaitFor([this] { return panel->IsSettled() && panel->ShowsData(); }, test::kUiWaitMs));
    QCOMPARE(RowNamed("Make"), -1);
    QVERIFY(RowNamed("Orientation") >= 0);
    items = setItems();
    QVERIFY(!items[0]->isChecked() && !items[1]->isChecked());

    // A fixed choice reads every field again; no set is checked while it holds.
    panel->acImageInfoShowFieldsAll->trigger();
    QVERIFY(QTest::qWaitFor([this] { return panel->IsSettled() && panel->ShowsData(); }, test::kUiWaitMs));
    QVERIFY(RowNamed("ISO") >= 0);
    // Makes Alpha the current set while the panel still shows all fields, so a matching set alone
    // must not put a check mark on the item.
    fieldSets->SelectInfoFieldSet("Alpha");
    items = setItems();
    QVERIFY(!items[0]->isChecked());
    panel->SetEditCustomFields(nullptr);
  }

  void cleanupTestCase() {
    // The panel was built on *exifTool, so it has to go first.
    panel.reset();
    exifTool.reset();
  }
};

static int MetadataPanelTestMain(int argc, char **argv) {
  // Qt WebEngine needs shared OpenGL contexts, and the attribute counts only if it is set before
  // the application object is created. The test object comes after app, so its widgets are gone
  // before app is destroyed.
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication app(argc, argv);
  MetadataPanelTest test;
  return QTest::qExec(&test, argc, argv);
}

QUORVEL_TEST_CUSTOM_MAIN(MetadataPanelTest, MetadataPanelTestMain)

#include "MetadataPanelTest.moc"
