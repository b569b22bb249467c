// Whether a record has changes, asked of the whole folder by the file counts: a record read and left
// alone answers without comparing its fields, and every road that writes a record must be seen, or its
// change would never be saved. The fields' own answer (GetItemChanged over the saved fields) is the
// measure for every road.
#include "../saving/SaveFixture.h"

#include "common/files/Process.h"
#include "imagedata/history/ChangesHistory.h"
#include "imagedata/record/ImageData.h"
#include "imagedata/saving/ImageDataSave.h"
#include "imagedata/saving/SaveLog.h"

#include <QBuffer>
#include <QFile>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <thread>
#include <utility>

namespace quorvel {
namespace {

using T = TImageDataItemType;

// Walks the items by ordinal and stops at the first changed one, so the answer rests on the enum
// order: an item placed before Filename or after IptcContactUrl is not asked. It goes by the items
// and does not call HasChanges, which makes it fit to check HasChanges against.
bool FieldsChanged(TImageData &record) {
  for (int i = Ord(T::Filename); i <= Ord(T::IptcContactUrl); ++i)
    if (record.GetItemChanged(ItemTypeFromOrd(i))) return true;
  return false;
}

// Gives a bool instead of asserting, so that the caller can stop with ASSERT_TRUE. A run that did
// not exit counts as a failure whatever its exit code says.
bool ExifToolWrites(const QStringList &arguments) {
  const TRunResult run =
      RunAndCapture(QStringLiteral("exiftool"), QStringList{"-q", "-overwrite_original"} + arguments, 60000);
  return run.Exited() && run.ExitCode == 0;
}

class ImageDataChangesTest : public test::SaveFixture {
 protected:
  void SetUp() override {
    SaveFixture::SetUp();
    // Placed: a position with destination, direction and GPS date, a taken-date zone, a created date
    // without zone, a release date with one, keywords.
    placed = Copy(QStringLiteral("placed.jpg"));
    // The reference letters give the sign: 1.5 with W is a longitude of -1.5. The taken zone of 2
    // hours and the release zone of +02:00 differ from the 4, 5 and -3 hours set in the table
    // below, so those rows make a real change.
    ASSERT_TRUE(ExifToolWrites({"-GPSDestLatitude=55", "-GPSDestLatitudeRef=N", "-GPSDestLongitude=1.5",
                          "-GPSDestLongitudeRef=W", "-GPSImgDirection=45", "-GPSImgDirectionRef=M",
                          "-GPSDateStamp=2002:07:13", "-TimeZoneOffset=2", "-XMP-photoshop:DateCreated=2002:07:13 16:58:24",
                          "-ReleaseDate=2002:07:14", "-ReleaseTime=10:00:00+02:00", placed}));
    // Unplaced: no position, but a track direction and geo tags among the keywords.
    unplaced = Copy(QStringLiteral("unplaced.jpg"));
    // The whole GPS group is cleared first and the track added after it, so the file has a track
    // without a position. += appends to the keywords instead of replacing them; the geo tags carry
    // the position 47.07, 15.43 that SetPositionFromGeoTags can take up.
    ASSERT_TRUE(ExifToolWrites({"-gps:all=", "-GPSTrack=120", "-GPSTrackRef=T", "-Keywords+=geotagged",
                          "-Keywords+=geo:lat=47.070000", "-Keywords+=geo:lon=15.430000", unplaced}));
  }

  // QFile::copy takes the permissions over from the fixture and refuses an existing target, so the
  // copy is made writable here and a name can be used once per folder. EXPECT_TRUE is used because
  // ASSERT_TRUE cannot stand in a function that returns a value.
  QString Copy(const QString &name) {
    const QString copy = folder.Path(name);
    EXPECT_TRUE(QFile::copy(QStringLiteral(QUORVEL_SHARED_DIR "/fixtures/images/GPS.jpg"), copy));
    QFile(copy).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return copy;
  }

  // A record as the list has it once its file was read.
  TImageDataPtr Read(const QString &file) {
    TImageDataPtr record = Load(file);
    EXPECT_FALSE(record->MayHaveChanges()) << file.toStdString();
    return record;
  }

  // The change stays in memory: nothing is saved, so a later Load of the same file still gives the
  // city the file has.
  TImageDataPtr Changed(const QString &file) {
    TImageDataPtr record = Load(file);
    record->SetValue(T::IptcCity, Variant(QStringLiteral("Graz")));
    return record;
  }

