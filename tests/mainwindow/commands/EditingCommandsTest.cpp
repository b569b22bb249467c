// The editing commands built without the window, over a stand-in list of copied photos.
#include "mainwindow/commands/ui/EditingCommands.h"

#include "../../support/ChildRun.h"
#include "../../support/ModalTesting.h"
#include "../../support/SharedFixtures.h"
#include "../../support/UiWait.h"
#include "editing/ui/EditLocation.h"
#include "imagedata/record/ImageData.h"
#include "settings/Settings.h"
#include "support/HostBench.h"
#include "support/TestMain.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QtTest>

#include <cmath>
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

  // The dialog's copies get the automatic data the settings ask for before it shows them: the created
  // date following the taken date, the track direction as image direction, the geo machine tags. Cancel
  // leaves the listed record without any of it.
  void theCopiesGetTheAutomaticDataBeforeTheDialogShowsThem() {
    struct Case {
      const char *name;
      bool createdFromTaken;
      bool directionFromTrack;
      bool geoTags;
    };
    const Case cases[] = {
        {"none asked for", false, false, false},
        {"created date from the taken date", true, false, false},
        {"direction from the track", false, true, false},
        {"geo machine tags", false, false, true},
    };
    for (const Case &c : cases) {
      test::THostBench bench;
      const QStringList files =
          test::CopyPhotos(bench.Home.Path(QStringLiteral("photos")), {QStringLiteral("a.jpg")}, QStringLiteral("GPS.jpg"));
      QVERIFY(!files.isEmpty());
      QVERIFY_CHILD_OK(test::RunExifTool({"-overwrite_original", "-GPSTrack=200", "-GPSTrackRef=T", files[0]}));
      bench.ListFiles(files);
      bench.Files->SelectRows({0}, true);
      TSettings &settings = *bench.Settings;
      settings.AutoSetCreateddateFromTakenDate = c.createdFromTaken;
      settings.GetImageDirectionFromTrackDirectionIfEmpty = c.directionFromTrack;
      settings.AutoAddFlickrKeywords = c.geoTags;
      TEditingCommands commands(bench.Context);

      bool synced = false;
      double direction = 0;
      QString keywords;
      WhenModal<TfrmEditLocation>([&](TfrmEditLocation &dialog) {
        TImageData &shown = *dialog.CurrentImage();
        synced = shown.FCreatedDateSync;
        direction = shown.HasImageDirection() ? shown.GetImageDirection() : -1;
        keywords = VariantText(shown.GetValue(TImageDataItemType::IptcKeywords));
        dialog.reject();
      });
      bench.Context.Action(QStringLiteral("acFilesEditLocation"))->trigger();
      QVERIFY2(synced == c.createdFromTaken, c.name);
      QVERIFY2(c.directionFromTrack ? std::abs(direction - 200) < 1e-6 : direction < 0, c.name);
      QVERIFY2(keywords.contains(QStringLiteral("geo:lat=")) == c.geoTags, qPrintable(keywords));
      QVERIFY2(keywords.contains(QStringLiteral("Communications")), qPrintable(keywords));
      QVERIFY2(!bench.Files->ItemAtRow(0)->GetImageData().HasChanges(), c.name);
      QVERIFY2(bench.Heard.empty(), c.name);
    }
  }
};

QUORVEL_TEST_MAIN(EditingCommandsTest)

}  // namespace quorvel
#include "EditingCommandsTest.moc"
