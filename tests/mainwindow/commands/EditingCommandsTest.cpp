// The editing commands built without the window, over a stand-in list of copied photos.
#include "mainwindow/commands/ui/EditingCommands.h"

#include "../../support/ModalTesting.h"
#include "../../support/SharedFixtures.h"
#include "../../support/UiWait.h"
#include "editing/ui/EditLocation.h"
#include "imagedata/record/ImageData.h"
#include "support/HostBench.h"
#include "support/TestMain.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QtTest>

#include <vector>

namespace quorvel {

class EditingCommandsTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // The edit command edits the selected images' records, starting on the focused one (the first when
  // the focus is elsewhere); OK puts the edits into the listed records as one undo step and names the
  // records in one change, Cancel changes nothing; without a selection no dialog opens.
  void theEditCommandEditsTheSelectionFromTheFocusedImage() {
    struct Case {
      const char *name;
      std::vector<int> selected;
      int focused;  // -1: none
      bool accept;
      QString shownFirst;  // empty: no dialog
    };
    const Case cases[] = {
        {"focused among the selected", {0, 2}, 2, true, QStringLiteral("c.jpg")},
        {"focus outside the selection", {1, 2}, 0, true, QStringLiteral("b.jpg")},
        {"cancelled", {1}, 1, false, QStringLiteral("b.jpg")},
        {"nothing selected", {}, -1, true, QString()},
    };
    for (const Case &c : cases) {
      test::THostBench bench;
      const QStringList files = test::CopyPhotos(
          bench.Home.Path(QStringLiteral("photos")), {QStringLiteral("a.jpg"), QStringLiteral("b.jpg"), QStringLiteral("c.jpg")});
      QVERIFY(!files.isEmpty());
      bench.ListFiles(files);
      test::TFakeFileSelection &list = *bench.Files;
      if (c.focused >= 0) list.SelectFileByIndex(c.focused);
      list.SelectRows(c.selected, true);
      TEditingCommands commands(bench.Context);

      QString shownFirst;
      if (!c.shownFirst.isEmpty()) {
        WhenModal<TfrmEditLocation>([&](TfrmEditLocation &dialog) {
          shownFirst = QFileInfo(dialog.CurrentImage()->GetFileName()).fileName();
          QTest::keyClicks(dialog.edLatitudeDecimal, QStringLiteral("48.1"));
          QTest::keyClicks(dialog.edLongitudeDecimal, QStringLiteral("11.5"));
          if (c.accept) dialog.accept();
          else dialog.reject();
        });
      }
      bench.Context.Action(QStringLiteral("acFilesEditLocation"))->trigger();
      QVERIFY2(shownFirst == c.shownFirst, c.name);

      std::vector<TImageDataPtr> expected;
      if (c.accept && !c.selected.empty()) {
        for (int row = 0; row < list.ItemRowCount(); ++row)
          if (list.IsRowSelected(row)) expected.push_back(list.ItemAtRow(row)->GetImageDataPtr());
      }
      QVERIFY2(bench.Heard.size() == (expected.empty() ? 0u : 1u), c.name);
      if (!expected.empty()) QVERIFY2(bench.Heard[0].Records == expected, c.name);
      QVERIFY2(bench.History.GetGroupCount() == (expected.empty() ? 0 : 1), c.name);
      // The edit of the image shown first reached that image's listed record.
      for (int row = 0; row < list.ItemRowCount(); ++row) {
        TImageData &record = list.ItemAtRow(row)->GetImageData();
        const bool edited = !expected.empty() && QFileInfo(record.GetFileName()).fileName() == c.shownFirst;
        QVERIFY2(record.HasPosition(0) == edited, c.name);
      }
    }
  }
};

QUORVEL_TEST_MAIN(EditingCommandsTest)

}  // namespace quorvel
#include "EditingCommandsTest.moc"
