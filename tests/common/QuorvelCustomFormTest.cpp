/*
 * Shows real dialogs built on TfrmQuorvelCustomForm and checks how they size and place themselves,
 * scroll, react to their buttons and take a picture of their owner. Each test puts its own widgets
 * into ContentLayout before showing the form and waits until the window is exposed where it
 * measures frames, since sizes and places are settled only then. Expected places are worked out
 * from the work area of the primary screen, so the tests do not depend on one resolution. Later
 * changes of size arrive through the event loop and are waited for with a time limit.
 */
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>
#include <QtTest>

#include "../support/UiClicks.h"
#include "../support/UiWait.h"
#include "../support/WidgetPictures.h"
#include "common/files/TempFiles.h"
#include "common/ui/QuorvelCustomForm.h"
#include "settings/Settings.h"
#include "support/SettingsHome.h"
#include "support/TestMain.h"

using namespace quorvel;

class QuorvelCustomFormTest : public QObject {
  Q_OBJECT

 private:
  // The part of the screen left free by panels and the like, not the whole screen.
  static QRect WorkArea() { return QGuiApplication::primaryScreen()->availableGeometry(); }

 private Q_SLOTS:
  void tallDialogTakesWorkAreaHeightAtTopAndScrolls() {
    TfrmQuorvelCustomForm form(nullptr);
    auto *tall = new QWidget;
    // 500 pixels more than the work area offers, so the content cannot fit whatever the screen.
    tall->setFixedSize(300, WorkArea().height() + 500);
    form.ContentLayout->addWidget(tall);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form, test::kUiWaitMs));

    QVERIFY(form.IsScrolling());
    QCOMPARE(form.frameGeometry().height(), WorkArea().height());
    QCOMPARE(form.frameGeometry().top(), WorkArea().top());
    QScrollBar *bar = form.ScrollArea()->verticalScrollBar();
    QVERIFY(bar->isVisible());
    // Scrolled to the top at first, so that the beginning of the content is what the user sees.
    QCOMPARE(bar->value(), 0);
    QVERIFY(!form.ScrollArea()->horizontalScrollBar()->isVisible());
    // Widened by the scroll bar: the content keeps its full width beside it.
    QCOMPARE(form.ScrollArea()->viewport()->width(), form.pnlBack->width());
  }

  void shortDialogIsCentredOverItsOwner() {
    QWidget owner;
    owner.setGeometry(WorkArea().x() + 100, WorkArea().y() + 100, 500, 400);
    owner.show();
    TfrmQuorvelCustomForm form(&owner);
    form.ContentLayout->addWidget(new QLabel(QStringLiteral("Some content")));
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form, test::kUiWaitMs));
    QVERIFY(!form.IsScrolling());
    // Centres are rounded to whole pixels, hence the tolerance of one.
    QVERIFY(qAbs(form.frameGeometry().center().x() - owner.frameGeometry().center().x()) <= 1);
    QVERIFY(qAbs(form.frameGeometry().center().y() - owner.frameGeometry().center().y()) <= 1);
  }

  void dialogOfOwnerNearScreenEdgeStaysInsideWorkArea() {
    struct Case {
      const char *what;
      QPoint ownerPos;
    };
    const QRect work = WorkArea();
    // Each owner is 120 x 80 with its centre at or near an edge, while the content alone is 400 x
    // 250. At the right edge the owner's centre lies on the edge itself, so a centred dialog would
    // stick out by about 200 pixels and has to be moved inside.
    const Case cases[] = {
        {"right edge", {work.right() - 60, work.top() + 100}},
        {"bottom edge", {work.left() + 100, work.bottom() - 40}},
        {"top-left corner", {work.left() - 80, work.top() - 30}},
    };
    for (const Case &c : cases) {
      QWidget owner;
      owner.setGeometry(QRect(c.ownerPos, QSize(120, 80)));
      owner.show();
      TfrmQuorvelCustomForm form(&owner);
      auto *content = new QWidget;
      content->setFixedSize(400, 250);
      form.ContentLayout->addWidget(content);
      form.show();
      QVERIFY(QTest::qWaitForWindowExposed(&form, test::kUiWaitMs));
      // The frame is tested, not just the inner area, so the title bar and borders have to be
      // inside too.
      QVERIFY2(work.contains(form.frameGeometry()), c.what);
    }
  }

  void growingContentKeepsTheDialogsOwnCentre() {
    QWidget owner;
    owner.setGeometry(WorkArea().x() + 250, WorkArea().y() + 150, 200, 150);
    owner.show();
    TfrmQuorvelCustomForm form(&owner);
    auto *content = new QWidget;
    content->setFixedSize(300, 150);
    form.ContentLayout->addWidget(content);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form, test::kUiWaitMs));
    // Taken before the content grows, to be compared with the place afterwards.
    const QPoint centre = form.frameGeometry().center();
    const int height = form.height();

    content->setFixedSize(360, 250);
    // The content goes from 150 to 250 high and nothing else changes, so the form must gain
    // exactly 100. The new size comes later through the event loop, so the check is repeated until
    // it holds or time runs out.
    QTRY_COMPARE_WITH_TIMEOUT(form.height(), height + 100, test::kUiWaitMs);
    QVERIFY(qAbs(form.frameGeometry().center().x() - centre.x()) <= 1);
    QVERIFY(qAbs(form.frameGeometry().center().y() - centre.y()) <= 1);
  }

  void resizableDialogKeepsTheUsersSizeAndItsContentsMinimum() {
    struct Resizable : TfrmQuorvelCustomForm {
      // The directions are set in the constructor, so they hold before the form is first shown.
      explicit Resizable(Qt::Orientations directions) : TfrmQuorvelCustomForm(nullptr) { SetResizable(directions); }
    };
    struct Case {
      const char *what;
      // The directions the user may resize in; wider tells whether extra width is expected to
      // stay.
      Qt::Orientations directions;
      bool wider;
    } const cases[] = {{"both ways", Qt::Horizontal | Qt::Vertical, true}, {"only taller", Qt::Vertical, false}};
    for (const Case &c : cases) {
      Resizable form(c.directions);
      auto *content = new QWidget;
      content->setMinimumSize(300, 150);
      form.ContentLayout->addWidget(content);
      auto *label = new QLabel(QStringLiteral("Short"));
      form.ContentLayout->addWidget(label);
      form.show();
      QVERIFY(QTest::qWaitForWindowExposed(&form, test::kUiWaitMs));
      const QSize natural = form.size();
      // The size the content asks for is also the smallest allowed, so the user cannot cut the
      // content off.
      QCOMPARE(form.minimumSize(), natural);
      // The limit applies to the inner height, so the title bar and borders, the frame's height
      // less the form's, come off the work area first.
      QCOMPARE(form.maximumHeight(), WorkArea().height() - (form.frameGeometry().height() - form.height()));

      // Asks for 80 more in width and 60 more in height in both cases. The form that only gets
      // taller must refuse the 80 and keep its natural width, but take the 60.
      form.resize(natural + QSize(80, 60));
      const QSize expected(natural.width() + (c.wider ? 80 : 0), natural.height() + 60);
      QTRY_COMPARE_WITH_TIMEOUT(form.size(), expected, test::kUiWaitMs);
      // The panel has to follow the form, or the added space would stay empty around it.
      QTRY_COMPARE_WITH_TIMEOUT(form.pnlBack->size(), expected, test::kUiWaitMs);
      // New content asks for a placement: the user's size stays.
      label->setText(QStringLiteral("A little longer"));
      // A plain wait, because the size is expected not to change and there is no event to wait
      // for; checking at once would pass before the placement had run.
      QTest::qWait(50);
      QVERIFY2(form.size() == expected, c.what);
      QVERIFY2(form.pnlBack->size() == expected, c.what);
    }
  }

  void okAndCancelEndTheDialog() {
    TfrmQuorvelCustomForm form(nullptr);
    form.show();
    // The form is shown without exec(), so the click returns here and the result can be read
    // directly. The same form is then shown again, so closing it must leave it usable.
    QTest::mouseClick(form.btnOk, Qt::LeftButton);
    QCOMPARE(form.result(), int(QDialog::Accepted));
    form.show();
    QTest::mouseClick(form.btnCancel, Qt::LeftButton);
    QCOMPARE(form.result(), int(QDialog::Rejected));
  }

  // A button of the content is the default while it has the focus; once the focus is elsewhere,
  // Enter is OK again.
  void enterIsOkAgainAfterAContentButtonHadTheFocus() {
    TfrmQuorvelCustomForm form(nullptr);
    auto *pageButton = new QPushButton(QStringLiteral("Add..."));
    auto *edit = new QLineEdit;
    form.ContentLayout->addWidget(pageButton);
    form.ContentLayout->addWidget(edit);
    // Keyboard focus is given only in an active window, so merely showing the form would not do.
    QVERIFY(test::ShowActive(form));
    pageButton->setFocus();
    QTRY_VERIFY(pageButton->hasFocus());
    // Moves the focus as a user would, by a click, away from the button that became the default.
    QTest::mouseClick(edit, Qt::LeftButton);
    QTRY_VERIFY(edit->hasFocus());
    // The line edit does not use up Return, so it goes on to the dialog's default button. If that
    // were still "Add...", the dialog would not be accepted.
    QTest::keyClick(edit, Qt::Key_Return);
    QCOMPARE(form.result(), int(QDialog::Accepted));
  }

  void screenshotCommandPicturesTheResizedOwnerWithTheDialog() {
    const test::TSettingsHome home;
    TSettings settings(home.Folders(), MakeSettingsLists);
    // Differs from the 300 x 200 of the main window below, so a picture of 640 x 480 proves that
    // the window was resized for it.
    settings.ScreenshotSizeX = 640;
    settings.ScreenshotSizeY = 480;
    settings.Language = QStringLiteral("de");

    QWidget mainWindow;
    mainWindow.setWindowTitle(QStringLiteral("Quorvel - /home/user/Pictures"));
    mainWindow.setGeometry(WorkArea().x(), WorkArea().y(), 300, 200);
    mainWindow.show();
    TfrmQuorvelCustomForm form(&mainWindow);
    // The object name and the language make up the file name: frmScreenshotTest_de.bmp.
    form.setObjectName(QStringLiteral("frmScreenshotTest"));
    form.ContentLayout->addWidget(new QLabel(QStringLiteral("In the picture")));
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form, test::kUiWaitMs));

    QVERIFY(form.SaveScreenshot().isEmpty());  // no settings: nothing to size the window by
    // The options are shared by all forms of the class and fetched through this function when a
    // picture is taken. It refers to the local settings, so it must not outlive them.
    TfrmQuorvelCustomForm::SetScreenshotOptions([&settings] {
      return TScreenshotOptions{settings.ScreenshotSizeX, settings.ScreenshotSizeY, settings.Language};
    });
    const QString fileName = form.SaveScreenshot();
    // Reset right after the call, before any check can leave the test and pass the function on to
    // the next one.
    TfrmQuorvelCustomForm::SetScreenshotOptions(nullptr);
    QCOMPARE(fileName, GetTempFolder() + QStringLiteral("frmScreenshotTest_de.bmp"));
    const QImage picture(fileName);
    // The picture is already loaded into memory; removing the file before the checks leaves
    // nothing behind even if one fails.
    QFile::remove(fileName);
    QCOMPARE(picture.size(), QSize(640, 480));
    // The title with the user's folder must be the same after the picture as before.
    QCOMPARE(mainWindow.windowTitle(), QStringLiteral("Quorvel - /home/user/Pictures"));
    // The dialog sits centred over the resized window.
    QVERIFY(qAbs(form.frameGeometry().center().x() - mainWindow.frameGeometry().center().x()) <= 1);
  }

  void picture() {
    TfrmQuorvelCustomForm form(nullptr);
    form.setWindowTitle(QStringLiteral("Dialog base"));
    form.ContentLayout->addWidget(new QLabel(QStringLiteral("Content of a dialog goes here.")));
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form, test::kUiWaitMs));
    // Only checks that a picture was saved; what it looks like is not compared with anything.
    QVERIFY(QFile::exists(SaveWidgetPicture(&form, QStringLiteral("QuorvelCustomForm"))));
  }
};

QUORVEL_TEST_MAIN(QuorvelCustomFormTest)
#include "QuorvelCustomFormTest.moc"
