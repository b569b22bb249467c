/*
 * Tests the dialog that edits the field lists for columns, captions and map hints together with
 * the thumbnail settings. TValues stands for the program's live settings, and the dialog works on
 * them through the pointers of a TLayoutTarget, so edits show in the values at once and Cancel has
 * to put them back. Named layouts go to an ini file in a temporary directory of each test, so none
 * is left over for the next. Prompts and name questions are answered by scripted objects that must
 * exist before the button is clicked.
 */
#include "editing/ui/SetColumnsAndCaptions.h"

#include "../support/EditDialogTesting.h"
#include "../support/WidgetPictures.h"
#include "common/interaction/Prompt.h"
#include "common/interaction/TextQuery.h"
#include "support/TestMain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

using namespace quorvel;
using T = TImageDataItemType;

namespace {

// The target holds raw pointers into this object and a lambda with its address, so it must stay in
// place and outlive the dialog; the tests declare it before the form.
struct TValues {
  std::array<TImageInfoFields, kLayoutListCount> sets;
  int size = 180;
  int lines = 3;
  bool showCaption = true;
  QString layoutName;

  TValues() { Defaults(); }
  // Resets only the field lists. Size, lines, caption flag and layout name keep their values.
  void Defaults() {
    for (TImageInfoFields &set : sets) {
      set.SetDefaults();
      for (int i = 0; i < set.GetCount(); ++i) set.GetField(i)->Visible = i < 6;
      set.ShowFileName = true;
    }
  }
  TLayoutTarget Target() {
    TLayoutTarget target;
    // Lists are addressed by the same index here, in ListWidget and in CurrentList, so llMapHints
    // means one list throughout.
    for (int i = 0; i < kLayoutListCount; ++i) target.Sets[i] = &sets[i];
    target.ThumbnailSize = &size;
    target.LinesCount = &lines;
    target.ShowCaption = &showCaption;
    target.LayoutName = &layoutName;
    target.SetDefaults = [this] { Defaults(); };
    return target;
  }
};

QStringList Captions(const QListWidget *list) {
  QStringList texts;
  for (int i = 0; i < list->count(); ++i) texts << list->item(i)->text();
  return texts;
}

}  // namespace

class SetColumnsAndCaptionsDialogTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void everyPageShowsAndChangesApplyAtOnce() {
    QTemporaryDir dir;
    TValues values;
    TfrmSetColumnsAndCaptions form(nullptr, values.Target(), dir.filePath(QStringLiteral("config.ini")));
    int changes = 0;
    form.SetOnChange([&changes] { ++changes; });
    form.show();
    form.ShowPage(1);
    QCOMPARE(form.CurrentList(), llCaptions);
    QCOMPARE(form.tbThumbnailSize->value(), 180);
    form.ListWidget(llCaptions)->setCurrentRow(2);
    form.btnAddOrRemoveGroup->click();
    QCOMPARE(form.btnAddOrRemoveGroup->text(), QStringLiteral("Remove Group"));
    // Turning the page and choosing a row are no changes; only the group button counted.
    QCOMPARE(changes, 1);
    SaveWidgetPicture(&form, QStringLiteral("columns_and_captions_thumbnails"));

    form.ShowPage(0);
    SaveWidgetPicture(&form, QStringLiteral("columns_and_captions_list"));
    // The loop ends on the third hints page, which makes the map hints the current list for the
    // checks that follow.
    form.pc->setCurrentIndex(2);
    for (int page = 0; page < 3; ++page) {
      form.pcHints->setCurrentIndex(page);
      SaveWidgetPicture(&form, QStringLiteral("columns_and_captions_hints_%1").arg(page));
    }

    // The map hints: the name entry stays on top.
    QCOMPARE(form.CurrentList(), llMapHints);
    QListWidget *map = form.ListWidget(llMapHints);
    // Row 0 is the name entry, so row 1 is the topmost field that can move and Up must be off for
    // it.
    map->setCurrentRow(1);
    QVERIFY(!form.btnUp->isEnabled());
    map->setCurrentRow(3);
    const QString moved = map->item(3)->text();
    form.btnUp->click();
    QCOMPARE(map->item(2)->text(), moved);
    QCOMPARE(map->currentRow(), 2);
    // The name entry is no field, so list row n is field n - 1: the entry now in row 2 is field 1.
    QCOMPARE(values.sets[llMapHints].GetField(1)->GetCaption(), moved);

