// A modal dialog takes the keyboard when it opens: it is the active window, typed text lands in its
// first box, and Return and Esc answer it at once, also when it opens while a long command runs.
#include "../support/ModalTesting.h"
#include "../support/UiClicks.h"
#include "../support/UiWait.h"
#include "../support/WindowKeys.h"
#include "common/ui/DialogKeyboard.h"
#include "common/ui/QuorvelCustomForm.h"
#include "support/TestMain.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>

#include <functional>

using namespace quorvel;

namespace {

// The dialogs of the cases: each is built as the program's dialogs are, on the dialog base.
struct TBuilt {
  TfrmQuorvelCustomForm *Form;
  QWidget *Expected;  // the control that is to hold the focus
};

TBuilt BoxAfterAButton(TfrmQuorvelCustomForm &form) {
  // As a file name box whose "..." button was made first.
  auto *browse = new QToolButton(form.pnlBack);
  browse->setText(QStringLiteral("..."));
  auto *name = new QLineEdit(form.pnlBack);
  form.ContentLayout->addWidget(browse);
  form.ContentLayout->addWidget(name);
  return {&form, name};
}

TBuilt BoxWhileOkIsOff(TfrmQuorvelCustomForm &form) {
  auto *name = new QLineEdit(form.pnlBack);
  form.ContentLayout->addWidget(name);
  form.btnOk->setEnabled(false);
  QObject::connect(name, &QLineEdit::textChanged, &form, [&form](const QString &text) { form.btnOk->setEnabled(!text.isEmpty()); });
  return {&form, name};
}

TBuilt Memo(TfrmQuorvelCustomForm &form) {
  auto *memo = new QPlainTextEdit(form.pnlBack);
  form.ContentLayout->addWidget(memo);
  return {&form, memo};
}

TBuilt PagesWithBoxes(TfrmQuorvelCustomForm &form) {
  auto *pages = new QTabWidget(form.pnlBack);
  auto *first = new QLineEdit;
  pages->addTab(first, QStringLiteral("First"));
  pages->addTab(new QLineEdit, QStringLiteral("Second"));
  form.ContentLayout->addWidget(pages);
  return {&form, first};
}

TBuilt BoxAfterACheckBox(TfrmQuorvelCustomForm &form) {
  // As a zone list below the choice that switches it on: Qt would give the focus to the choice.
  form.ContentLayout->addWidget(new QCheckBox(QStringLiteral("Use following time zone"), form.pnlBack));
  auto *zone = new QLineEdit(form.pnlBack);
  form.ContentLayout->addWidget(zone);
  return {&form, zone};
}

TBuilt NoBoxButACheckBox(TfrmQuorvelCustomForm &form) {
  auto *check = new QCheckBox(QStringLiteral("Set empty fields only"), form.pnlBack);
  form.ContentLayout->addWidget(check);
  return {&form, check};
}

TBuilt OwnChoiceKept(TfrmQuorvelCustomForm &form) {
  form.ContentLayout->addWidget(new QLineEdit(form.pnlBack));
  auto *second = new QLineEdit(form.pnlBack);
  form.ContentLayout->addWidget(second);
  second->setFocus();
  return {&form, second};
}

}  // namespace

class DialogKeyboardTest : public QObject {
  Q_OBJECT

  QWidget FOwner;

 private Q_SLOTS:
  void initTestCase() {
    TDialogKeyboard::Install(*qApp);
    TDialogKeyboard::Install(*qApp);
    QCOMPARE(qApp->findChildren<TDialogKeyboard *>().size(), 1);
    FOwner.resize(600, 400);
    QVERIFY(test::ShowActive(FOwner));
  }

