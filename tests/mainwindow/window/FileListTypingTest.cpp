// Typing in the file list reaches what it is meant for: the rating keys rate the selection, letters
// go to the type-ahead, and only a slow second click on a name opens its in-place editor, which
// starts with the name and leaves it on Esc.
#include "../../support/ChildRun.h"
#include "../../support/SharedFixtures.h"
#include "../../support/UiWait.h"
#include "../../support/WindowTesting.h"
#include "common/interaction/Prompt.h"
#include "mainwindow/filelist/ui/FileListPanel.h"
#include "mainwindow/window/ui/MainWindow.h"
#include "support/TestMain.h"

#include <QAbstractItemView>
#include <QAction>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cstdlib>
#include <ctime>

using namespace quorvel;

namespace {

// The in-place editor the view has open, if any.
QLineEdit *OpenEditor(QAbstractItemView *view) {
  for (QLineEdit *edit : view->findChildren<QLineEdit *>())
    if (edit->isVisible()) return edit;
  return nullptr;
}

}  // namespace

class FileListTypingTest : public QObject {
  Q_OBJECT

  TScriptedPrompter FPrompter;

  // Opens the in-place editor of the focused file as a user does: a click on its picture, which
  // opens nothing, then a slow second click on its name.
  static QLineEdit *ClickFocusedName(TFileListPanel &list) {
    QAbstractItemView *view = list.CurrentView();
    const QRect cell = view->visualRect(view->currentIndex().siblingAtColumn(0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::qWait(QApplication::doubleClickInterval() + 200);
    if (OpenEditor(view) != nullptr) return nullptr;
    QTest::qWait(QApplication::doubleClickInterval() + 100);
    const int nameLine = cell.bottom() - 3 - view->fontMetrics().height() / 2;
    const QPoint name = list.ViewMode() == 0 ? cell.center() : QPoint(cell.center().x(), nameLine);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, name);
    if (!QTest::qWaitFor([view] { return OpenEditor(view) != nullptr; }, test::kUiWaitMs)) return nullptr;
    return OpenEditor(view);
  }

 private Q_SLOTS:
  void initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
    setenv("TZ", "Europe/Berlin", 1);
    tzset();
  }

