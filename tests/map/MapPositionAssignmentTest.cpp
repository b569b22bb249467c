#include <gtest/gtest.h>

#include <functional>

#include "../support/RecordTestSupport.h"
#include "geo/GeoValues.h"
#include "imagedata/record/ImageDataFields.h"
#include "locations/LocationFavorites.h"
#include "map/images/MapPositionAssignment.h"

namespace quorvel {
namespace {

// Called without an argument, it gives a record with no height at all, because the unset value
// does not pass IsValidAltitude. Tests rely on this to tell an image that may be filled silently
// from one whose height must be asked about.
TImageDataPtr RecordWithAltitude(double altitude = kUnsetAltitude) {
  TImageDataPtr record = test::EmptyRecord(QStringLiteral("/p/a.jpg"));
  if (IsValidAltitude(altitude)) record->SetValue(TImageDataItemType::GpsAltitude, Variant(altitude));
  return record;
}

// A record without a height yields kUnsetAltitude, so a comparison with an expected height fails
// plainly instead of reading an empty field.
double Altitude(const TImageDataPtr &record) {
  return record->HasAltitude() ? record->GetValue(TImageDataItemType::GpsAltitude).ToDouble() : kUnsetAltitude;
}

// Answers each service call from a field the test sets and counts the calls. The counts matter as
// much as the values, since many tests prove that a look-up did not happen.
class TFakeServices : public IMapLocationServices {
 public:
  // An empty optional plays a service that failed. The default of 500 differs from the heights the
  // tests give their images, so a 500 in a record came from here.
  std::optional<double> Height = 500;
  int HeightCalls = 0;
  std::optional<TWebTimeZone> Zone;
  int ZoneCalls = 0;
  QList<double> ZoneDates;
  bool NearFavorite = false;
  // The place texts the favourites give each image in turn: country code, country, state, city and
  // sublocation ("" for none).
  QList<QStringList> FavoritePlaces;
  // Counts the calls and is also the index into FavoritePlaces, so the first image assigned takes
  // the first list and the second image the second.
  int AutoAssigned = 0;
  QList<int> Applied;
  int PlaceLookUps = 0;
  int PlacesDone = -1;  // -1: all

  std::optional<double> AltitudeFromWeb(int, double, double) override {
    ++HeightCalls;
    return Height;
  }
  std::optional<TWebTimeZone> TimeZoneFromWeb(bool, double date, double, double) override {
    ++ZoneCalls;
    ZoneDates.append(date);
    return Zone;
  }
  // The slash at the end is deliberate: the test of a failed height service expects the address in
  // the error text without it.
  QString ServiceBaseUrl() override { return QStringLiteral("http://127.0.0.1:9/"); }
  bool IsInAnyFavoriteRadius(double, double) override { return NearFavorite; }
  void AutoAssignFavorites(TImageData &, bool, TLocationFavorite *collector) override {
    // Past the end of the list value() gives an empty QStringList, so a test that sets no places
    // has favourites that supply none. The counter moves on even when no collector is passed.
    const QStringList texts = FavoritePlaces.value(AutoAssigned++);
    if (!collector) return;
    QString *const fields[] = {&collector->CountryCode, &collector->Country, &collector->State, &collector->City,
                               &collector->Sublocation};
    // An empty text leaves the collector's field as it was, so what an earlier image supplied
    // survives a later one. A list may hold at most five texts, the size of the field array.
    for (int i = 0; i < texts.size(); ++i)
      if (!texts[i].isEmpty()) *fields[i] = texts[i];
  }
  void ApplyFavorite(int id, TImageData &, bool) override { Applied.append(id); }
  int GetLocationInfoForImages(const std::vector<TImageDataPtr> &records, bool, bool) override {
    ++PlaceLookUps;
    return PlacesDone < 0 ? static_cast<int>(records.size()) : PlacesDone;
  }
};

// Plays the application around the assignment: it hands out the selection, settings and prompt
// answers, and records undo groups, errors and refreshes. Services is not owned and may be null,
// which stands for no place services.
class TFakeAssignHost : public IMapAssignHost {
 public:
  // Without a value this is a cancelled load; an empty vector is a load that succeeded with
  // nothing selected.
  std::optional<std::vector<TImageDataPtr>> Selected;
  TImageDataPtr Focused;
  TFakeServices *Services = nullptr;
  TMapAssignSettings Settings;
  // OpenGroups goes up and down with each begin and end and must be back at 0 after a run; Groups
  // only grows and gives the number of undo steps.
  int OpenGroups = 0;
  int Groups = 0;
  QStringList Errors;
  QList<THeightAnswer> Answers;  // the prompt's answers in turn
  bool TickEmptyOnly = false;
  int Prompts = 0;
  QList<bool> PromptMoreFollow;
  int DirectionRuns = 0;
  int Refreshes = 0;
  int FocusShown = 0;
  int WaitCursor = 0;