  // Typed text lands in the box that takes the focus; Return then answers OK, or Esc Cancel.
  void theFirstBoxTakesTheTypedTextAndTheDialogItsAnswer() {
    struct Case {
      const char *name;
      std::function<TBuilt(TfrmQuorvelCustomForm &)> build;
      Qt::Key answer;
      int result;
    } cases[] = {
        {"a box after its button", BoxAfterAButton, Qt::Key_Return, QDialog::Accepted},
        {"a box while OK is off", BoxWhileOkIsOff, Qt::Key_Return, QDialog::Accepted},
        {"a box after a check box", BoxAfterACheckBox, Qt::Key_Return, QDialog::Accepted},
        {"a memo", Memo, Qt::Key_Escape, QDialog::Rejected},
        {"pages", PagesWithBoxes, Qt::Key_Escape, QDialog::Rejected},
        {"the dialog's own choice", OwnChoiceKept, Qt::Key_Return, QDialog::Accepted},
    };
    for (const Case &c : cases) {
      TfrmQuorvelCustomForm form(&FOwner);
      const TBuilt built = c.build(form);
      QString typed;
      bool active = false;
      WhenModal<TfrmQuorvelCustomForm>([&](TfrmQuorvelCustomForm &dialog) {
        active = QTest::qWaitFor([&dialog] { return QApplication::activeWindow() == &dialog; }, test::kUiWaitMs);
        test::TypeIntoWindow(dialog, QStringLiteral("Rome"));
        typed = built.Expected->property("text").toString() + built.Expected->property("plainText").toString();
        test::PressInWindow(dialog, c.answer);
      });
      QVERIFY2(form.exec() == c.result, c.name);
      QVERIFY2(active, c.name);
      QVERIFY2(typed == QStringLiteral("Rome"), qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(c.name), typed)));
    }
  }

  // Without a box the first control holds the focus, not a button: Space answers it, Return OK.
  void withoutABoxTheFirstControlHoldsTheFocus() {
    TfrmQuorvelCustomForm form(&FOwner);
    const TBuilt built = NoBoxButACheckBox(form);
    WhenModal<TfrmQuorvelCustomForm>([&](TfrmQuorvelCustomForm &dialog) {
      QVERIFY(QTest::qWaitFor([&dialog] { return QApplication::activeWindow() == &dialog; }, test::kUiWaitMs));
      QCOMPARE(dialog.focusWidget(), built.Expected);
      test::PressInWindow(dialog, Qt::Key_Space);
      test::PressInWindow(dialog, Qt::Key_Return);
    });
    QCOMPARE(form.exec(), int(QDialog::Accepted));
    QVERIFY(static_cast<QCheckBox *>(built.Expected)->isChecked());
  }

  // A focus the dialog gave before it showed stays, also on a button: Return answers that button.
  void aFocusTheDialogGaveStays() {
    TfrmQuorvelCustomForm form(&FOwner);
    form.ContentLayout->addWidget(new QLineEdit(form.pnlBack));
    form.btnCancel->setFocus();
    WhenModal<TfrmQuorvelCustomForm>([&](TfrmQuorvelCustomForm &dialog) {
      QVERIFY(QTest::qWaitFor([&dialog] { return QApplication::activeWindow() == &dialog; }, test::kUiWaitMs));
      QCOMPARE(dialog.focusWidget(), dialog.btnCancel);
      test::PressInWindow(dialog, Qt::Key_Return);
    });
    QCOMPARE(form.exec(), int(QDialog::Rejected));
  }

  // Pages are turned by Ctrl+Tab from the first moment.
  void ctrlTabTurnsThePagesAtOnce() {
    TfrmQuorvelCustomForm form(&FOwner);
    PagesWithBoxes(form);
    auto *pages = form.findChild<QTabWidget *>();
    WhenModal<TfrmQuorvelCustomForm>([&](TfrmQuorvelCustomForm &dialog) {
      QVERIFY(QTest::qWaitFor([&dialog] { return QApplication::activeWindow() == &dialog; }, test::kUiWaitMs));
      test::PressInWindow(dialog, Qt::Key_Tab, Qt::ControlModifier);
      QCOMPARE(pages->currentIndex(), 1);
      test::PressInWindow(dialog, Qt::Key_Escape);
    });
    form.exec();
  }

  // A dialog that a long command opens between its steps takes the keys as well.
  void aDialogOpenedWhileACommandRunsTakesTheKeys() {
    QString typed;
    int result = -1;
    bool active = false;
    QTimer::singleShot(0, &FOwner, [&] {
      // The command's loop lets the events run between its steps, as a run over many images does.
      for (int step = 0; step < 3; ++step) {
        QCoreApplication::processEvents();
        if (step != 1) continue;
        TfrmQuorvelCustomForm form(&FOwner);
        auto *box = new QLineEdit(form.pnlBack);
        form.ContentLayout->addWidget(box);
        WhenModal<TfrmQuorvelCustomForm>([&](TfrmQuorvelCustomForm &dialog) {
          active = QTest::qWaitFor([&dialog] { return QApplication::activeWindow() == &dialog; }, test::kUiWaitMs);
          test::TypeIntoWindow(dialog, QStringLiteral("Haar"));
          typed = box->text();
          test::PressInWindow(dialog, Qt::Key_Escape);
        });
        result = form.exec();
      }
    });
    QTRY_VERIFY_WITH_TIMEOUT(result != -1, test::kUiWaitMs);
    QVERIFY(active);
    QCOMPARE(typed, QStringLiteral("Haar"));
    QCOMPARE(result, int(QDialog::Rejected));
  }
};

QUORVEL_TEST_MAIN(DialogKeyboardTest)
#include "DialogKeyboardTest.moc"