  void ratingKeysRateTheWholeSelectionAndCtrlSSavesIt() {
    QTemporaryDir photos;
    const QStringList files = test::CopyPhotos(photos.path(), {"a.jpg", "b.jpg", "c.jpg"});
    QTemporaryDir home;
    TfrmQuorvelMain window(TestHomeFoldersWithZones(home));
    QVERIFY(OpenFolderInWindow(window, photos.path(), 3));
    TFileListPanel &list = window.FileList();
    // Zones known, so the save asks nothing about them.
    for (const QString &file : files) GiveZones(list.FocusFileByPath(file)->GetImageData());
    QAbstractItemView *view = list.CurrentView();
    view->setFocus();
    QTRY_VERIFY_WITH_TIMEOUT(view->hasFocus(), test::kUiWaitMs);
    QTest::keyClick(view, Qt::Key_Home);
    QTest::keyClick(view, Qt::Key_End, Qt::ShiftModifier);
    QTRY_COMPARE_WITH_TIMEOUT(list.Counts().VisibleSelected, 3, test::kUiWaitMs);
    QTest::keyClick(view, Qt::Key_4);
    QVERIFY(OpenEditor(view) == nullptr);
    for (const QString &file : files) QCOMPARE(list.FocusFileByPath(file)->GetImageData().GetRating(TImageDataItemType::Rating), 4);
    QTRY_COMPARE_WITH_TIMEOUT(list.Counts().FilesUnsaved, 3, test::kUiWaitMs);
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window, test::kUiWaitMs));
    QTest::keyClick(&window, Qt::Key_S, Qt::ControlModifier);
    QTRY_VERIFY_WITH_TIMEOUT(list.Counts().FilesUnsaved == 0 && window.IsSettled(), test::kUiWaitMs);
    for (const QString &file : files) QCOMPARE_TAG(file, QStringLiteral("Rating"), QStringLiteral("4"));
  }

  // Enter on a folder opens it as a double click does, after the question about unsaved changes;
  // Cancel keeps the folder shown.
  void enterOpensTheFocusedFolderAfterTheSaveQuestion() {
    QTemporaryDir photos;
    QVERIFY(QDir(photos.path()).mkpath(QStringLiteral("sub")));
    QVERIFY(!test::CopyPhotos(photos.path(), {"a.jpg"}).isEmpty());
    QTemporaryDir home;
    TfrmQuorvelMain window(TestHomeFolders(home));
    QVERIFY(OpenFolderInWindow(window, photos.path(), 2));
    TFileListPanel &list = window.FileList();
    QAbstractItemView *view = list.CurrentView();
    view->setFocus();
    QTRY_VERIFY_WITH_TIMEOUT(view->hasFocus(), test::kUiWaitMs);
    QTest::keyClick(view, Qt::Key_End);
    QTest::keyClick(view, Qt::Key_4);
    QTRY_COMPARE_WITH_TIMEOUT(list.Counts().FilesUnsaved, 1, test::kUiWaitMs);
    QTest::keyClick(view, Qt::Key_Home);
    QCOMPARE(list.GetFocusedFileName(), photos.filePath("sub"));

    const qsizetype asked = FPrompter.Requests().size();
    FPrompter.Answer(mrCancel);
    QTest::keyClick(view, Qt::Key_Return);
    QCOMPARE(FPrompter.Requests().size(), asked + 1);
    QVERIFY(FPrompter.Requests().last().Text.startsWith(QStringLiteral("Some data has been changed.")));
    QCOMPARE(list.GetCurrentFolder(), photos.path() + "/");
    FPrompter.Answer(mrNo);
    QTest::keyClick(view, Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(list.GetCurrentFolder(), photos.filePath("sub") + "/");
  }

  void lettersTypeAheadAndOnlyASlowSecondClickRenamesInPlace() {
    QTemporaryDir photos;
    const QStringList files = test::CopyPhotos(photos.path(), {"apple.jpg", "berry.jpg", "cherry.jpg"});
    QTemporaryDir home;
    TfrmQuorvelMain window(TestHomeFolders(home));
    QVERIFY(OpenFolderInWindow(window, photos.path(), 3));
    TFileListPanel &list = window.FileList();
    QAbstractItemView *view = list.CurrentView();
    view->setFocus();
    QTRY_VERIFY_WITH_TIMEOUT(view->hasFocus(), test::kUiWaitMs);
    QTest::keyClick(view, Qt::Key_C);
    QTRY_COMPARE_WITH_TIMEOUT(list.GetFocusedFileName(), files[2], test::kUiWaitMs);
    QVERIFY(OpenEditor(view) == nullptr);
    // F2 and the edit keys open no editor.
    QTest::keyClick(view, Qt::Key_F2);
    QTest::qWait(QApplication::doubleClickInterval() + 100);
    QVERIFY(OpenEditor(view) == nullptr);

    // A click on the selected file's picture renames nothing; one on its name does.
    QLineEdit *editor = ClickFocusedName(list);
    QVERIFY(editor);
    QCOMPARE(editor->text(), QStringLiteral("cherry.jpg"));
    // Keys go to the editor while it is open: a digit is typed, not a rating.
    QTest::keyClick(editor, Qt::Key_4);
    QVERIFY2(editor->text().contains(u'4'), qPrintable(editor->text()));
    QCOMPARE(list.FocusedItem()->GetImageData().GetRating(TImageDataItemType::Rating), 0);
    QTest::keyClick(editor, Qt::Key_Escape);
    QTRY_VERIFY_WITH_TIMEOUT(OpenEditor(view) == nullptr, test::kUiWaitMs);
    QVERIFY(QFile::exists(files[2]));
    QCOMPARE(list.GetFocusedFileName(), files[2]);

    // A click on a file that was not the selected one only selects it.
    const QRect other = view->visualRect(view->model()->index(0, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, other.center());
    QTest::qWait(QApplication::doubleClickInterval() + 200);
    QVERIFY(OpenEditor(view) == nullptr);
  }

  // A name typed in place keeps its dots: only a file type's ending is replaced by the file's own
  // extension. A name another file holds is refused with a word, and nothing moves.
  void aNameTypedInPlaceKeepsItsDotsAndATakenNameIsRefusedWithAWord() {
    QTemporaryDir photos;
    const QStringList files = test::CopyPhotos(photos.path(), {"apple.jpg", "berry.jpg"});
    QTemporaryDir home;
    TfrmQuorvelMain window(TestHomeFolders(home));
    QVERIFY(OpenFolderInWindow(window, photos.path(), 2));
    TFileListPanel &list = window.FileList();
    QAbstractItemView *view = list.CurrentView();
    const auto typeName = [&](const QString &file, const QString &name) {
      QVERIFY(list.FocusFileByPath(file) != nullptr);
      view->setFocus();
      QLineEdit *editor = ClickFocusedName(list);
      QVERIFY(editor);
      QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
      QTest::keyClicks(editor, name.left(name.size() - 1) + u'9');
      QTest::keyClick(editor, Qt::Key_Backspace);
      QTest::keyClicks(editor, name.right(1));
      QTest::keyClick(editor, Qt::Key_Return);
      QTRY_VERIFY_WITH_TIMEOUT(OpenEditor(view) == nullptr, test::kUiWaitMs);
    };
    typeName(files[0], QStringLiteral("Trip 2024.05.01"));
    const QString renamed = photos.filePath(QStringLiteral("Trip 2024.05.01.jpg"));
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(renamed), test::kUiWaitMs);
    QVERIFY(!QFile::exists(files[0]));

    const qsizetype asked = FPrompter.Requests().size();
    FPrompter.Answer(mrOk);
    typeName(files[1], QStringLiteral("Trip 2024.05.01.JPG"));
    QTRY_COMPARE_WITH_TIMEOUT(FPrompter.Requests().size(), asked + 1, test::kUiWaitMs);
    QCOMPARE(FPrompter.Requests().last().Text, QStringLiteral("The file \"Trip 2024.05.01.jpg\" exists already."));
    QVERIFY(QFile::exists(files[1]));
    QCOMPARE(list.GetFocusedFileName(), files[1]);
  }
};

QUORVEL_TEST_MAIN(FileListTypingTest)
#include "FileListTypingTest.moc"
