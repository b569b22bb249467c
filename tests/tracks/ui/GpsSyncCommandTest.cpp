// The synchronise command with a scripted window: which photos it takes, going back from the result
// prompt, the three undo groups of an applied run, and what becomes of tracks from other folders.
#include "common/interaction/Prompt.h"
#include "geo/GeoValues.h"
#include "imagedata/history/ChangesHistory.h"
#include "imagedata/record/ImageData.h"
#include "settings/Settings.h"
#include "tracks/GpsSyncItems.h"
#include "tracks/TrackTimeZones.h"
#include "tracks/collection/GpsTracks.h"
#include "tracks/ui/GpsSyncCommand.h"
#include "tracks/ui/SyncGps.h"
#include "tracks/ui/SyncOffsetGroup.h"

#include "../TrackTestSupport.h"
#include "SyncDialogScript.h"
#include "../../support/RecordTestSupport.h"
#include "../../support/SharedFixtures.h"
#include "support/TestMain.h"
#include "support/SettingsHome.h"

#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QtTest>

using namespace quorvel;

namespace {

using T = TImageDataItemType;
using test::kPhoto;

// Knows no zone anywhere: an empty id, and 1000 as the offset that stands for "none". The system
// offset is fixed at 0, so results do not depend on the machine's own time zone.
class TNoZones : public ITrackTimeZones {
 public:
  QString ZoneIdAt(double, double, double) override { return {}; }
  double ZoneUtcOffset(const QString &, double, bool) override { return 1000; }
  double SystemUtcOffset(double, bool) override { return 0; }
};

// Plays the main window for the command. It hands out the selection, the collections and the undo
// history, and notes the actions asked of it in Calls, in order, so that a test can compare the
// whole sequence.
class TFakeHost : public IGpsSyncHost {
 public:
  bool SelectedRecords(std::vector<TImageDataPtr> &records, int &focused) override {
    records = Selected;
    focused = 0;
    return true;
  }
  TGpsTracks &MainTracks() override { return Main; }
  TGpsSyncItems &Results() override { return SyncResults; }
  TChangesHistory *History() override { return &ChangesHistory; }
  ITrackTimeZones *Zones() override { return &NoZones; }
  const TOlsonTZData *ZoneData() override { return nullptr; }
  QString CurrentFolder() override { return Folder; }
  double TrackPointTimeAtMarker() override { return 0; }
  void ShowFocusedImageOnMap() override { Calls.append(QStringLiteral("map")); }
  // A favourite that names the town.
  void AssignFavourites(const TImageDataPtr &image) override {
    ++Favourites;
    image->SetValue(T::IptcCity, Variant(QStringLiteral("Town")));
  }
  void GetLocationInfo(const std::vector<TImageDataPtr> &images) override {
    Calls.append(QStringLiteral("places %1").arg(images.size()));
  }
  void AfterImagesChanged(const std::vector<TImageDataPtr> &) override { Calls.append(QStringLiteral("refresh")); }
  void GoToTrackPointSelection() override { Calls.append(QStringLiteral("go back")); }
  // Only notes the number of tracks and the file name and reports success; no file is written.
  bool SaveTracksToFile(const QList<TGpsTrack *> &tracks, const QString &fileName) override {
    Calls.append(QStringLiteral("save %1 %2").arg(tracks.size()).arg(fileName));
    return true;
  }
  // Gives the prepared names one after the other. An empty list acts like a cancelled input, which
  // also ends a loop that keeps asking.
  bool InputQuery(const QString &, const QString &, QString &value) override {
    if (Names.isEmpty()) return false;
    value = Names.takeFirst();
    return true;
  }

  std::vector<TImageDataPtr> Selected;
  TGpsTracks Main;
  TGpsSyncItems SyncResults;
  TChangesHistory ChangesHistory;
  TNoZones NoZones;
  QString Folder;
  QStringList Calls;
  QStringList Names;
  int Favourites = 0;
};

// Sets up folders, settings and host for one run. The track file lies in "elsewhere" while the
// host's current folder is "photos", so its tracks count as coming from another folder and bring
// up the question about saving them.
struct TSyncCommandFixture {
  TSyncCommandFixture() {
    QDir().mkpath(home.Path("photos"));
    QDir().mkpath(home.Path("elsewhere"));
    settings = home.MakeSettings();
    settings->GpsSyncTimeAdjustMode = 2;  // no zone: the offset alone
    // Without interpolation a photo takes the values of a track point as they are, so the tests
    // can expect exact positions.
    settings->GpsSyncInterpolate = false;
    // Makes the town set by the favourites reach the keywords, which the third undo group is
    // checked by.
    settings->AutoAddCity2Keywords = true;
    host.Folder = home.Path("photos");
    track = test::WrittenFile(home.Path("elsewhere/walk.gpx"), test::SyncWalkGpx());
  }
  // A photo taken at the camera time, or without a taken date.
  TImageDataPtr Photo(const QString &name, double taken) {
    const QString path = home.Path(QStringLiteral("photos/") + name);
    // QFile::copy does not overwrite, so the names used within one test have to differ.
    QFile::copy(kPhoto, path);
    TImageDataPtr record = TImageData::CreateEmpty(path);
    record->EnsureLoaded();
    // An empty value removes the taken date, whatever the copied photo brings along.
    record->SetValue(T::ExifTakenDate, taken > 0 ? Variant::FromDate(taken) : Variant());
    return record;
  }
  // The dialog with the track file and a camera clock two hours ahead of UTC.
  std::function<int(TfrmSyncGps &)> Dialog(int *shown = nullptr) {
    // The function keeps a pointer to the fixture and, if given, to the counter; both have to
    // outlive the command that runs it. It fills in the dialog, accepts it and returns the result
    // without opening a window. The counter goes up once per call, which shows how often the
    // command came back to the dialog.
    return [this, shown](TfrmSyncGps &dialog) {
      if (shown) ++*shown;
      test::SyncWithTrack(dialog, track);
      dialog.accept();
      return dialog.result();
    };
  }

