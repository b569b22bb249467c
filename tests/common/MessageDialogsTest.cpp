/*
 * Opens real message boxes and checks their buttons, texts, icons, defaults and places, and then
 * the nesting of the wait cursor. A call that shows a box blocks until it is answered, so each
 * test first queues a zero timer, which fires inside the box's own event loop, looks at the box
 * and closes it. AnswerBox does this for most tests and leaves what it saw in a SeenBox, checked
 * once the call has returned. The prompter set in initTestCase carries all of these boxes.
 */
#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTextEdit>
#include <QTimer>
#include <QtTest>

#include "../support/WidgetPictures.h"
#include "common/ui/MessageDialogs.h"
#include "support/TestMain.h"

using namespace quorvel;

namespace {

// Holds copies of what the box showed, so that a test can check them after the box has closed.
struct SeenBox {
  QString title, text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QStringList buttons;
  QString defaultButton;
  QRect frame;
};

// Looks at the message box about to be shown, then presses one of its buttons (by text) or Escape.
void AnswerBox(SeenBox &seen, const QString &press, const QString &picture = QString()) {
  // Must be queued before the box is opened. The press and picture texts are copied because this
  // function returns before the timer fires; seen is a reference and has to live until then.
  QTimer::singleShot(0, [&seen, press, picture] {
    auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
    QVERIFY(box);
    seen.title = box->windowTitle();
    seen.text = box->text();
    seen.icon = box->icon();
    // The & marks the shortcut letter and is cut off, so "&Yes" compares as "Yes".
    for (QAbstractButton *button : box->buttons()) seen.buttons << button->text().remove(u'&');
    seen.defaultButton = box->defaultButton() ? box->defaultButton()->text().remove(u'&') : QString();
    seen.frame = box->frameGeometry();
    if (!picture.isEmpty()) SaveWidgetPicture(box, picture);
    // An empty press stands for Escape.
    if (press.isEmpty()) {
      QTest::keyClick(box, Qt::Key_Escape);
      return;
    }
    for (QAbstractButton *button : box->buttons()) {
      if (button->text().remove(u'&') == press) button->click();
    }
  });
}

}  // namespace

class MessageDialogsTest : public QObject {
  Q_OBJECT

  TMessageDialogPrompter prompter;

 private Q_SLOTS:
  void initTestCase() { SetPrompter(&prompter); }
  // Taken out again before the prompter, a member of this object, is destroyed.
  void cleanupTestCase() { SetPrompter(nullptr); }

  void buttonsAnswerWithTheirModalResults() {
    struct Case {
      TMsgDlgButtons buttons;
      const char *press;
      int expected;
    };
    const Case cases[] = {
        {mbYes | mbNo | mbCancel, "Yes", mrYes},
        {mbYes | mbNo | mbCancel, "No", mrNo},
        {mbYes | mbNo | mbCancel, "", mrCancel},  // Escape
        {mbYes | mbNo, "", mrNo},
        {mbOK, "", mrOk},
        {mbAbort | mbRetry | mbIgnore, "Ignore", mrIgnore},
        {mbYes | mbNo | mbAll, "All", mrAll},
        {mbYes | mbNoToAll, "No to All", mrNoToAll},
    };
    // Escape gives Cancel where there is one, No where there are only Yes and No, and OK where
    // that is the only button.
    for (const Case &c : cases) {
      SeenBox seen;
      AnswerBox(seen, QString::fromLatin1(c.press));
      QCOMPARE(MessageDlgCentered(nullptr, QStringLiteral("Save the changes?"), mtConfirmation, c.buttons), c.expected);
    }
  }

  void kindGivesCaptionAndIconAndFirstButtonIsDefault() {
    // No default is named in the call, so OK, the first of the two buttons, has to become it.
    SeenBox seen;
    AnswerBox(seen, QStringLiteral("OK"), QStringLiteral("MessageDlgCentered"));
    QCOMPARE(MessageDlgCentered(nullptr, QStringLiteral("The file could not be read."), mtError, mbOK | mbCancel), int(mrOk));
    QCOMPARE(seen.title, QStringLiteral("Error"));
    QCOMPARE(seen.text, QStringLiteral("The file could not be read."));
    QCOMPARE(seen.icon, QMessageBox::Critical);
    QCOMPARE(seen.buttons, (QStringList{QStringLiteral("OK"), QStringLiteral("Cancel")}));
    QCOMPARE(seen.defaultButton, QStringLiteral("OK"));
  }

