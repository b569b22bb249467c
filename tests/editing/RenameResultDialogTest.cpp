/*
 * Checks how a batch of renames is grouped by folder and shown, either for confirmation or as a
 * list of failures. The current paths, the new paths and the outcomes are parallel lists: one
 * index means one file in all three. GroupRenameList is tested on its own first, then
 * TfrmRenameResult is opened on the same paths, and ShowAsErrorList turns it into the failure
 * list. The layout tests measure real geometry, so they wait until the window is exposed.
 */
#include "editing/ui/RenameResult.h"

#include "../support/WidgetPictures.h"
#include "editing/RenameResultList.h"
#include "support/TestMain.h"

#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QtTest>

#include <cstdlib>

using namespace quorvel;

namespace {

// The folders come as a, b, a, c, b, so grouping has to collect entries that are not neighbours.
// The second file has the same path in both lists and serves as the unchanged one.
const QStringList kCurrent{"/photos/a/1.jpg", "/photos/b/2.jpg", "/photos/a/3.jpg", "/photos/c/4.jpg",
                           "/photos/b/5.jpg"};
const QStringList kNew{"/photos/a/2003-12-04.jpg", "/photos/b/2.jpg", "/photos/a/Rome.jpg", "/photos/c/x.jpg",
                       "/photos/b/y.jpg"};

// The texts of the list that do not show whole in their cells ("column: text; ...").
QString CutTexts(const QTreeWidget &list) {
  // Qt's item views leave the focus frame margin plus one pixel on each side of a text; with a
  // margin of 2 that takes 2 * (2 + 1) = 6 pixels from the cell.
  const int margins = 2 * (list.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &list) + 1);
  QStringList cut;
  // indexBelow walks the rows as displayed, going into expanded folders and past the children of
  // collapsed ones.
  for (QModelIndex row = list.model()->index(0, 0); row.isValid(); row = list.indexBelow(row)) {
    for (int column = 0; column < 2; ++column) {
      const QModelIndex cell = row.siblingAtColumn(column);
      const QString text = cell.data().toString();
      if (text.isEmpty()) continue;
      // A cell may carry its own font, and measuring with the list's font would then give a wrong
      // width.
      const QFontMetrics metrics(cell.data(Qt::FontRole).isValid() ? cell.data(Qt::FontRole).value<QFont>() : list.font());
      // visualRect gives the cell's full width even where it reaches beyond the viewport, so a
      // list that scrolls sideways still counts as whole.
      if (metrics.horizontalAdvance(text) + margins > list.visualRect(cell).width())
        cut << QStringLiteral("%1: %2").arg(column).arg(text);
    }
  }
  return cut.join(QStringLiteral("; "));
}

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

    // False marks a failed rename. Indexes 2 and 4 fail, so 3.jpg stays under a and 5.jpg under b,
    // while c has no failure and drops out.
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
    // Top-level items are folders in group order, so item 1 is /photos/b and its first child is
    // the unchanged 2.jpg.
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
    // Escape rejects a plain QDialog, but the failure list, with Cancel hidden, has to end as
    // accepted.
    QTest::keyClick(&errors, Qt::Key_Escape);
    QCOMPARE(errors.result(), int(QDialog::Accepted));
  }

  // In error mode the warning stands 10 pixels before its label, which is centred on it, and the list
  // starts 4 pixels below it; the confirmation shows no warning.
  void theErrorsWarningStandsBesideItsLabel() {
    TfrmRenameResult form(nullptr, kCurrent, kNew);
    QVERIFY(!form.findChild<QLabel *>(QStringLiteral("Image1")));
    form.ShowAsErrorList({true, true, false, true, false});
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const QLabel *icon = form.findChild<QLabel *>(QStringLiteral("Image1"));
    QVERIFY(icon && icon->isVisible());
    const QRect warning = icon->geometry();
    const QRect label = form.lblFiles->geometry();
    QVERIFY(!icon->pixmap().isNull());
    // On a scaled screen the pixmap holds more pixels than it covers: 64 pixels at ratio 2 fill a
    // label of 32.
    QCOMPARE(warning.size(), icon->pixmap().deviceIndependentSize().toSize());
    // QRect::right() is the last pixel inside, hence the extra 1: a warning from 0 to 31 and a
    // label starting at 42 leave 10 between them.
    QCOMPARE(label.left() - warning.right() - 1, 10);
    QVERIFY2(std::abs(label.center().y() - warning.center().y()) <= 1,
             qPrintable(QStringLiteral("label %1, warning %2").arg(label.center().y()).arg(warning.center().y())));
    QCOMPARE(form.lvFiles->geometry().top() - warning.bottom() - 1, 4);
    // Shown again after a second failed run, it keeps one warning.
    form.ShowAsErrorList({false, true, true, true, true});
    QCOMPARE(form.findChildren<QLabel *>(QStringLiteral("Image1")).size(), 1);
  }

  // Names from a date template and a deep folder show whole as the dialog opens, after the user
  // narrows it (the list then scrolls) and after he widens it (the columns share the width).
  void theNamesShowWhole() {
    const QString folder = QStringLiteral("/home/someone/Pictures/2004 Summer Holiday in the Dolomites/Day 3");
    QStringList current;
    QStringList renamed;
    for (int i = 0; i < 3; ++i) {
      current << QStringLiteral("%1/IMG_%2.JPG").arg(folder).arg(4711 + i);
      renamed << QStringLiteral("%1/2004-06-21-23375%2.JPG").arg(folder).arg(i);
    }
    // Here the current name is much longer than the new one, so the two columns need different
    // widths.
    current << QStringLiteral("/photos/Tre Cime di Lavaredo from the Rifugio Locatelli at dawn.jpg");
    renamed << QStringLiteral("/photos/2004-06-22-051202.jpg");
    TfrmRenameResult form(nullptr, current, renamed);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCOMPARE(CutTexts(*form.lvFiles), QString());
    SaveWidgetPicture(&form, QStringLiteral("rename_result_long_names"));
    // resize stops at the dialog's minimum size, so the widening below starts from the actual
    // width and not from 200.
    form.resize(200, form.height());
    // Lets the event loop deliver pending resize and layout work before the cells are measured.
    QTest::qWait(10);
    QCOMPARE(CutTexts(*form.lvFiles), QString());
    form.resize(form.width() + 600, form.height());
    QTest::qWait(10);
    QCOMPARE(CutTexts(*form.lvFiles), QString());
    // An odd width cannot be halved: 801 pixels give 401 and 400.
    QVERIFY(std::abs(form.lvFiles->columnWidth(0) - form.lvFiles->columnWidth(1)) <= 1);

    TfrmRenameResult errors(nullptr, current, renamed);
    // Indexes 0 and 3 fail, one from each folder, so the longest current name is also measured in
    // the failure list.
    errors.ShowAsErrorList({false, true, true, false});
    errors.show();
    QVERIFY(QTest::qWaitForWindowExposed(&errors));
    QCOMPARE(CutTexts(*errors.lvFiles), QString());
  }
};

QUORVEL_TEST_MAIN(RenameResultDialogTest)
#include "RenameResultDialogTest.moc"