    // The name entry's tick is kept in ShowFileName, not in a field's Visible.
    map->item(0)->setCheckState(Qt::Unchecked);
    QVERIFY(!values.sets[llMapHints].ShowFileName);
    QCOMPARE(values.layoutName, QString());
  }

  void cancelPutsEverythingBack() {
    QTemporaryDir dir;
    TValues values;
    // Moves away from the defaults first, so that restoring the old state differs from merely
    // applying defaults.
    values.sets[llColumns].MoveField(T::IptcCity, 1);
    values.layoutName = QStringLiteral("Trip");
    const QString firstColumn = values.sets[llColumns].GetField(0)->GetCaption();
    TfrmSetColumnsAndCaptions form(nullptr, values.Target(), dir.filePath(QStringLiteral("config.ini")));
    form.show();
    QCOMPARE(form.coTemplates->itemText(0), QStringLiteral("<Default>"));
    form.coTemplates->setCurrentIndex(0);
    // Changing the index from code does not emit activated, so the test emits it as a user's
    // choice would.
    Q_EMIT form.coTemplates->activated(0);
    // The default entry is stored as "#", not under the text shown in the box.
    QCOMPARE(values.layoutName, QStringLiteral("#"));
    QCOMPARE(form.coTemplates->currentIndex(), 0);
    // The 120 comes from the dialog, since Defaults() in TValues leaves the size alone.
    QCOMPARE(values.size, 120);
    form.btnCancel->click();
    QCOMPARE(values.size, 180);
    QCOMPARE(values.layoutName, QStringLiteral("Trip"));
    QCOMPARE(values.sets[llColumns].GetField(0)->GetCaption(), firstColumn);
    QCOMPARE(values.sets[llColumns].IndexOf(T::IptcCity), 1);
  }

  // The lines box typed one key at a time, a wrong digit taken back: 9 then 8 lines tick exactly 8
  // captions, since more lines tick captions and fewer untick none.
  void theLinesBoxTakesTheFinishedCount() {
    QTemporaryDir dir;
    TValues values;
    TfrmSetColumnsAndCaptions form(nullptr, values.Target(), dir.filePath(QStringLiteral("config.ini")));
    form.ShowPage(1);
    ShowActive(form);
    QSpinBox *box = form.edThumbsLinesCount;
    box->setFocus();
    // Selects the old number, so the 9 replaces it and is not appended to it.
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(box, QStringLiteral("9"));
    QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyClicks(box, QStringLiteral("8"));
    // Leaving the box finishes the entry. Had the passing 9 been applied, nine captions would be
    // ticked and the later 8 would not untick one.
    QTest::keyClick(box, Qt::Key_Tab);
    QCOMPARE(values.lines, 8);
    QCOMPARE(values.sets[llCaptions].GetVisibleCount(), 8);
  }

  void layoutsAreSavedChosenAndRemoved() {
    QTemporaryDir dir;
    TValues values;
    TfrmSetColumnsAndCaptions form(nullptr, values.Target(), dir.filePath(QStringLiteral("config.ini")));
    form.show();
    form.ShowPage(1);
    form.edThumbsLinesCount->setValue(5);
    QCOMPARE(values.lines, 5);
    TScriptedPrompter prompter;
    TScriptedTextQuery query;
    query.AnswerText(QStringLiteral("Trip"));
    form.btnSave->click();
    // The fixed default entry and the new "Trip".
    QCOMPARE(form.coTemplates->count(), 2);
    QCOMPARE(form.coTemplates->currentText(), QStringLiteral("Trip"));
    QVERIFY(form.btnRemove->isEnabled());
    SaveWidgetPicture(&form, QStringLiteral("columns_and_captions_layout"));

    form.ListWidget(llCaptions)->item(0)->setCheckState(Qt::Unchecked);
    // After an edit the values no longer match the chosen layout, so the box shows none; choosing
    // it again below brings back the tick and the 5 lines.
    QCOMPARE(form.coTemplates->currentIndex(), -1);
    QVERIFY(!values.sets[llCaptions].GetField(0)->Visible);
    form.coTemplates->setCurrentIndex(1);
    Q_EMIT form.coTemplates->activated(1);
    QCOMPARE(values.lines, 5);
    QCOMPARE(form.ListWidget(llCaptions)->item(0)->checkState(), Qt::Checked);
    const QStringList captions = Captions(form.ListWidget(llCaptions));
    QVERIFY(!captions.isEmpty());

    prompter.Answer(mrOk);
    form.btnRemove->click();
    QCOMPARE(form.coTemplates->count(), 1);
    QCOMPARE(prompter.Requests().back().Text, QStringLiteral("Delete Template \"Trip\"?"));
    form.btnOk->click();
    QCOMPARE(form.result(), int(QDialog::Accepted));
  }
};

QUORVEL_TEST_MAIN(SetColumnsAndCaptionsDialogTest)
#include "SetColumnsAndCaptionsDialogTest.moc"