  // Declared first and so destroyed last: the settings and the host go before the folder they work
  // in.
  test::TSettingsHome home{{.Documents = QStringLiteral("data"), .DataInDocuments = true}};
  std::unique_ptr<TSettings> settings;
  TFakeHost host;
  QString track;
};

using test::NumberIn;

}  // namespace

// Each test slot builds its own fixture, so photos, undo history and recorded calls never pass
// from one test to the next.
class GpsSyncCommandTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void photosWithoutTakenDate() {
    TSyncCommandFixture f;
    f.host.Selected = {f.Photo("a.jpg", 0)};
    TScriptedPrompter prompter;
    prompter.Answer(mrOk);
    TGpsSyncCommand command(nullptr, *f.settings, f.host);
    // Stays in place for the first two runs, so a dialog opened after either message, whether no
    // photo has a date or the user cancels, makes the test fail.
    command.ExecDialog = [](TfrmSyncGps &) -> int { throw std::logic_error("no dialog expected"); };
    command.Execute();
    QCOMPARE(prompter.Requests().size(), 1);
    QVERIFY(prompter.Requests()[0].Text.startsWith(QStringLiteral("None of your selected images")));

    f.host.Selected = {f.Photo("b.jpg", test::Utc(2010, 5, 1, 12, 11)), f.Photo("c.jpg", 0),
                       f.Photo("d.jpg", test::Utc(2010, 5, 1, 12, 12))};
    prompter.Answer(mrCancel);
    command.Execute();
    QCOMPARE(prompter.Requests().size(), 2);
    QVERIFY(prompter.Requests()[1].Text.contains(QStringLiteral("can only be done for 2/3 images")));

