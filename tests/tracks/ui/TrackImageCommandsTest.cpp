// The photos turned into track data: their positions exported as a GPX track in taken-date order,
// and their track directions copied into their image directions with the replace questions.
#include "common/interaction/Prompt.h"
#include "imagedata/history/ChangesHistory.h"
#include "imagedata/record/ImageData.h"
#include "settings/Settings.h"
#include "tracks/GPSTrack.h"
#include "tracks/collection/GpsTracks.h"
#include "tracks/ui/TrackImageCommands.h"

#include "../TrackTestSupport.h"
#include "../../support/RecordTestSupport.h"
#include "../../support/SharedFixtures.h"
#include "support/TestMain.h"
#include "support/SettingsHome.h"

#include <QtTest>

using namespace quorvel;

namespace {

using T = TImageDataItemType;
using test::kPhoto;

// Runs the two photo commands on records made from copies of one sample picture. A test writes
// dates, positions or directions into the records, calls the command with a lambda in place of the
// save dialog or with a scripted prompter, and then checks the result in the track collection, the
// settings or the records. Answers have to be queued on the prompter before the call that asks.
// The photo names within one fixture must differ, as QFile::copy does not replace an existing
// file.
struct TTrackImagesFixture {
  TTrackImagesFixture() {
    settings = home.MakeSettings();
  }
  TImageDataPtr Photo(const QString &name) {
    const QString path = home.Path(name);
    QFile::copy(kPhoto, path);
    TImageDataPtr record = TImageData::CreateEmpty(path);
    record->EnsureLoaded();
    return record;
  }
  // Declared before the settings, so it is ready when the constructor makes them and outlives them
  // at the end.
  test::TSettingsHome home{{.Documents = QStringLiteral("data"), .DataInDocuments = true}};
  std::unique_ptr<TSettings> settings;
};

using test::NumberIn;

}  // namespace

class TrackImageCommandsTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void exportOrdersByTakenDate() {
    TTrackImagesFixture f;
    // Handed over out of order: taken at 12:00, 11:00 and 10:00, so the export has to sort them
    // itself.
    std::vector<TImageDataPtr> photos{f.Photo("late.jpg"), f.Photo("nowhere.jpg"), f.Photo("early.jpg")};
    photos[0]->SetValue(T::ExifTakenDate, Variant::FromDate(test::Utc(2010, 5, 1, 12)));
    photos[0]->SetPosition(false, 0, 48.2, 11.2, 1000, 1000, 1000, false);
    photos[1]->SetValue(T::ExifTakenDate, Variant::FromDate(test::Utc(2010, 5, 1, 11)));
    // Removes whatever position the sample picture brings. Its date lies between the other two, so
    // a missing position is the reason it stays out of the track.
    photos[1]->ClearPosition();
    photos[2]->SetValue(T::ExifTakenDate, Variant::FromDate(test::Utc(2010, 5, 1, 10)));
    photos[2]->SetPosition(false, 0, 48.1, 11.1, 1000, 1000, 1000, false);
    // With this off the dialog is offered the stored export folder instead of the root folder
    // passed to the call, which the check on offeredFolder shows.
    f.settings->ExportGoogleEarthUseCurrentDir = false;
    f.settings->ExportGpxDirectory = f.home.Path("start");
    TGpsTracks tracks;
    QString offeredFolder;
    const QString target = f.home.Path("out.gpx");
    const QString written = ExportImagesAsGpxTrack(nullptr, *f.settings, photos, tracks, f.home.Root(),
                                                   [&](const QString &folder, const QString &) {
                                                     offeredFolder = folder;
                                                     return target;
                                                   });
    QCOMPARE(written, target);
    QCOMPARE(offeredFolder, f.home.Path("start"));
    // The next export starts where this one went.
    QCOMPARE(f.settings->ExportGpxDirectory, f.home.Root());
    QCOMPARE(tracks.GetCount(), 1);
    const TGpsTrack *track = tracks.GetTrack(0);
    QVERIFY(track->Shown);
    QCOMPARE(track->FileName, target);
    QCOMPARE(track->GetCount(), 2);
    // The 10:00 photo at 48.1 has to come before the 12:00 photo at 48.2, the reverse of the order
    // passed in.
    QVERIFY(track->GetPoint(0)->Latitude < track->GetPoint(1)->Latitude);

