// The text query on screen: the box is wide enough for its title and its prompt, typing and OK give
// the text, Cancel keeps the value.
#include <QApplication>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include "../support/ModalTesting.h"
#include "../support/TitleBarWidth.h"
#include "../support/UiWait.h"
#include "../support/WidgetPictures.h"
#include "common/ui/TextQueryDialog.h"
#include "support/TestMain.h"

using namespace quorvel;

// The query blocks until its dialog closes, so the checks and the clicks are handed over
// beforehand and run while the dialog is open; the results are compared after the call returns.
class TextQueryDialogTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void theQueryFitsItsTitleAndPrompt() {
    struct Case {
      const char *Picture;
      QString Caption;
      QString Prompt;
      QString Typed;  // empty: cancelled
    };
    const Case cases[] = {
        {"text_query_track_file", QStringLiteral("Save Directory Track File"), QStringLiteral("Filename:"),
         QStringLiteral("walk")},
        {"text_query_custom_type", QStringLiteral("Add Custom File Type"), QStringLiteral("File Extension (PDF, AVI, PNG etc.):"),
         QStringLiteral("pdf")},
        {"text_query_long_prompt", QStringLiteral("Name"),
         QStringLiteral("Name of the new layout, as the list of layouts will show it from now on:"), QString()},
    };
    QWidget owner;
    owner.resize(800, 600);
    owner.show();
    for (const Case &c : cases) {
      // A failed check inside the callback leaves only the callback, and without a dialog it would
      // not run at all; this flag lets the outer code notice the second case.
      bool seen = false;
      WhenModal<QInputDialog>([&](QInputDialog &dialog) {
        seen = true;
        const QString what = dialog.windowTitle();
        QVERIFY2(dialog.width() >= test::LeastTitleBarWidth(dialog), qPrintable(what + QStringLiteral(" %1 %2 %3").arg(dialog.width()).arg(dialog.minimumWidth()).arg(test::LeastTitleBarWidth(dialog))));
        auto *prompt = dialog.findChild<QLabel *>();
        QVERIFY2(prompt && prompt->text() == c.Prompt, qPrintable(what));
        // Measured in the label's own font, so the whole prompt has to fit on one line.
        QVERIFY2(prompt->width() >= QFontMetrics(prompt->font()).horizontalAdvance(c.Prompt), qPrintable(what));
        SaveWidgetPicture(&dialog, QString::fromLatin1(c.Picture));
        auto *field = dialog.findChild<QLineEdit *>();
        QVERIFY(field);
        QCOMPARE(field->text(), QStringLiteral("start"));
        // Selecting everything makes the typed text replace the start value: walk, not startwalk.
        // In the cancelled case nothing is typed and the field keeps start.
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(field, c.Typed);
        auto *buttons = dialog.findChild<QDialogButtonBox *>();
        QVERIFY(buttons);
        QTest::mouseClick(buttons->button(c.Typed.isEmpty() ? QDialogButtonBox::Cancel : QDialogButtonBox::Ok), Qt::LeftButton);
      });
      // The value goes in as the field's first text and comes back as the answer, so after Cancel
      // it must still be start.
      QString value = QStringLiteral("start");
      const bool answered = WidgetTextQuery(&owner, c.Caption, c.Prompt, value);
      QVERIFY(seen);
      QCOMPARE(answered, !c.Typed.isEmpty());
      QCOMPARE(value, c.Typed.isEmpty() ? QStringLiteral("start") : c.Typed);
    }
  }
};

QUORVEL_TEST_MAIN(TextQueryDialogTest)
#include "TextQueryDialogTest.moc"
