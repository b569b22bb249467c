#include "editing/ui/RenameResult.h"

#include "../support/WidgetPictures.h"
#include "editing/RenameResultList.h"
#include "support/TestMain.h"

#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

using namespace quorvel;

namespace {

const QStringList kCurrent{"/photos/a/1.jpg", "/photos/b/2.jpg", "/photos/a/3.jpg", "/photos/c/4.jpg",
                           "/photos/b/5.jpg"};
const QStringList kNew{"/photos/a/2003-12-04.jpg", "/photos/b/2.jpg", "/photos/a/Rome.jpg", "/photos/c/x.jpg",
                       "/photos/b/y.jpg"};

}  // namespace

class RenameResultDialogTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void groupsByFolderInOrderOfFirstOccurrence() {
    const auto groups = GroupRenameList(kCurrent, kNew);
    QCOMPARE(int(groups.size()), 3);
    QCOMPARE(groups[0].Folder, QStringLiteral("/photos/a"));
    QCOMPARE(groups[1].Folder, QStringLiteral("/photos/b"));
    QCOMPARE(groups[2].Folder, QStringLiteral("/photos/c"));
    QCOMPARE(int(groups[0].Items.size()), 2);
    QCOMPARE(groups[0].Items[1].NewName, QStringLiteral("Rome.jpg"));
    QVERIFY(groups[1].Items[0].Unchanged());
    QVERIFY(!groups[1].Items[1].Unchanged());

    const std::vector<bool> outcomes{true, true, false, true, false};
    const auto failed = GroupRenameList(kCurrent, kNew, &outcomes);
    QCOMPARE(int(failed.size()), 2);
    QCOMPARE(failed[0].Items[0].CurrentName, QStringLiteral("3.jpg"));
    QCOMPARE(failed[1].Items[0].CurrentName, QStringLiteral("5.jpg"));
  }

  void confirmsGoesBackAndListsFailures() {
    TfrmRenameResult form(nullptr, kCurrent, kNew);
    form.show();
    QCOMPARE(form.lvFiles->topLevelItemCount(), 3);
    QTreeWidgetItem *unchanged = form.lvFiles->topLevelItem(1)->child(0);
    QCOMPARE(unchanged->text(1), QStringLiteral("2.jpg"));
    QCOMPARE(unchanged->foreground(0).color(), form.palette().color(QPalette::Disabled, QPalette::Text));
    SaveWidgetPicture(&form, QStringLiteral("rename_result"));
    form.btnBack->click();
    QCOMPARE(form.result(), TfrmRenameResult::kBackResult);

    TfrmRenameResult errors(nullptr, kCurrent, kNew);
    errors.ShowAsErrorList({true, true, false, true, false});
    errors.show();
    QVERIFY(errors.btnBack->isHidden());
    QVERIFY(errors.btnCancel->isHidden());
    QCOMPARE(errors.lvFiles->topLevelItemCount(), 2);
    QCOMPARE(errors.lvFiles->topLevelItem(0)->child(0)->foreground(0).color(), QColor(192, 0, 75));
    QCOMPARE(errors.windowTitle(), QStringLiteral("Rename Image Files - Error"));
    SaveWidgetPicture(&errors, QStringLiteral("rename_result_errors"));
    QTest::keyClick(&errors, Qt::Key_Escape);
    QCOMPARE(errors.result(), int(QDialog::Accepted));
  }
};

QUORVEL_TEST_MAIN(RenameResultDialogTest)
#include "RenameResultDialogTest.moc"