    // Without positions: a message, no file.
    TScriptedPrompter prompter;
    prompter.Answer(mrOk);
    QVERIFY(ExportImagesAsGpxTrack(nullptr, *f.settings, {photos[1]}, tracks, f.home.Root(),
                                   [](const QString &, const QString &) { return QString(); })
                .isEmpty());
    QVERIFY(prompter.Requests()[0].Text.startsWith(QStringLiteral("Your selection doesn't contain")));

    // An existing file asks; No shows the dialog again with its name.
    prompter.Answer(mrNo);
    QStringList names;
    ExportImagesAsGpxTrack(nullptr, *f.settings, photos, tracks, f.home.Root(), [&](const QString &, const QString &name) {
      names.append(name);
      // The first answer names the file written above and so brings up the question; the empty
      // second one cancels the dialog, which ends the exchange after a single prompter answer.
      return names.size() == 1 ? target : QString();
    });
    QCOMPARE(names, (QStringList{QStringLiteral("out.gpx"), QStringLiteral("out.gpx")}));
  }

  void directionFromTrackDirection() {
    const struct {
      int answer;
      QList<double> expected;  // image directions after the run; -999: none
    } cases[] = {
        // The first photo already has its track direction; the second asks; the third has none.
        {mrYes, {45, 90, 120}},
        {mrNo, {45, 10, 120}},
        {mrNoToAll, {45, 10, 120}},
        {mrCancel, {45, 10, -999}},
    };
    for (const auto &c : cases) {
      TTrackImagesFixture f;
      std::vector<TImageDataPtr> photos{f.Photo("a.jpg"), f.Photo("b.jpg"), f.Photo("c.jpg")};
      photos[0]->SetValue(T::GpsTrackDirection, Variant(45.0));
      // Only 0.005 away from the track direction, which counts as equal: this photo must not raise
      // a question.
      photos[0]->SetValue(T::GpsImageDirection, Variant(45.005));
      photos[1]->SetValue(T::GpsTrackDirection, Variant(90.0));
      photos[1]->SetValue(T::GpsImageDirection, Variant(10.0));
      photos[2]->SetValue(T::GpsTrackDirection, Variant(120.0));
      // An empty value removes the image direction, so there is nothing to replace and 120 is
      // taken over without asking.
      photos[2]->SetValue(T::GpsImageDirection, Variant());
      TChangesHistory history;
      TScriptedPrompter prompter;
      prompter.Answer(c.answer);
      // The third photo comes first here so that Cancel has something to take back.
      SetImageDirectionFromTrackDirection(nullptr, {photos[2], photos[0], photos[1]}, history, QStringLiteral("en"));
      // Just b.jpg asks, with 10 against 90. As it is the last in the list, No and No to all end
      // with the same directions.
      QCOMPARE(prompter.Requests().size(), 1);
      QVERIFY(prompter.Requests()[0].Text.startsWith(QStringLiteral("The file b.jpg contains the image direction")));
      for (int i = 0; i < 3; ++i) {
        TImageData &photo = *photos[static_cast<size_t>(i)];
        const double value = NumberIn(photo, T::GpsImageDirection, -999);
        // The tolerance of 0.01 accepts 45.005 for the expected 45. A -999 in the table means no
        // direction at all, so that case asks the record itself instead of comparing the fallback
        // number.
        QVERIFY2(c.expected[i] == -999 ? !photo.HasImageDirection() : std::abs(value - c.expected[i]) < 0.01,
                 qPrintable(QStringLiteral("answer %1 photo %2: %3").arg(c.answer).arg(i).arg(value)));
      }
    }
  }
};

QUORVEL_TEST_MAIN(TrackImageCommandsTest)
#include "TrackImageCommandsTest.moc"