  std::optional<std::vector<TImageDataPtr>> SelectedImagesLoaded() override { return Selected; }
  TImageDataPtr FocusedImage() override { return Focused; }
  void BeginChange() override {
    ++OpenGroups;
    ++Groups;
  }
  void RecordChange(TImageData &) override { EXPECT_GT(OpenGroups, 0) << "a change outside an undo group"; }
  void EndChange() override { --OpenGroups; }
  void RepaintFileList() override {}
  // Kept as a balance: switching on adds one and switching off takes one away, so 0 after a run
  // means that every switch was undone.
  void SetWaitCursor(bool on) override { WaitCursor += on ? 1 : -1; }
  IMapLocationServices *LocationServices() override { return Services; }
  TMapAssignSettings AssignSettings() override { return Settings; }
  // Hands back the scripted answers in order and falls back to Yes when they run out, so a test
  // that expects no prompt has to check Prompts itself.
  THeightAnswer AskOverwriteHeight(TImageData &, double, double, bool moreFollow, bool &emptyOnly) override {
    ++Prompts;
    PromptMoreFollow.append(moreFollow);
    emptyOnly = TickEmptyOnly;
    return Answers.isEmpty() ? THeightAnswer::Yes : Answers.takeFirst();
  }
  void ShowError(const QString &text) override { Errors.append(text); }
  void SetDefaultDirectionOfSelected() override { ++DirectionRuns; }
  void ImagesChanged() override { ++Refreshes; }
  void ShowFocusedImageOnMap() override { ++FocusShown; }
};

TMapAssignment At(double latitude, double longitude) {
  TMapAssignment a;
  a.Latitude = latitude;
  a.Longitude = longitude;
  return a;
}

class MapPositionAssignmentTest : public ::testing::Test {
 protected:
  // Turns on the height look-up for every test of the fixture; those that must rule it out switch
  // it off again.
  MapPositionAssignmentTest() : assignment(host) {
    host.Services = &services;
    host.Settings.AutoAddAltitude = true;
  }

