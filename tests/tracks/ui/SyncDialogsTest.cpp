// The dialogs around a synchronisation's result: the prompt for all, some and no photos found, the
// report with a failed row, and the altitude prompt for one photo and for more.
#include "tracks/GpsSyncItems.h"
#include "tracks/ui/OverwriteHeightValue.h"
#include "tracks/ui/SyncGpsInfo.h"
#include "tracks/ui/SyncGpsReport.h"

#include "../../support/ModalTesting.h"
#include "../../support/UiWait.h"
#include "../../support/WidgetPictures.h"
#include "../../support/RecordTestSupport.h"
#include "support/TestMain.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

using namespace quorvel;

namespace {

using test::kSecond;

// Builds count rows taken a minute apart, of which the first found ones are marked as matched.
// Results(6, 4) marks rows 0 to 3 and leaves 4 and 5 failed, and the tests below rely on this
// order when they count rows.
TGpsSyncItems Results(int count, int found) {
  TGpsSyncItems results;
  for (int i = 0; i < count; ++i) {
    TGpsSyncItem item;
    item.Found = i < found;
    item.FileName = QStringLiteral("/photos/IMG_%1.jpg").arg(i);
    // Times are in days, so .5 is noon and i * 60 * kSecond adds i minutes. UtcTime lies two hours
    // earlier, in step with the ZoneOffset of -2.0 / 24 set further down.
    item.TakenTime = 40000.5 + i * 60 * kSecond;
    item.UtcTime = item.TakenTime - 2.0 / 24;
    // Even rows go to a.gpx and odd ones to b.gpx, so two rows or more give the report two tracks
    // to group by.
    item.TrackFileName = i % 2 ? QStringLiteral("/tracks/b.gpx") : QStringLiteral("/tracks/a.gpx");
    item.TrackName = QStringLiteral("Walk");
    item.TrackStart = 40000.4;
    item.TrackEnd = 40000.6;
    item.TrackPointCount = 500;
    item.PointIndex = i * 10;
    // The point lies 3 s after the photo for a found row and 4000 s, over an hour, after it for a
    // failed one. Diff is photo less point and so comes out negative in both cases.
    item.PointTime = item.UtcTime + (item.Found ? 3 : 4000) * kSecond;
    item.Diff = item.UtcTime - item.PointTime;
    item.ZoneOffset = -2.0 / 24;
    item.ZoneText = QStringLiteral("Europe/Berlin");
    results.Add(item);
  }
  return results;
}

}  // namespace