    // OK goes on with the two.
    prompter.Answer(mrOk);
    int shown = 0;
    // Rejecting the dialog ends the run at once; only the fact that it was reached matters here.
    command.ExecDialog = [&shown](TfrmSyncGps &) {
      ++shown;
      return int(QDialog::Rejected);
    };
    command.Execute();
    QCOMPARE(shown, 1);
  }

  // Follows one run from the dialog through the refused result, the second dialog and the accepted
  // result to the changed photos, and then undoes it step by step. With the camera two hours
  // ahead, 12:11 and 12:12 become 10:11 and 10:12 UTC, while 13:30 becomes 11:30 and finds no
  // point.
  void goingBackAndApplying() {
    TSyncCommandFixture f;
    // On the track's 10:11 and 10:12 points; one an hour away.
    f.host.Selected = {f.Photo("a.jpg", test::Utc(2010, 5, 1, 12, 11)), f.Photo("b.jpg", test::Utc(2010, 5, 1, 12, 12)),
                       f.Photo("c.jpg", test::Utc(2010, 5, 1, 13, 30))};
    TScriptedPrompter prompter;
    prompter.Answer(mrNo);  // the tracks from another folder are not saved
    TGpsSyncCommand command(nullptr, *f.settings, f.host);
    int shown = 0;
    command.ExecDialog = f.Dialog(&shown);
    QList<int> found;
    command.ResultPrompt = [&](const TGpsSyncItems &results, bool offer, bool &showTracks) {
      found.append(results.FoundCount());
      // QVERIFY contains a plain return, which does not fit a lambda that returns a value. The
      // inner lambda without a result takes that return, so a failure is recorded and the prompt
      // still answers.
      [&] { QVERIFY(offer); }();
      showTracks = true;
      // No returns to the dialog once.
      return found.size() == 1 ? mrNo : mrYes;
    };
    command.Execute();
    QCOMPARE(shown, 2);
    // The search runs again after going back and has to find the same two photos, not add to the
    // first result.
    QCOMPARE(found, (QList<int>{2, 2}));
    // Positions, GPS fields and the altitude of the points; the third photo is untouched.
    QVERIFY(std::abs(f.host.Selected[0]->GetLatitude(0) - 48.101) < 1e-9);
    QVERIFY(std::abs(f.host.Selected[1]->GetLongitude(0) - 11.52) < 1e-9);
    // Photo b matches the 10:12 point, from which both its longitude 11.52 and its altitude 502
    // come.
    QVERIFY(std::abs(NumberIn(*f.host.Selected[1], T::GpsAltitude, -999) - 502) < 1e-9);
    QVERIFY(!f.host.Selected[2]->HasPosition(0));
    // Positions; favourites; keywords and direction.
    QCOMPARE(f.host.ChangesHistory.GetGroupCount(), 3);
    QVERIFY(f.host.Selected[0]->GetValue(T::IptcKeywords).ToString().contains(QStringLiteral("Town")));
    // One call for each photo with a position found; the third photo gets no favourites.
    QCOMPARE(f.host.Favourites, 2);
    // The exact list also shows that each step happens once although the dialog was shown twice,
    // and that nothing was saved after the answer No.
    QCOMPARE(f.host.Calls, (QStringList{QStringLiteral("map"), QStringLiteral("places 2"), QStringLiteral("refresh")}));
    // The track of another folder is copied into the main collection and shown.
    QCOMPARE(prompter.Requests().size(), 1);
    QVERIFY(prompter.Requests()[0].Text.startsWith(QStringLiteral("Do you want to save the assigned track(s)")));
    QCOMPARE(f.host.Main.GetCount(), 1);
    QVERIFY(f.host.Main.GetTrack(0)->Shown);
    // Undo takes back the three groups, one by one.
    f.host.ChangesHistory.Undo();
    // The last group goes first: the town leaves the keywords, while the city set by the
    // favourites stays.
    QVERIFY(!f.host.Selected[0]->GetValue(T::IptcKeywords).ToString().contains(QStringLiteral("Town")));
    QCOMPARE(f.host.Selected[0]->GetValue(T::IptcCity).ToString(), QStringLiteral("Town"));
    // Now the city goes, and the position from the first group is still there.
    f.host.ChangesHistory.Undo();
    QVERIFY(f.host.Selected[0]->GetValue(T::IptcCity).ToString().isEmpty());
    QVERIFY(f.host.Selected[0]->HasPosition(0));
    f.host.ChangesHistory.Undo();
    QVERIFY(!f.host.Selected[0]->HasPosition(0));
  }

  void tracksOfAnotherFolderSavedBesideThePhotos() {
    TSyncCommandFixture f;
    f.host.Selected = {f.Photo("a.jpg", test::Utc(2010, 5, 1, 12, 11))};
    TScriptedPrompter prompter;
    prompter.Answer(mrYes);  // save them
    prompter.Answer(mrOk);   // the empty name: ask again
    // A name of blanks counts as empty and leads to the message and a second input. The next one
    // loses its outer blanks and gains the extension and the photos' folder, which gives
    // "synced.gpx" there.
    f.host.Names = {QStringLiteral("  "), QStringLiteral(" synced ")};
    TGpsSyncCommand command(nullptr, *f.settings, f.host);
    command.ExecDialog = f.Dialog();
    command.ResultPrompt = [](const TGpsSyncItems &, bool, bool &) { return int(mrYes); };
    command.Execute();
    QCOMPARE(prompter.Requests().size(), 2);
    QVERIFY(prompter.Requests()[1].Text.startsWith(QStringLiteral("Please specify a filename")));
    QVERIFY(f.host.Calls.contains(QStringLiteral("save 1 %1/synced.gpx").arg(f.host.Folder)));
    // The synchronisation's own copy is not added.
    QCOMPARE(f.host.Main.GetCount(), 0);
  }

  // Covers the two ways in which a run ends without touching a photo: a source with no points,
  // where the user declines to try again, and a dialog that sends the user to the map to choose a
  // track point.
  void nothingFoundAndGoingBackToTheMap() {
    TSyncCommandFixture f;
    f.host.Selected = {f.Photo("a.jpg", test::Utc(2010, 5, 1, 12, 11))};
    TScriptedPrompter prompter;
    TGpsSyncCommand command(nullptr, *f.settings, f.host);
    // A source without any point: the try-again question; No ends without change.
    command.ExecDialog = [&f](TfrmSyncGps &dialog) {
      dialog.rbtnSyncWithFile->setChecked(true);
      dialog.edSyncFile->setText(test::WrittenFile(f.home.Path("empty.gpx"), "<gpx></gpx>"));
      dialog.accept();
      return dialog.result();
    };
    prompter.Answer(mrNo);
    command.Execute();
    QCOMPARE(prompter.Requests().size(), 1);
    QVERIFY(prompter.Requests()[0].Text.startsWith(QStringLiteral("You didn't select a track file")));
    QCOMPARE(f.host.ChangesHistory.GetGroupCount(), 0);

    command.ExecDialog = [](TfrmSyncGps &) { return TfrmSyncGps::mrRetry; };
    command.Execute();
    // The list covers both runs, so it also shows that the first one asked nothing of the host
    // that is recorded in Calls.
    QCOMPARE(f.host.Calls, QStringList{QStringLiteral("go back")});
  }
};

QUORVEL_TEST_MAIN(GpsSyncCommandTest)
#include "GpsSyncCommandTest.moc"
