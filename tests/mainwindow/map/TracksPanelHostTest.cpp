// The tracks panel's host built without the window, over a stand-in list of copied photos.
#include "mainwindow/map/ui/TracksPanelHost.h"

#include "../../support/SharedFixtures.h"
#include "common/interaction/Prompt.h"
#include "imagedata/record/ImageData.h"
#include "support/HostBench.h"
#include "support/TestMain.h"

#include <QtTest>

#include <optional>

namespace quorvel {

class TracksPanelHostTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // The selected photos take their image direction from their track direction as one undo step, and
  // the change names them; an image direction of its own is replaced only when the user says so;
  // photos not selected are left alone.
  void theSelectedPhotosTakeTheirTrackDirection() {
    struct Case {
      const char *name;
      std::optional<double> ownDirection;  // the first photo's image direction before
      std::optional<int> answer;           // none: not asked
      double direction;                    // the first photo's image direction after
    };
    const Case cases[] = {
        {"no direction of its own", std::nullopt, std::nullopt, 90},
        {"its own kept", 10.0, mrNo, 10},
        {"its own replaced", 10.0, mrYes, 90},
        {"the same already", 90.0, std::nullopt, 90},
    };
    for (const Case &c : cases) {
      test::THostBench bench;
      const QStringList files = bench.ListPhotos(
          {QStringLiteral("a.jpg"), QStringLiteral("b.jpg"), QStringLiteral("c.jpg")});
      QVERIFY(!files.isEmpty());
      std::vector<TImageDataPtr> records;
      for (int row = 0; row < 3; ++row) {
        records.push_back(bench.Files->ItemAtRow(row)->GetImageDataPtr());
        records.back()->EnsureLoaded();
        records.back()->SetValue(TImageDataItemType::GpsTrackDirection, Variant(90.0));
      }
      if (c.ownDirection) records[0]->SetValue(TImageDataItemType::GpsImageDirection, Variant(*c.ownDirection));
      bench.Files->SelectRows({0, 1}, true);
      TTracksPanelHost host(bench.Context);
      TScriptedPrompter prompter;
      if (c.answer) prompter.Answer(*c.answer);

      bench.Context.Action(QStringLiteral("acFilesSetImageDirectionFromTrackDirection"))->trigger();
      QVERIFY2(prompter.Requests().size() == (c.answer ? 1 : 0), c.name);
      QVERIFY2(qFuzzyCompare(records[0]->GetImageDirection(), c.direction), c.name);
      QVERIFY2(qFuzzyCompare(records[1]->GetImageDirection(), 90.0), c.name);
      QVERIFY2(!records[2]->HasImageDirection(), c.name);
      QVERIFY2(bench.Heard.size() == 1u, c.name);
      QVERIFY2(bench.Heard[0].Records == std::vector<TImageDataPtr>(records.begin(), records.begin() + 2), c.name);
      QVERIFY2(bench.History.GetGroupCount() == 1, c.name);
    }
  }
};

QUORVEL_TEST_MAIN(TracksPanelHostTest)

}  // namespace quorvel
#include "TracksPanelHostTest.moc"
