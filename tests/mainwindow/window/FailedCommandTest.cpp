/*
 * Sends an event to an object whose handler throws, then checks that the failure ends in one
 * prompt with the exception's text and no wait cursor left over.
 */
#include "common/interaction/Prompt.h"
#include "common/interaction/WaitCursor.h"
#include "mainwindow/window/ui/QuorvelApplication.h"
#include "support/TestMain.h"
#include "support/UiWait.h"

#include <QCoreApplication>
#include <QEvent>
#include <QList>
#include <QTest>

#include <stdexcept>

using namespace quorvel;

namespace {

class TRecordedCursor : public TScreenCursor {
 public:
  // With nothing recorded yet this reads as crDefault, the same as after a full restore.
  qint16 Current() const override { return Shown.isEmpty() ? qint16(crDefault) : Shown.last(); }
  void Set(qint16 cursor) override { Shown << cursor; }
  QList<qint16> Shown;
};

// A command whose work throws half-way, before it pops the wait cursors it pushed.
class TFailingCommand : public QObject {
 public:
  bool event(QEvent *) override {
    // Pushed twice, so undoing a single level would still leave a wait cursor behind.
    SetWaitCursor(true);
    SetWaitCursor(true);
    throw std::runtime_error("The disk went away.");
  }
};

}  // namespace

class FailedCommandTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void aFailedCommandIsReportedWithoutItsHourglass() {
    TScriptedPrompter prompter;
    prompter.Answer(mrOk);
    TRecordedCursor cursor;
    SetScreenCursor(&cursor);
    TFailingCommand command;
    QEvent run(QEvent::User);
    QCoreApplication::sendEvent(&command, &run);
    QTRY_COMPARE_WITH_TIMEOUT(prompter.Requests().size(), 1, test::kUiWaitMs);
    // The recorder is a local, so it is detached before the checks below, which return early on
    // failure.
    SetScreenCursor(nullptr);
    QCOMPARE(prompter.Requests().first().Text, QStringLiteral("The disk went away."));
    QCOMPARE(cursor.Current(), qint16(crDefault));
    QVERIFY(!SetWaitCursor(false));  // nothing of the failed command is left to pop
  }
};

static int FailedCommandTestMain(int argc, char **argv) {
  // sendEvent delivers through the application object's notify(), so the test runs under the
  // program's own class.
  TQuorvelApplication app(argc, argv);
  FailedCommandTest test;
  return QTest::qExec(&test, argc, argv);
}

QUORVEL_TEST_CUSTOM_MAIN(FailedCommandTest, FailedCommandTestMain)
#include "FailedCommandTest.moc"