// Qt Test runs the private slots as separate test cases. Q_OBJECT is needed for it to find them,
// and a slot ends at its first failed QVERIFY or QCOMPARE.
class SyncDialogsTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void promptTextsAndButtons() {
    const struct {
      int count, found;
      const char *start, *picture;
      bool cancel;
    } cases[] = {
        {10, 10, "GPS data has been found for all 10 images.", "sync_result_all", true},
        {10, 4, "GPS data has been found only for 4 of 10 images.", "sync_result_some", true},
        {10, 0, "No GPS data has been found for one of the 10 images.", "sync_result_none", false},
    };
    for (const auto &c : cases) {
      const TGpsSyncItems results = Results(c.count, c.found);
      // The third argument tells the prompt whether anything was found. With 0 of 10 the cancel
      // button and the check box for the tracks are both expected to be gone.
      TfrmSyncGpsInfo prompt(nullptr, results, c.found > 0, true);
      // Shown before the checks because isVisible() is false for a child of a window that is not
      // on screen.
      prompt.show();
      QVERIFY(prompt.lblInfo->text().startsWith(QString::fromUtf8(c.start)));
      QCOMPARE(prompt.btnCancel->isVisible(), c.cancel);
      QCOMPARE(prompt.cbtnShowTracks->isVisible(), c.found > 0);
      QVERIFY(prompt.btnReport->text().endsWith(QStringLiteral("...")));
      SaveWidgetPicture(&prompt, QString::fromUtf8(c.picture));
    }
  }

  // Clicks and keys: the buttons' letters answer as in a message box, typed without Alt into the
  // focused check box; Esc answers No.
  void promptAnswersAndShowTracks() {
    const TGpsSyncItems results = Results(3, 2);
    // A row gives either a button to click, as a pointer to the form's member, or a key to type.
    // Qt::Key_unknown marks the button rows, and button is null in the key rows.
    const struct {
      QPushButton *TfrmSyncGpsInfo::*button;
      Qt::Key key;
      int answer;
      bool showTracks;
    } cases[] = {{&TfrmSyncGpsInfo::btnYes, Qt::Key_unknown, TfrmSyncGpsInfo::mrYes, false},
                 {&TfrmSyncGpsInfo::btnNo, Qt::Key_unknown, TfrmSyncGpsInfo::mrNo, true},
                 {&TfrmSyncGpsInfo::btnCancel, Qt::Key_unknown, TfrmSyncGpsInfo::mrCancel, true},
                 {nullptr, Qt::Key_Escape, TfrmSyncGpsInfo::mrNo, true},
                 {nullptr, Qt::Key_Y, TfrmSyncGpsInfo::mrYes, false},
                 {nullptr, Qt::Key_N, TfrmSyncGpsInfo::mrNo, true}};
    for (const auto &c : cases) {
      // Starts as true while the handler unchecks the box. A false afterwards therefore means that
      // the box's state was taken over, a true that the variable was left alone.
      bool showTracks = true;
      // The handler has to be set up before ShowSyncResultPrompt, which returns only with an
      // answer. Capturing c by reference is fine because the call ends within the same iteration.
      WhenModal<TfrmSyncGpsInfo>([&c](TfrmSyncGpsInfo &prompt) {
        prompt.cbtnShowTracks->setChecked(false);
        if (c.key != Qt::Key_unknown) {
          prompt.cbtnShowTracks->setFocus();
          QTest::keyClick(prompt.cbtnShowTracks, c.key);
          QTRY_VERIFY_WITH_TIMEOUT(!prompt.isVisible(), test::kUiWaitMs);
        } else {
          (prompt.*c.button)->click();
        }
      });
      QCOMPARE(ShowSyncResultPrompt(nullptr, results, true, showTracks), c.answer);
      // Only Yes keeps the check box's state.
      QCOMPARE(showTracks, c.showTracks);
    }
  }

  // R opens the report over the prompt, which stays open until answered.
  void theReportLetterOpensTheReport() {
    const TGpsSyncItems results = Results(3, 0);
    bool reported = false;
    WhenModal<TfrmSyncGpsInfo>([&reported](TfrmSyncGpsInfo &prompt) {
      // Set up before R is typed, so that the handler is in place when the report comes up on top
      // of the prompt.
      WhenModal<TfrmSyncGPSReport>([&reported, &prompt](TfrmSyncGPSReport &report) {
        reported = true;
        // The report is closed first, so N reaches the prompt with no other modal window above it.
        // That N is the answer the outer call returns.
        report.close();
        QTest::keyClick(&prompt, Qt::Key_N);
        QTRY_VERIFY_WITH_TIMEOUT(!prompt.isVisible(), test::kUiWaitMs);
      });
      QTest::keyClick(&prompt, Qt::Key_R);
      QTRY_VERIFY_WITH_TIMEOUT(reported, test::kUiWaitMs);
    });
    bool showTracks = true;
    QCOMPARE(ShowSyncResultPrompt(nullptr, results, false, showTracks), TfrmSyncGpsInfo::mrNo);
    QVERIFY(reported);
  }

  void reportGroupsAndFailedRows() {
    // Rows 4 and 5 fail, one in a.gpx and one in b.gpx, so both groups hold two found rows and one
    // failed row.
    const TGpsSyncItems results = Results(6, 4);
    TfrmSyncGPSReport report(nullptr, results);
    report.show();
    QCOMPARE(report.lvReport->columnCount(), 8);
    QCOMPARE(report.lvReport->topLevelItemCount(), 2);  // two tracks
    int rows = 0;
    for (int i = 0; i < report.lvReport->topLevelItemCount(); ++i) rows += report.lvReport->topLevelItem(i)->childCount();
    QCOMPARE(rows, 6);
    // Means something only after show(): before it, the button would count as not visible whatever
    // its own state.
    QVERIFY(!report.btnCancel->isVisible());
    // No caption and no row text is cut.
    QTreeWidget *list = report.lvReport;
    for (int column = 0; column < list->columnCount(); ++column) {
      const int width = list->columnWidth(column);
      QVERIFY2(width >= list->header()->sectionSizeHint(column), qPrintable(list->headerItem()->text(column)));
      for (int i = 0; i < list->topLevelItemCount(); ++i)
        for (int j = 0; j < list->topLevelItem(i)->childCount(); ++j) {
          const QTreeWidgetItem *row = list->topLevelItem(i)->child(j);
          // Measured with the row's own font for the column, since an item's font can differ from
          // the list's. The text has to be strictly narrower than the column.
          const int text = QFontMetrics(row->font(column)).horizontalAdvance(row->text(column));
          QVERIFY2(text < width, qPrintable(row->text(column)));
        }
    }
    SaveWidgetPicture(&report, QStringLiteral("sync_report"));

    // The list is expected to be filtered at once, without building the report anew, so the rows
    // are counted again from zero.
    report.cbtnShowFailedOnly->setChecked(true);
    rows = 0;
    for (int i = 0; i < report.lvReport->topLevelItemCount(); ++i) {
      QTreeWidgetItem *group = report.lvReport->topLevelItem(i);
      for (int j = 0; j < group->childCount(); ++j) {
        ++rows;
        QCOMPARE(group->child(j)->foreground(0).color(), QColor(192, 0, 75));
      }
    }
    QCOMPARE(rows, 2);

    // With nothing failed the filter has to remove the track groups as well, not leave them as
    // headings without rows.
    const TGpsSyncItems allFound = Results(4, 4);
    TfrmSyncGPSReport empty(nullptr, allFound);
    empty.cbtnShowFailedOnly->setChecked(true);
    QCOMPARE(empty.lvReport->topLevelItemCount(), 0);
  }

  void altitudePromptForOneAndMore() {
    // Heights are shown with two decimals: 498 reads 498.00 and 512.345 is rounded to 512.35.
    TfrmOverwriteHeightValue more(nullptr, {.New = 512.345, .Existing = 498});
    more.SetMultipleImages(true);
    more.SetSetEmptyFieldsOnly(true);
    more.show();
    QCOMPARE(more.edHeightOld->text(), QStringLiteral("498.00"));
    QCOMPARE(more.edHeightNew->text(), QStringLiteral("512.35"));
    for (QPushButton *button : {more.btnYes, more.btnYesToAll, more.btnNo, more.btnNoToAll, more.btnCancel})
      QVERIFY(button->isVisible());
    SaveWidgetPicture(&more, QStringLiteral("altitude_prompt_more"));
    // With several photos Esc means cancel, unlike in the result prompt above, where it answers
    // No.
    QTest::keyClick(&more, Qt::Key_Escape);
    QCOMPARE(more.result(), TfrmOverwriteHeightValue::mrCancel);

    TfrmOverwriteHeightValue one(nullptr, {.New = 10, .Existing = 20});
    // Switched on before the prompt is told that there is one photo. It still has to read back as
    // false below, because the choice does not hold for a single photo.
    one.SetSetEmptyFieldsOnly(true);
    one.SetMultipleImages(false);
    one.show();
    QVERIFY(one.btnYes->isVisible() && one.btnNo->isVisible());
    QVERIFY(!one.btnYesToAll->isVisible() && !one.btnNoToAll->isVisible() && !one.btnCancel->isVisible());
    QVERIFY(!one.GetSetEmptyFieldsOnly());
    SaveWidgetPicture(&one, QStringLiteral("altitude_prompt_one"));
    one.btnYes->click();
    QCOMPARE(one.result(), TfrmOverwriteHeightValue::mrYes);
  }
};

// The class with Q_OBJECT is defined in this source file, so moc's output has to be included here,
// after the definition.
QUORVEL_TEST_MAIN(SyncDialogsTest)
#include "SyncDialogsTest.moc"
