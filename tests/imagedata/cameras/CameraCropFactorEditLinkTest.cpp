/*
 * Drives the crop factor editor of a camera list through real key presses in a shown tree view.
 * Each test builds its own list, opens the editor on one row and then looks at the model, the
 * current row or the focus. Closing the editor and changing rows are polled with a timeout,
 * because they may finish only when events run.
 */
#include <QStandardItemModel>
#include <QTreeView>
#include <QtTest>

#include "../../support/UiWait.h"
#include "../../support/WidgetPictures.h"
#include "imagedata/cameras/ui/CameraCropFactorEditLink.h"
#include "support/TestMain.h"

using namespace quorvel;

// A camera list as the settings dialog shows it: name and factor, the learned factor beside it.
struct CameraList {
  QStandardItemModel model;
  QTreeView view;
  TCameraCropFactorEditLink link;

  CameraList() {
    model.setHorizontalHeaderLabels({QStringLiteral("Camera"), QStringLiteral("Crop factor")});
    // The rows cover a set factor alone, a set factor beside a learned one, and a learned one
    // alone. A 0 stands for no value.
    const struct {
      const char *name;
      double factor, learned;
    } rows[] = {{"Canon EOS 350D", 1.6, 0}, {"Nikon D70", 1.5, 1.52}, {"Pentax K10D", 0, 1.53}};
    for (const auto &row : rows) {
      auto *factor = new QStandardItem;
      factor->setData(row.factor, Qt::EditRole);
      factor->setData(row.learned, TCameraCropFactorEditLink::kLearnedFactorRole);
      model.appendRow({new QStandardItem(QString::fromLatin1(row.name)), factor});
    }
    // The view takes ownership of neither the model nor the delegate, so the struct holds all
    // three.
    view.setModel(&model);
    view.setItemDelegateForColumn(1, &link);
    view.resize(400, 200);
    view.show();
    QApplication::setActiveWindow(&view);
    // Keyboard focus needs an active window, and the focus check after Escape depends on it.
    QVERIFY(QTest::qWaitForWindowActive(&view, test::kUiWaitMs));
  }

  // Gives null if no editor was opened, which the tests that type check first. The row is made
  // current beforehand, so that the Up key has a known row to leave.
  TCropFactorSpinEdit *OpenEditor(int row) {
    const QModelIndex index = model.index(row, 1);
    view.setCurrentIndex(index);
    view.edit(index);
    auto *editor = view.findChild<TCropFactorSpinEdit *>();
    if (editor) editor->setFocus();
    return editor;
  }
  double Factor(int row) const { return model.index(row, 1).data(Qt::EditRole).toDouble(); }
  // Checks visibility rather than existence, since a closed editor is deleted later and can still
  // be found as a child for a while.
  bool Editing() const {
    for (auto *editor : view.findChildren<TCropFactorSpinEdit *>()) {
      if (editor->isVisible()) return true;
    }
    return false;
  }
};

class CameraCropFactorEditLinkTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // Row 2 has factor 0 and learned factor 1.53, so the editor starts at 1.53.
  void editorHasTheLimitsAndStartsWithTheLearnedFactorWhenNoneIsSet() {
    CameraList list;
    TCropFactorSpinEdit *editor = list.OpenEditor(2);
    QVERIFY(editor);
    QCOMPARE(editor->decimals(), 3);
    QCOMPARE(editor->minimum(), 0.0);
    QCOMPARE(editor->maximum(), 20.0);
    QCOMPARE(editor->singleStep(), 0.1);
    QCOMPARE(editor->value(), 1.53);
  }

  void enterCommitsATypedCommaFactor() {
    CameraList list;
    TCropFactorSpinEdit *editor = list.OpenEditor(0);
    QVERIFY(editor);
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("1,62"));
    QTest::keyClick(editor, Qt::Key_Return);
    QCOMPARE(list.Factor(0), 1.62);
    QTRY_VERIFY_WITH_TIMEOUT(!list.Editing(), test::kUiWaitMs);
  }

  void escapeCancelsAndGivesTheListTheFocus() {
    CameraList list;
    TCropFactorSpinEdit *editor = list.OpenEditor(0);
    QVERIFY(editor);
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("3"));
    QTest::keyClick(editor, Qt::Key_Escape);
    QCOMPARE(list.Factor(0), 1.6);
    QTRY_VERIFY_WITH_TIMEOUT(!list.Editing(), test::kUiWaitMs);
    QVERIFY(list.view.hasFocus());
  }

  // Row 1 starts from its set 1.5, not from the learned 1.52, so one step of 0.1 gives 1.6. Up
  // without Shift commits that value and moves to row 0.
  void upGoesToThePreviousRowAndShiftUpStepsTheValue() {
    CameraList list;
    TCropFactorSpinEdit *editor = list.OpenEditor(1);
    QVERIFY(editor);
    QTest::keyClick(editor, Qt::Key_Up, Qt::ShiftModifier);
    QCOMPARE(editor->value(), 1.6);
    QCOMPARE(list.view.currentIndex().row(), 1);

    QTest::keyClick(editor, Qt::Key_Up);
    QTRY_COMPARE_WITH_TIMEOUT(list.view.currentIndex().row(), 0, test::kUiWaitMs);
    QCOMPARE(list.Factor(1), 1.6);  // leaving the row kept the edit
  }

  void unchangedFactorIsNotWrittenBack() {
    CameraList list;
    int writes = 0;
    // Connected after the list was filled, so only writes made by the editor are counted.
    connect(&list.model, &QStandardItemModel::dataChanged, this, [&writes] { ++writes; });
    TCropFactorSpinEdit *editor = list.OpenEditor(0);
    QVERIFY(editor);
    QTest::keyClick(editor, Qt::Key_Return);
    QCOMPARE(writes, 0);
    // The lambda refers to the local counter, which is destroyed before the list.
    disconnect(&list.model, nullptr, this, nullptr);
  }

  void picture() {
    CameraList list;
    list.OpenEditor(1);
    QVERIFY(QFile::exists(SaveWidgetPicture(&list.view, QStringLiteral("CameraCropFactorEditor"))));
  }
};

QUORVEL_TEST_MAIN(CameraCropFactorEditLinkTest)
#include "CameraCropFactorEditLinkTest.moc"
