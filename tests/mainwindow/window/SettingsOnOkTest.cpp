#include "../../support/ModalTesting.h"
#include "../../support/UiWait.h"
#include "mainwindow/window/ui/SettingsOnOk.h"
#include "support/TestMain.h"

#include <QDialog>
#include <QMessageBox>
#include <QtTest>

using namespace quorvel;

// A dialog's Ok writes the settings once the code that opened it has taken its result and no dialog is
// open any more; Cancel, a message box and a window that may not write yet write nothing.
class SettingsOnOkTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void aDialogsOkWritesOnceItsResultIsTaken_data() {
    QTest::addColumn<bool>("ok");
    QTest::addColumn<bool>("messageBox");
    QTest::addColumn<bool>("inner");  // an inner dialog closes with Ok, the outer one with the column "ok"
    QTest::addColumn<bool>("mayWrite");
    QTest::addColumn<int>("writes");
    QTest::newRow("Ok") << true << false << false << true << 1;
    QTest::newRow("Cancel") << false << false << false << true << 0;
    QTest::newRow("a message box's Ok") << true << true << false << true << 0;
    QTest::newRow("an inner dialog's Ok, the outer one cancelled") << false << false << true << true << 1;
    QTest::newRow("an inner dialog's Ok, then the outer one's") << true << false << true << true << 1;
    QTest::newRow("a window that may not write yet") << true << false << false << false << 0;
  }

  void aDialogsOkWritesOnceItsResultIsTaken() {
    QFETCH(bool, ok);
    QFETCH(bool, messageBox);
    QFETCH(bool, inner);
    QFETCH(bool, mayWrite);
    QFETCH(int, writes);
    QWidget owner;
    QStringList written;
    QString result = QStringLiteral("before");
    TSettingsOnOk onOk(&owner, [&] { written << result; }, [&] { return mayWrite; });
    std::unique_ptr<QDialog> outer;
    if (messageBox) {
      outer = std::make_unique<QMessageBox>(QMessageBox::Information, QStringLiteral("Box"), QStringLiteral("Text"),
                                            QMessageBox::Ok, &owner);
    } else {
      outer = std::make_unique<QDialog>(&owner);
    }
    WhenModal<QDialog>([&](QDialog &dialog) {
      if (inner) {
        QDialog second(&dialog);
        WhenModal<QDialog>([](QDialog &shown) { shown.accept(); });
        second.exec();
        QTest::qWait(50);  // the inner Ok's write waits while the outer dialog is open
        QVERIFY(written.isEmpty());
      }
      if (messageBox) {
        static_cast<QMessageBox &>(dialog).button(QMessageBox::Ok)->click();
      } else if (ok) {
        dialog.accept();
      } else {
        dialog.reject();
      }
    });
    outer->exec();
    result = QStringLiteral("taken");
    if (writes > 0) QTRY_COMPARE_WITH_TIMEOUT(written.size(), writes, test::kUiWaitMs);
    // Later turns write nothing more.
    QTest::qWait(500);
    QCOMPARE(written, QStringList(writes, QStringLiteral("taken")));
  }
};

QUORVEL_TEST_MAIN(SettingsOnOkTest)
#include "SettingsOnOkTest.moc"