  QString placed;
  QString unplaced;
};

// Takes each road twice, on a record already read and on one not read yet. The short answer must
// agree with the field walk both times; the record read first must also match the fixed answer of
// its row.
TEST_F(ImageDataChangesTest, EveryRoadThatWritesARecordIsSeenAsItsFieldsShowIt) {
  using Road = std::function<void(TImageData &)>;
  struct Case {
    const char *road;
    bool onPlaced;
    Road apply;
    bool changes;
  };
  // Writing leaves the buffer's position at its end, so it goes back to 0 before the read; without
  // that LoadFromStream would find no bytes.
  const auto streamed = [](TImageData &from, TImageData &to) {
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    from.SaveToStream(buffer);
    buffer.seek(0);
    to.LoadFromStream(buffer);
  };
  // Makes a second record of the placed file, changed by the caller's function. The shared pointer
  // it returns lives to the end of the full expression, long enough for the call that copies from
  // it.
  const auto source = [this](auto &&change) {
    TImageDataPtr other = Load(placed);
    change(*other);
    return other;
  };
  const std::vector<Case> cases = {
      {"SetValue of a text", true, [](TImageData &r) { r.SetValue(T::IptcCity, Variant(QStringLiteral("Graz"))); }, true},
      {"SetValue of the value it holds", true, [](TImageData &r) { r.SetValue(T::IptcHeadline, r.GetValue(T::IptcHeadline)); }, false},
      {"SetValue of the taken date", true,
       [](TImageData &r) { r.SetValue(T::ExifTakenDate, Variant::FromDate(r.GetValue(T::ExifTakenDate).ToDouble() + 1)); }, true},
      {"SetValue of the altitude", true, [](TImageData &r) { r.SetValue(T::GpsAltitude, Variant(250.0)); }, true},
      {"AddValue", true, [](TImageData &r) { r.AddValue(T::IptcKeywords, Variant(QStringLiteral("harbour"))); }, true},
      {"RemoveValue", true, [](TImageData &r) { r.RemoveValue(T::IptcKeywords, Variant(QStringLiteral("Communications"))); }, true},
      {"a current value written through the item", true,
       [](TImageData &r) { r.GetItem(T::IptcObjectName).Current = Variant(QStringLiteral("Masts")); }, true},
      {"an original value written through the item", true,
       [](TImageData &r) { r.GetItem(T::IptcCredit).Original = Variant(QStringLiteral("nobody")); }, true},
      {"a source value given to an unchanged item", true,
       [](TImageData &r) { r.GetItem(T::IptcSource).SetSourceValue(SourceXmp, Variant(QStringLiteral("xmp"))); }, false},
      {"SetPosition", true, [](TImageData &r) { r.SetPosition(false, 1, 47.07, 15.43, 90, 1000, 1000, false); }, true},
      {"SetPosition to where it is", true,
       [](TImageData &r) {
         // The record's own position, direction and destination go back in, so old and new compare
         // equal and the write is no change. Index 0 is the position and 1 the destination.
         r.SetPosition(false, 2, r.GetLatitude(0), r.GetLongitude(0), r.GetImageDirection(), r.GetLatitude(1),
                       r.GetLongitude(1), false);
       },
       false},
      {"ClearPosition", true, [](TImageData &r) { r.ClearPosition(); }, true},
      {"ClearGpsDataWithoutPosition", false, [](TImageData &r) { r.ClearGpsDataWithoutPosition(); }, false},
      {"SetPositionFromGeoTags", false, [](TImageData &r) { r.SetPositionFromGeoTags(); }, true},
      {"SetImageDirectionFromTrack", false, [](TImageData &r) { r.SetImageDirectionFromTrack(true, true); }, true},
      {"SetTimeZone", true, [](TImageData &r) { r.SetTimeZone(5.0 / 24); }, true},
      {"SetCreatedDateTimeZone", true, [](TImageData &r) { r.SetCreatedDateTimeZone(-3.0 / 24); }, true},
      {"SetReleaseDateTimeZone", true, [](TImageData &r) { r.SetReleaseDateTimeZone(-3.0 / 24); }, true},
      {"SetTakenDateShift", true, [](TImageData &r) { r.SetTakenDateShift(1.0 / 24); }, true},
      {"SetGpsDateFromTakenDate", true, [](TImageData &r) { r.SetGpsDateFromTakenDate(); }, true},
      {"SetSyncCreatedDate", true, [](TImageData &r) { r.SetSyncCreatedDate(true); }, true},
      {"DeriveTimeZones", true, [](TImageData &r) { r.DeriveTimeZones(); }, true},
      {"MergeListValue", true, [](TImageData &r) { r.MergeListValue(T::IptcSuppCategories, QStringLiteral("Masts")); }, true},
      {"UpdateGeoTags", true, [](TImageData &r) { r.UpdateGeoTags(); }, true},
      {"RemoveGeoTags", false, [](TImageData &r) { r.RemoveGeoTags(); }, true},
      {"UpdateKeywordsFromFields", true, [](TImageData &r) { r.UpdateKeywordsFromFields(ItemTypeBit(T::IptcCountry)); }, true},
      {"SetIptcCodePage of a changed record", true,
       [](TImageData &r) {
         // The caption makes the change. The code page by itself is none, as the last test of this
         // file shows on an unchanged record; here it must not take the caption's change away.
         r.SetValue(T::IptcCaption, Variant(QStringLiteral("Masts")));
         r.SetIptcCodePage(1251);
       },
       true},
      {"SetFileDateFromTakenDate", true, [](TImageData &r) { r.SetFileDateFromTakenDate(); }, false},
      {"CopyCategoryFrom", true,
       [&](TImageData &r) { r.CopyCategoryFrom(*source([](TImageData &o) { o.SetValue(T::IptcCity, Variant(QStringLiteral("Graz"))); }), CategoryText, false); },
       true},
      {"Assign of a changed record", false, [&](TImageData &r) { r.Assign(*Changed(placed), true, true); }, true},
      {"Assign of a record read from its file", false, [&](TImageData &r) { r.Assign(*Load(placed), true, true); }, false},
      {"LoadFromStream of a changed record", true, [&](TImageData &r) { streamed(*Changed(placed), r); }, true},
      {"ReadXmp of a template", true,
       [](TImageData &r) { r.ReadXmp("<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>"
                                     "<rdf:Description xmlns:photoshop='http://ns.adobe.com/photoshop/1.0/' photoshop:City='Graz'/>"
                                     "</rdf:RDF></x:xmpmeta>", SourceSidecar); },
       false},
      {"ApplyToRecord", true,
       [&](TImageData &r) {
         source([](TImageData &o) { o.SetValue(T::IptcCity, Variant(QStringLiteral("Graz"))); })
             ->ApplyToRecord(r, {T::IptcCity}, false, false, false, false, false, false, false, 0);
       },
       true},
      {"undo", true,
       [](TImageData &r) {
         // AddChange comes before the setters, so the history holds the state to go back to. An
         // item and a zone are changed, as the two are kept in different ways, and Undo must bring
         // back both for the answer to be false.
         TChangesHistory history;
         history.BeginChange();
         history.AddChange(r.shared_from_this());
         r.SetValue(T::IptcCity, Variant(QStringLiteral("Graz")));
         r.SetTimeZone(5.0 / 24);
         history.EndChange();
         history.Undo();
       },
       false},
      {"redo", true,
       [](TImageData &r) {
         // Only SetTimeZone is called here, so after Undo and Redo there is no changed city to
         // lean on: what Redo puts back of the zone must show by itself.
         TChangesHistory history;
         history.BeginChange();
         history.AddChange(r.shared_from_this());
         r.SetTimeZone(5.0 / 24);
         history.EndChange();
         history.Undo();
         history.Redo();
       },
       true},
      // The public fields are written directly by the undo history and the merge of a file changed
      // meanwhile, past any access that could mark the record.
      {"the taken zone written directly", true, [](TImageData &r) { r.FTakenZone = 4.0 / 24; }, true},
      {"the created zone written directly", true, [](TImageData &r) { r.FCreatedZone = 4.0 / 24; }, true},
      {"the release zone written directly", true, [](TImageData &r) { r.FReleaseZone = 4.0 / 24; }, true},
      {"the taken-date shift written directly", true, [](TImageData &r) { r.FTakenDateShift = 1; }, true},
      {"the direction reference written directly", true, [](TImageData &r) { r.FDirectionRef = 1; }, true},
      {"the file's taken zone written directly", true, [](TImageData &r) { r.FSourceTakenZone[SourceXmp] = 4.0 / 24; }, true},
      {"the file's created zone written directly", true, [](TImageData &r) { r.FSourceCreatedZone[SourceIptc] = 4.0 / 24; }, true},
      {"the file's release zone written directly", true, [](TImageData &r) { r.FSourceReleaseZone[SourceIptc] = 4.0 / 24; }, true},
      {"the file's direction reference written directly", true, [](TImageData &r) { r.FSourceDirectionRef[SourceSidecar] = 1; }, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.road);
    TImageDataPtr record = Read(c.onPlaced ? placed : unplaced);
    c.apply(*record);
    // Two checks, as each misses something: agreement with the fields also holds for a road that
    // does nothing, and the row's fixed answer does not show whether the fields were written.
    EXPECT_EQ(record->HasChanges(), FieldsChanged(*record));
    EXPECT_EQ(record->HasChanges(), c.changes);
    // On a record the list has not read yet: asked before the field walk, which reads it.
    TImageDataPtr unread = TImageData::CreateEmpty(c.onPlaced ? placed : unplaced);
    c.apply(*unread);
    // Kept in a variable because the order in which a call's arguments are evaluated is not fixed;
    // written inside EXPECT_EQ, the field walk could read the record first.
    const bool answer = unread->HasChanges();
    EXPECT_EQ(answer, FieldsChanged(*unread));
  }
}

// A setter given a record the list has not read yet reads it first: a read later would start from a
// reset and take the change with it.
TEST_F(ImageDataChangesTest, ASetterReadsTheRecordBeforeItWrites) {
  // Zones are fractions of a day: 5.0 / 24 is five hours east, -3.0 / 24 three hours west, and the
  // shift of 1.0 / 24 is one hour.
  const std::vector<std::pair<const char *, std::function<void(TImageData &)>>> setters = {
      {"SetTimeZone", [](TImageData &r) { r.SetTimeZone(5.0 / 24); }},
      {"SetCreatedDateTimeZone", [](TImageData &r) { r.SetCreatedDateTimeZone(-3.0 / 24); }},
      {"SetReleaseDateTimeZone", [](TImageData &r) { r.SetReleaseDateTimeZone(-3.0 / 24); }},
      {"SetTakenDateShift", [](TImageData &r) { r.SetTakenDateShift(1.0 / 24); }},
      {"MergeListValue", [](TImageData &r) { r.MergeListValue(T::IptcSuppCategories, QStringLiteral("Masts")); }},
  };
  for (const auto &[name, set] : setters) {
    SCOPED_TRACE(name);
    TImageDataPtr record = TImageData::CreateEmpty(placed);
    set(*record);
    // Asked before the other two, because the field walk reads an unread record and would then
    // hide a setter that had not.
    EXPECT_TRUE(record->IsLoaded());
    EXPECT_TRUE(record->HasChanges());
    EXPECT_TRUE(FieldsChanged(*record));
  }
}

// The counts ask every record of the folder while the refresh thread reads them one by one; a record
// whose read is under way answers at once instead of waiting for the read.
TEST_F(ImageDataChangesTest, ARecordBeingReadAnswersWithoutWaitingForTheRead) {
  TImageDataPtr record = TImageData::CreateEmpty(placed);
  // The two promises fix the order: the reader takes the lock, the main thread asks, and the
  // reader lets go after the answer or the time limit.
  std::promise<void> locked;
  std::promise<void> answered;
  std::atomic<bool> released{false};
  std::thread reader([&] {
    record->SetLoadingByThread(true);
    std::lock_guard guard(record->Lock());
    locked.set_value();
    // Held until the answer came, or long enough that a wait shows.
    answered.get_future().wait_for(std::chrono::seconds(20));
    // Set while the guard still holds the lock, so a HasChanges that had to wait for the lock
    // would return with released already true.
    released = true;
  });
  // Without this wait HasChanges could run before the lock is taken, and the test would show
  // nothing.
  locked.get_future().wait();
  EXPECT_FALSE(record->HasChanges());
  EXPECT_FALSE(released);
  // Sent before the join, which would otherwise last until the reader's 20 seconds are over.
  answered.set_value();
  reader.join();

  // The thread passes over a record read meanwhile: its changes still show.
  TImageDataPtr changed = Changed(placed);
  changed->SetLoadingByThread(true);
  EXPECT_TRUE(changed->HasChanges());
}

TEST_F(ImageDataChangesTest, ARecordKnownToEqualItsFileHasNoChanges) {
  struct Case {
    const char *road;
    std::function<void(TImageData &)> apply;
  };
  // The save stands last because it alters placed on disk: a row after it would start from a file
  // that already has the city Graz.
  const std::vector<Case> cases = {
      {"Reset", [](TImageData &r) { r.Reset(); }},
      {"a read again", [](TImageData &r) { r.Refresh(false); }},
      {"a reset and a lazy read", [](TImageData &r) {
         r.Reset();
         r.EnsureLoaded();
       }},
      {"a save that reads the file again", [this](TImageData &r) {
         TImageDataLogItems log;
         // Log and options are handed over as pointers, so both stay alive in this scope until
         // Save returns.
         const std::unique_ptr<TFileFormatOptions> options = settings->FindFileFormatOptions(r.GetFileName());
         TImageDataSaveArgs args = settings->SaveArgs(options.get(), &log);
         args.RefreshAfterSave = true;
         ASSERT_TRUE(r.Save(args));
       }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.road);
    TImageDataPtr record = Load(placed);
    record->SetValue(T::IptcCity, Variant(QStringLiteral("Graz")));
    record->SetTimeZone(5.0 / 24);
    // Makes sure that there is a change to clear; otherwise the checks below would hold without
    // the road.
    ASSERT_TRUE(record->HasChanges());
    c.apply(*record);
    // The mark itself must be gone, not just the difference: MayHaveChanges left true would still
    // have HasChanges compare the fields.
    EXPECT_FALSE(record->MayHaveChanges());
    EXPECT_FALSE(record->HasChanges());
    EXPECT_FALSE(FieldsChanged(*record));
  }
  // The save wrote the city; the others left the file as it was.
  EXPECT_EQ(VariantText(Load(placed)->GetValue(T::IptcCity)), QStringLiteral("Graz"));
}

// Reading a record (the list paints it, sorts it, shows it in the panels, keeps its undo state)
// must not cost it the short answer, or the counts compare every field of the folder again.
TEST_F(ImageDataChangesTest, ReadingARecordKeepsTheShortAnswer) {
  TImageDataPtr other = Load(unplaced);
  const std::vector<std::pair<const char *, std::function<void(TImageData &)>>> reads = {
      {"values", [](TImageData &r) {
         for (int i = Ord(kFirstRecordItem); i <= Ord(kLastRecordItem); ++i) {
           r.GetValue(ItemTypeFromOrd(i));
           r.GetOriginalValue(ItemTypeFromOrd(i));
           r.IsValueEmpty(ItemTypeFromOrd(i));
           r.GetValueText(ItemTypeFromOrd(i), SourceCurrent, true, false, false, false, QString(), 0, QString());
         }
       }},
      {"positions, directions, dates and camera values", [](TImageData &r) {
         r.HasPosition(0);
         r.HasAltitude();
         r.HasLocationText();
         r.GetImageDirection();
         r.HasTrackDirection();
         r.HasNewImageDirection();
         r.GetTakenDateUtc();
         r.IsTakenDateZoneKnown();
         r.GetFocalLength35mm();
         r.GetCropFactor();
         r.HasUnknownCropFactor();
         r.IsFocalLength35mmComputed();
       }},
      {"a comparison with another record", [&](TImageData &r) {
         std::vector<TImageDataItemType> differences;
         r.CompareWith(*other, {}, true, differences);
       }},
      {"the stream record", [](TImageData &r) {
         QBuffer buffer;
         buffer.open(QIODevice::WriteOnly);
         r.SaveToStream(buffer);
       }},
      {"an undo state", [](TImageData &r) {
         TChangeState state;
         state.Take(r);
       }},
      {"the change test", [](TImageData &r) { r.HasChanges(); }},
      {"the IPTC preview and another code page", [](TImageData &r) {
         r.GetIptcPreview(1251);
         r.SetIptcCodePage(1251);
       }},
  };
  for (const auto &[what, read] : reads) {
    SCOPED_TRACE(what);
    TImageDataPtr record = Read(placed);
    read(*record);
    // Asked before HasChanges, so the result shows what the read left and not what the change test
    // may have settled.
    EXPECT_FALSE(record->MayHaveChanges());
    EXPECT_FALSE(record->HasChanges());
  }
}

}  // namespace
}  // namespace quorvel