  // The assignment is declared last because it is built from the host: members are constructed in
  // this order and destroyed in reverse, so both fakes outlive it.
  TFakeServices services;
  TFakeAssignHost host;
  TMapPositionAssignment assignment;
};

// The plain case: neither image has a height, so both take the 500 of the service with no prompt,
// and the two images together cause one refresh.
TEST_F(MapPositionAssignmentTest, SetsPositionsInOneGroupAndEndsBalanced) {
  host.Selected = std::vector<TImageDataPtr>{RecordWithAltitude(), RecordWithAltitude()};
  assignment.Assign(At(48.1234567, 11.7654321));
  for (const TImageDataPtr &image : *host.Selected) {
    EXPECT_NEAR(image->GetLatitude(0), 48.1234567, 1e-9);
    EXPECT_NEAR(image->GetLongitude(0), 11.7654321, 1e-9);
    EXPECT_DOUBLE_EQ(Altitude(image), 500);
  }
  EXPECT_EQ(host.OpenGroups, 0);
  EXPECT_EQ(host.Refreshes, 1);
  EXPECT_EQ(host.FocusShown, 1);
  EXPECT_EQ(host.WaitCursor, 0);
}

// Three images share one target position, so a single failed request has to settle the height for
// all of them. The failure costs only the height; the positions are still set.
TEST_F(MapPositionAssignmentTest, AFailedHeightServiceIsReportedOnceAndAskedOnce) {
  services.Height.reset();
  host.Selected = std::vector<TImageDataPtr>{RecordWithAltitude(), RecordWithAltitude(), RecordWithAltitude()};
  assignment.Assign(At(48, 11));
  EXPECT_EQ(services.HeightCalls, 1);
  ASSERT_EQ(host.Errors.size(), 1);
  EXPECT_TRUE(host.Errors[0].startsWith(QStringLiteral("http://127.0.0.1:9\r\n\r\n")));
  for (const TImageDataPtr &image : *host.Selected) EXPECT_NEAR(image->GetLatitude(0), 48, 1e-9);
}

// Every case starts with the heights 100, none and 200 while the service offers 500. The middle
// image never prompts because it has nothing to lose. Plain Yes therefore asks twice, for the
// first and the third image, while NoToAll asks once, keeps 100 and 200 and still fills the middle
// one with 500.
TEST_F(MapPositionAssignmentTest, HeightPromptAnswers) {
  struct Case {
    const char *name;
    QList<THeightAnswer> answers;
    bool emptyOnly;
    double expected[3];  // heights after the run; the middle image has none at first
    int prompts;
  };
  const Case cases[] = {
      {"yes replaces", {THeightAnswer::Yes, THeightAnswer::Yes}, false, {500, 500, 500}, 2},
      {"no to all keeps the others", {THeightAnswer::NoToAll}, false, {100, 500, 200}, 1},
      {"yes to all asks once", {THeightAnswer::YesToAll}, false, {500, 500, 500}, 1},
      {"empty fields only", {THeightAnswer::Yes}, true, {100, 500, 200}, 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // Host, services and assignment are new for each case, so neither counts nor answers carry
    // over from the case before.
    TFakeAssignHost local;
    TFakeServices localServices;
    local.Services = &localServices;
    local.Settings.AutoAddAltitude = true;
    local.Answers = c.answers;
    local.TickEmptyOnly = c.emptyOnly;
    local.Selected = std::vector<TImageDataPtr>{RecordWithAltitude(100), RecordWithAltitude(), RecordWithAltitude(200)};
    TMapPositionAssignment run(local);
    run.Assign(At(48, 11));
    for (int i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(Altitude((*local.Selected)[i]), c.expected[i]) << i;
    EXPECT_EQ(local.Prompts, c.prompts);
    // value(0) is false for an empty list, so this also fails when no prompt came.
    EXPECT_TRUE(local.PromptMoreFollow.value(0)) << "images follow the first";
  }
}

// The first image has no height and is finished without a prompt. The second holds 100 against the
// offered 500, so it asks and is cancelled, and the third is never reached. The place look-up is
// switched on to show that a cancel also skips the steps after the positions.
TEST_F(MapPositionAssignmentTest, CancelledPromptKeepsWhatWasDoneAndSkipsTheRest) {
  host.Answers = {THeightAnswer::Cancel};
  host.Settings.AutoAddLocationInfo = true;
  host.Selected = std::vector<TImageDataPtr>{RecordWithAltitude(), RecordWithAltitude(100), RecordWithAltitude()};
  assignment.Assign(At(48, 11));
  EXPECT_NEAR((*host.Selected)[0]->GetLatitude(0), 48, 1e-9);
  EXPECT_DOUBLE_EQ(Altitude((*host.Selected)[1]), 100);
  EXPECT_FALSE((*host.Selected)[2]->HasPosition(0)) << "the run ended at the prompt";
  EXPECT_EQ(services.PlaceLookUps, 0);
  EXPECT_EQ(host.Refreshes, 1) << "the image moved before the cancel is announced";
  EXPECT_EQ(host.FocusShown, 1);
  EXPECT_EQ(host.OpenGroups, 0);
}

// The difference here is 0.0004, below the limit of 0.001, so no question is asked. The height is
// still written: the tolerance of 1e-9 would reject the old 100.0004.
TEST_F(MapPositionAssignmentTest, HeightsThatDifferByLessThanAThousandthAskNothing) {
  services.Height = 100.0;
  host.Selected = std::vector<TImageDataPtr>{RecordWithAltitude(100.0004)};
  assignment.Assign(At(48, 11));
  EXPECT_EQ(host.Prompts, 0);
  EXPECT_NEAR(Altitude((*host.Selected)[0]), 100.0, 1e-9);
}

// Height and time zone look-ups are switched on, yet a favourite nearby suppresses both. The place
// look-up still runs, once for both images, because FavoritePlaces is empty and the collector
// stays blank.
TEST_F(MapPositionAssignmentTest, NearAFavouriteNoLookUpsAndItsOwnGroup) {
  services.NearFavorite = true;
  host.Settings.AutoAddTimezone = true;
  host.Settings.AutoAddLocationInfo = true;
  host.Selected = std::vector<TImageDataPtr>{RecordWithAltitude(), RecordWithAltitude()};
  assignment.Assign(At(48, 11));
  EXPECT_EQ(services.HeightCalls, 0);
  EXPECT_EQ(services.ZoneCalls, 0);
  EXPECT_EQ(services.AutoAssigned, 2);
  EXPECT_EQ(services.PlaceLookUps, 1) << "the favourites gave no place texts";
  EXPECT_EQ(host.Groups, 3) << "positions, favourites, keywords";
}

// The place names are looked up unless the favourites gave all five texts over the run, whichever
// image took which.
TEST_F(MapPositionAssignmentTest, FavouritesThatGaveAllFivePlaceTextsLeaveOutTheLookUp) {
  const QStringList all{"DE", "Deutschland", "Bayern", "München", "Schwabing"};
  // In the second case the first image fills country code, country and state, and the second adds
  // city and sublocation; its empty texts do not erase the first three, so five are present and no
  // look-up follows. In the third case the sublocation is still missing after both images, so one
  // look-up is made.
  const struct Case {
    const char *name;
    QList<QStringList> places;
    int lookUps;
  } cases[] = {
      {"all five to each", {all, all}, 0},
      {"three to the first, two to the second", {{"DE", "Deutschland", "Bayern"}, {"", "", "", "München", "Schwabing"}}, 0},
      {"four between them", {{"DE", "Deutschland"}, {"", "", "Bayern", "München"}}, 1},
      {"none", {{}, {}}, 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    TFakeServices favourites;
    favourites.NearFavorite = true;
    favourites.FavoritePlaces = c.places;
    TFakeAssignHost run;
    run.Services = &favourites;
    run.Settings.AutoAddLocationInfo = true;
    run.Selected = std::vector<TImageDataPtr>{RecordWithAltitude(), RecordWithAltitude()};
    TMapPositionAssignment assignment(run);
    assignment.Assign(At(48, 11));
    // Both images must get their favourites, even when the first alone supplied all five texts.
    EXPECT_EQ(favourites.AutoAssigned, 2);
    EXPECT_EQ(favourites.PlaceLookUps, c.lookUps);
  }
}

// The height look-up is on by the fixture, so zero calls show that a height given with the
// assignment takes its place. The favourite with the id 7 is applied by that id and likewise makes
// the place look-up needless, although the setting asks for it.
TEST_F(MapPositionAssignmentTest, GivenAltitudeAndFavourite) {
  TMapAssignment a = At(48, 11);
  a.Altitude = 321;
  a.FavoriteId = 7;
  host.Settings.AutoAddLocationInfo = true;
  host.Selected = std::vector<TImageDataPtr>{RecordWithAltitude()};
  assignment.Assign(a);
  EXPECT_DOUBLE_EQ(Altitude((*host.Selected)[0]), 321);
  EXPECT_EQ(services.HeightCalls, 0);
  EXPECT_EQ(services.Applied, QList<int>{7});
  EXPECT_EQ(services.PlaceLookUps, 0) << "a favourite brings its own places";
}

// Dates count in days and zone offsets are fractions of a day, so 2.0 / 24 is two hours. The given
// date and zone differ from the web's one hour, which lets the checks tell the source of each
// value.
TEST_F(MapPositionAssignmentTest, TakenDateOnlyForImagesWithoutOne) {
  TMapAssignment a = At(48, 11);
  a.TakenDate = 45000.5;
  a.TimeZoneOffset = 2.0 / 24;
  a.TimeZoneId = QStringLiteral("Europe/Rome");
  host.Settings.AutoAddAltitude = false;
  host.Settings.AutoAddTimezone = true;
  services.Zone = TWebTimeZone{1.0 / 24, QStringLiteral("Europe/London")};
  const TImageDataPtr dated = RecordWithAltitude();
  dated->SetValue(TImageDataItemType::ExifTakenDate, Variant::FromDate(44000.25));
  // The shift is not yet part of the stored date: 44000.25 plus 0.5 makes the 44000.75 that the
  // zone service must be asked for, while the stored date stays 44000.25.
  dated->SetTakenDateShift(0.5);
  host.Selected = std::vector<TImageDataPtr>{RecordWithAltitude(), dated};
  assignment.Assign(a);
  const TImageDataPtr undated = (*host.Selected)[0];
  EXPECT_DOUBLE_EQ(undated->GetValue(TImageDataItemType::ExifTakenDate).ToDouble(), 45000.5);
  EXPECT_NEAR(undated->TakenDateZone(), 2.0 / 24, 1e-12);
  EXPECT_EQ(undated->TimeZoneId(), QStringLiteral("Europe/Rome")) << "the zone id comes with the date";
  EXPECT_DOUBLE_EQ(dated->GetValue(TImageDataItemType::ExifTakenDate).ToDouble(), 44000.25);
  EXPECT_NEAR(dated->TakenDateZone(), 1.0 / 24, 1e-12) << "the web gave the dated image its zone";
  // The web's answer named Europe/London too, but just its offset reaches the image.
  EXPECT_TRUE(dated->TimeZoneId().isEmpty());
  // A single entry also proves that the undated image, which got its zone with the date, caused no
  // request.
  EXPECT_EQ(services.ZoneDates, QList<double>{44000.75}) << "asked for the date after its pending shift";
}

// Follows one reference through its life: made from the focused image, copied to another image at
// the same position, kept through a tiny marker movement and dropped by a real one. The steps
// build on each other, so their order matters.
TEST_F(MapPositionAssignmentTest, ReferenceImage) {
  // The first run with the reference asked for makes the focused image the reference.
  const TImageDataPtr focused = RecordWithAltitude(250);
  focused->SetValue(TImageDataItemType::IptcCity, Variant(QStringLiteral("L'Aquila")));
  host.Focused = focused;
  TMapAssignment a = At(42.35, 13.4);
  a.UseReferenceImage = true;
  host.Settings.AutoAddAltitude = false;
  host.Selected = std::vector<TImageDataPtr>{focused};
  assignment.Assign(a);
  EXPECT_EQ(assignment.ReferenceImage(), focused);

  // The next run copies its height and places, also empty ones, without asking the web.
  host.Settings.AutoAddAltitude = true;
  const TImageDataPtr other = RecordWithAltitude(99);
  // The reference has no country, so this value must be cleared; copying only the filled fields
  // would leave it standing.
  other->SetValue(TImageDataItemType::IptcCountry, Variant(QStringLiteral("Nowhere")));
  host.Selected = std::vector<TImageDataPtr>{other};
  assignment.Assign(a);
  EXPECT_DOUBLE_EQ(Altitude(other), 250);
  EXPECT_EQ(other->GetValue(TImageDataItemType::IptcCity).ToString(), QStringLiteral("L'Aquila"));
  EXPECT_TRUE(other->IsValueEmpty(TImageDataItemType::IptcCountry));
  EXPECT_EQ(services.HeightCalls, 0);

  // The marker read back where the reference stands keeps it; moved elsewhere, the reference goes and
  // the next image keeps its own height and places.
  assignment.PositionMarkerMoved(TGeoCoordinate(42.35 + 5e-9, 13.4));
  // The marker came back 5e-9 degrees off, a rounding difference that must not count as a move.
  EXPECT_EQ(assignment.ReferenceImage(), focused);
  assignment.PositionMarkerMoved(TGeoCoordinate(41.9028, 12.4964));
  EXPECT_FALSE(assignment.ReferenceImage());
  // With the height look-up off and no focused image to become a new reference, the 21 could
  // change only through data copied from the old one.
  host.Settings.AutoAddAltitude = false;
  host.Focused = nullptr;
  const TImageDataPtr roma = RecordWithAltitude(21);
  roma->SetValue(TImageDataItemType::IptcCity, Variant(QStringLiteral("Roma")));
  host.Selected = std::vector<TImageDataPtr>{roma};
  TMapAssignment rome = At(41.9028, 12.4964);
  rome.UseReferenceImage = true;
  assignment.Assign(rome);
  EXPECT_DOUBLE_EQ(Altitude(roma), 21);
  EXPECT_EQ(roma->GetValue(TImageDataItemType::IptcCity).ToString(), QStringLiteral("Roma"));
}

// The reference was made at the marker and then left it while the marker stayed: the next image
// keeps its own height and places, and becomes the reference itself.
TEST_F(MapPositionAssignmentTest, AReferenceThatLeftThePositionIsNotCopied) {
  // Each entry takes the reference away from its position, once by clearing it and once by setting
  // other coordinates.
  const struct {
    const char *Name;
    std::function<void(TImageData &)> Leave;
  } cases[] = {
      {"position undone", [](TImageData &record) { record.ClearPosition(); }},
      {"moved elsewhere",
       [](TImageData &record) {
         record.SetPosition(true, record.GetFileDirectionReference(), 45.46, 9.19, kUnsetDirection, 0, 0, true);
       }},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    // These locals hide the fixture's members. The new host has no services, so a changed height
    // or city could come only from the reference.
    TFakeAssignHost host;
    TMapPositionAssignment assignment(host);
    TMapAssignment a = At(48.1371, 11.5754);
    a.UseReferenceImage = true;
    const TImageDataPtr first = RecordWithAltitude();
    host.Focused = first;
    host.Selected = std::vector<TImageDataPtr>{first};
    assignment.Assign(a);
    ASSERT_EQ(assignment.ReferenceImage(), first);
    // No marker movement is reported here, so the assignment has to compare the reference's own
    // position with the target when the next run starts.
    c.Leave(*first);

    const TImageDataPtr roma = RecordWithAltitude(21);
    roma->SetValue(TImageDataItemType::IptcCity, Variant(QStringLiteral("Roma")));
    host.Focused = roma;
    host.Selected = std::vector<TImageDataPtr>{roma};
    assignment.Assign(a);
    EXPECT_NEAR(roma->GetLatitude(0), 48.1371, 1e-9);
    EXPECT_DOUBLE_EQ(Altitude(roma), 21);
    EXPECT_EQ(roma->GetValue(TImageDataItemType::IptcCity).ToString(), QStringLiteral("Roma"));
    EXPECT_EQ(assignment.ReferenceImage(), roma);
  }
}

// All three look-ups are switched on but there is no service to ask, so the position is set and
// the height stays empty without a failure. Asking for the direction adds one direction run, and
// ImagesChanged is then not called by the assignment.
TEST_F(MapPositionAssignmentTest, WithoutServicesEveryLookUpIsOffAndDirectionRunsLast) {
  host.Services = nullptr;
  host.Settings.AutoAddTimezone = true;
  host.Settings.AutoAddLocationInfo = true;
  TMapAssignment a = At(48, 11);
  a.WithDirection = true;
  host.Selected = std::vector<TImageDataPtr>{RecordWithAltitude()};
  assignment.Assign(a);
  EXPECT_NEAR((*host.Selected)[0]->GetLatitude(0), 48, 1e-9);
  EXPECT_FALSE((*host.Selected)[0]->HasAltitude());
  EXPECT_EQ(host.DirectionRuns, 1);
  EXPECT_EQ(host.Refreshes, 0);

  host.Selected.reset();  // a cancelled load
  assignment.Assign(a);
  // The count spans both calls, so just one of them showed the focused image.
  EXPECT_EQ(host.FocusShown, 1);
}

// Two images changed by one call must share one undo group and one refresh. The apostrophe in the
// text has to arrive unchanged.
TEST_F(MapPositionAssignmentTest, FieldOfSelectedImagesIsOneUndoStep) {
  host.Selected = std::vector<TImageDataPtr>{RecordWithAltitude(), RecordWithAltitude()};
  assignment.SetFieldOfSelected(TImageDataItemType::IptcCity, QStringLiteral("L'Aquila"));
  for (const TImageDataPtr &image : *host.Selected)
    EXPECT_EQ(image->GetValue(TImageDataItemType::IptcCity).ToString(), QStringLiteral("L'Aquila"));
  EXPECT_EQ(host.Groups, 1);
  EXPECT_EQ(host.OpenGroups, 0);
  EXPECT_EQ(host.Refreshes, 1);
  EXPECT_EQ(host.WaitCursor, 0);

  host.Selected.reset();  // a cancelled load changes nothing
  assignment.SetFieldOfSelected(TImageDataItemType::IptcCity, QStringLiteral("x"));
  EXPECT_EQ(host.Groups, 1);
}

// The favourite's data go into the selected images without moving them, as one undo step; no
// selection, a cancelled load or no place services change nothing.
TEST_F(MapPositionAssignmentTest, FavouriteDataForTheSelectionIsOneUndoStep) {
  host.Selected = std::vector<TImageDataPtr>{RecordWithAltitude(), RecordWithAltitude()};
  assignment.ApplyFavoriteToSelected(7);
  // One entry for each selected image, both with the same favourite id.
  EXPECT_EQ(services.Applied, (QList<int>{7, 7}));
  for (const TImageDataPtr &image : *host.Selected) EXPECT_FALSE(image->HasPosition(0));
  EXPECT_EQ(host.Groups, 1);
  EXPECT_EQ(host.OpenGroups, 0);
  EXPECT_EQ(host.Refreshes, 1);
  EXPECT_EQ(host.WaitCursor, 0);

  // The first entry has no value, a cancelled load; the second holds an empty vector, a selection
  // without images. Both must return before an undo group is opened.
  for (const std::optional<std::vector<TImageDataPtr>> &selected :
       {std::optional<std::vector<TImageDataPtr>>(), std::optional(std::vector<TImageDataPtr>())}) {
    host.Selected = selected;
    assignment.ApplyFavoriteToSelected(7);
  }
  host.Selected = std::vector<TImageDataPtr>{RecordWithAltitude()};
  // The selection is filled again so that the missing services are the sole reason for doing
  // nothing.
  host.Services = nullptr;
  assignment.ApplyFavoriteToSelected(7);
  // Still the totals of the first call, after three more that had to change nothing.
  EXPECT_EQ(services.Applied.size(), 2);
  EXPECT_EQ(host.Groups, 1);
}

// Field number 0 means the coordinates, just as their own number does; a known number gives its
// field, and unknown or negative ones give Dummy. The real numbers are looked up, so renumbering
// the fields does not break the test.
TEST(MapWaypointField, PositionNameOrNothing) {
  const int coordinates = GetImageDataItemFieldNumber(TImageDataItemType::GpsCoordinates);
  const int city = GetImageDataItemFieldNumber(TImageDataItemType::IptcCity);
  struct Case {
    int number;
    TImageDataItemType expected;
  } cases[] = {{0, TImageDataItemType::GpsCoordinates},
               {coordinates, TImageDataItemType::GpsCoordinates},
               {city, TImageDataItemType::IptcCity},
               {99999, TImageDataItemType::Dummy},
               {-3, TImageDataItemType::Dummy}};
  for (const Case &c : cases) EXPECT_EQ(WaypointTargetField(c.number), c.expected) << c.number;
}

}  // namespace
}  // namespace quorvel