  void messageBoxHasItsCaptionAndNoAsDefault() {
    SeenBox seen;
    AnswerBox(seen, QStringLiteral("Yes"), QStringLiteral("MessageBoxDlg"));
    QCOMPARE(MessageBoxDlg(QStringLiteral("Continue?"), mtConfirmation, mbYes | mbNo), int(mrYes));
    // MessageBoxDlg brings its own German caption, and its default is No although Yes is also
    // there.
    QCOMPARE(seen.title, QStringLiteral("Bestätigung"));
    QCOMPARE(seen.icon, QMessageBox::Question);
    QCOMPARE(seen.defaultButton, QStringLiteral("No"));
  }

  // Details are part of what is asked: open from the start, whole, in a scrollable area, and Enter still
  // answers the default button.
  void detailsShowWholeAndOpenFromTheStart() {
    QString details;
    // 200 lines of over 300 characters each: too much to fit, so cut text or a missing scroll bar
    // would show.
    for (int i = 0; i < 200; ++i) details += QStringLiteral("[Plugins] Run%1 = /opt/%2\n").arg(i).arg(QString(300, u'x'));
    QString shown;
    bool visible = false;
    bool scrolls = false;
    QTimer::singleShot(0, [&] {
      auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
      QVERIFY(box);
      for (QTextEdit *edit : box->findChildren<QTextEdit *>()) {
        shown = edit->toPlainText();
        visible = edit->isVisible();
        // A maximum above 0 means that the text is taller than the visible area.
        scrolls = edit->verticalScrollBar()->maximum() > 0;
      }
      QTest::keyClick(box, Qt::Key_Return);
    });
    TPromptRequest request;
    request.Text = QStringLiteral("Restore these values?");
    request.Details = details;
    request.Kind = mtWarning;
    request.Buttons = mbYes | mbNo | mbCancel;
    // The default is set to No, so the Return key must yield mrNo and not the Yes that is listed
    // first.
    request.DefaultResult = mrNo;
    QCOMPARE(GetPrompter()->Show(request), int(mrNo));
    QCOMPARE(shown, details);
    QVERIFY(visible);
    QVERIFY(scrolls);
  }

  void centresOnTheOwnerFormEvenPastTheScreenElseOnTheScreen() {
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    SeenBox seen;
    AnswerBox(seen, QStringLiteral("OK"));
    MessageDlgCentered(nullptr, QStringLiteral("Centred on the screen"), mtInformation, mbOK);
    // One pixel of tolerance, as the centre of a QRect is rounded to whole pixels.
    QVERIFY(qAbs(seen.frame.center().x() - screen.center().x()) <= 1);
    QVERIFY(qAbs(seen.frame.center().y() - screen.center().y()) <= 1);

    QWidget owner;
    // The form starts 60 pixels before the right edge and is 100 wide, so its centre lies about 10
    // pixels inside the screen. A box centred there must reach past the edge, which the last check
    // asks for.
    owner.setGeometry(screen.right() - 60, screen.top() + 200, 100, 80);
    owner.show();
    // Reusing seen is fine for the frame, which is overwritten; the button texts would add up.
    AnswerBox(seen, QStringLiteral("OK"));
    MessageDlgCentered(&owner, QStringLiteral("Centred on the form"), mtInformation, mbOK);
    QVERIFY(qAbs(seen.frame.center().x() - owner.frameGeometry().center().x()) <= 1);
    QVERIFY(seen.frame.right() > screen.right());
  }

  void waitCursorShowsTheHourglassAndRestores() {
    TWidgetScreenCursor cursor;
    SetScreenCursor(&cursor);
    // The calls nest and each returns whether waiting goes on: on, on, off leaves one open, so the
    // hourglass stays, and the second off restores the cursor.
    QVERIFY(SetWaitCursor(true));
    QVERIFY(SetWaitCursor(true));
    QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    QVERIFY(SetWaitCursor(false));
    QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    QVERIFY(!SetWaitCursor(false));
    QVERIFY(!QGuiApplication::overrideCursor());
    // One off too many changes nothing and does not count below zero.
    QVERIFY(!SetWaitCursor(false));
    // The cursor object is local, so it is taken out before it goes.
    SetScreenCursor(nullptr);
  }
};

// The class with Q_OBJECT is defined in this source file, so the code moc generates for it has to
// be included below.
QUORVEL_TEST_MAIN(MessageDialogsTest)
#include "MessageDialogsTest.moc"
