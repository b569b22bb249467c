/*
 * Drives the data form without a window: the tests load a fixture record into it, type text as a
 * user would, store the form back and read the record. Slot 0 is the position and slot 1 the
 * destination, each with a decimal and a sexagesimal box per axis that are kept in step. Store
 * returns nothing on success, or a failure that names the box to blame. Its second argument turns
 * on the checks of the dialog, and some refusals hold with it off. Tests that concern only the
 * text of the boxes use a form that was never loaded.
 */
#include "../support/ChildRun.h"
#include "editing/EditDataForm.h"

#include "common/files/Process.h"
#include "editing/ContactLinks.h"

#include "imagedata/record/ImageData.h"
#include "imagedata/record/ImageDataItem.h"

#include "../support/RecordTestSupport.h"
#include "../support/SharedFixtures.h"

#include <gtest/gtest.h>

#include <QDir>
#include <functional>
#include <QFile>
#include <QTemporaryDir>

namespace quorvel {
namespace {

using T = TImageDataItemType;
using E = TCoordinateEdit;

using test::kImages;
// The degree sign comes from its code point, so the expected texts do not depend on the encoding
// in which the compiler reads the source.
const QString kDeg = QString(QChar(0x00B0));

using test::ReadFixtureRecord;

// Only the unit of the altitude varies between tests; the other options are the same for all of
// them.
TEditDataForm Form(bool feet = false) { return TEditDataForm(TEditDataOptions{QStringLiteral("EN"), true, feet, {}}); }

// Splits a list by its marks and keeps its order: removed picks the entries marked as removed,
// false the ones still present.
QStringList Texts(const std::vector<TEditListEntry> &entries, bool removed) {
  QStringList result;
  for (const TEditListEntry &entry : entries)
    if (entry.removed == removed) result << entry.text;
  return result;
}

// Covers each image in the fixture folder, so a new fixture is tested as soon as it is added. A
// store that wrote back the rounded text of an untouched box would show here as a change.
TEST(EditDataForm, ConfirmingWithoutEditsChangesNoRecord) {
  const QStringList files = QDir(kImages).entryList(QDir::Files, QDir::Name);
  // With a wrong or empty folder the loop below would run zero times and the test would pass
  // without checking anything.
  ASSERT_FALSE(files.isEmpty());
  for (const QString &file : files) {
    auto record = ReadFixtureRecord(file);
    TEditDataForm form = Form();
    form.Load(*record);
    EXPECT_FALSE(form.Store(*record, true).has_value()) << file.toStdString();
    EXPECT_FALSE(record->HasChanges()) << file.toStdString();
  }
}

TEST(EditDataForm, TypedCoordinatesFillTheirPartner) {
  struct Case {
    E edit;
    QString typed;
    E partner;
    QString expected;
  } cases[] = {
      {E::LatitudeDecimal, "45,5", E::LatitudeSexagesimal, "N45" + kDeg + "30'0.00\""},
      {E::LongitudeDecimal, "-74.007130", E::LongitudeSexagesimal, "W74" + kDeg + "0'25.67\""},
      {E::LatitudeSexagesimal, "N52" + kDeg + "33'7.76\"", E::LatitudeDecimal, "52.55215556"},
      {E::LatitudeSexagesimal, "52 33 7.76 N", E::LatitudeDecimal, "52.55215556"},
      {E::LongitudeSexagesimal, "13 24 40.92E", E::LongitudeDecimal, "13.41136667"},
      {E::LatitudeDecimal, "north", E::LatitudeSexagesimal, ""},
      {E::LatitudeSexagesimal, "somewhere", E::LatitudeDecimal, ""},
  };
  for (const Case &c : cases) {
    TEditDataForm form = Form();
    // The partner starts with a value, so the cases that expect it empty prove that unreadable
    // text cleared it, and not merely that nothing was ever filled in.
    form.TypeCoordinate(0, c.partner, QStringLiteral("1"));
    form.TypeCoordinate(0, c.edit, c.typed);
    EXPECT_EQ(form.CoordinateText(0, c.partner), c.expected) << c.typed.toStdString();
  }
}

// Leaving rewrites a coordinate that reads; one that does not stays as typed, for the store to refuse.
TEST(EditDataForm, LeavingADecimalEditRewritesIt) {
  // Reading is not enough for a rewrite, the value must also be in range: 1000 and S 95 are
  // well-formed numbers but lie beyond 90 degrees, so they stay as typed. N 45 30 has no seconds
  // and is completed with 0.00.
  const struct {
    E edit;
    QString typed;
    QString left;
  } cases[] = {
      {E::LatitudeDecimal, "45,5", "45.50000000"},
      {E::LatitudeDecimal, "x", "x"},
      {E::LatitudeDecimal, "1000", "1000"},
      {E::LatitudeDecimal, "", ""},
      {E::LatitudeSexagesimal, "N 45 30", "N45" + kDeg + "30'0.00\""},
      {E::LatitudeSexagesimal, "S 95 1 2", "S 95 1 2"},
  };
  for (const auto &c : cases) {
    TEditDataForm form = Form();
    form.TypeCoordinate(0, c.edit, c.typed);
    // Typing alone leaves the edited box as it is, since rewriting under the cursor would disturb
    // the user; the tidy text appears with this call.
    form.LeaveCoordinate(0, c.edit);
    EXPECT_EQ(form.CoordinateText(0, c.edit), c.left) << c.typed.toStdString();
  }
}

// A typed coordinate off the globe, or one that does not read, is refused by every store, with the
// position check or without it (as the commands store): stored, it would remove the point. Only an
// emptied box does that.
TEST(EditDataForm, PositionStoreChecksTheRange) {
  const char *latitude = "The latitude has to be between -90 and 90.";
  const char *longitude = "The longitude has to be between -180 and 180.";
  // check is handed to Store as its second argument, and the same bad texts are tried with both
  // values. The message depends on the axis alone, not on the slot or on whether the text was
  // unreadable or out of range.
  struct Case {
    int slot;
    E edit;
    QString typed;
    bool check;
    bool refused;
    const char *message;
  } cases[] = {
      {0, E::LatitudeDecimal, "95", true, true, latitude},
      {0, E::LongitudeDecimal, "-181", true, true, longitude},
      {1, E::LatitudeDecimal, "-90.5", false, true, latitude},
      {0, E::LatitudeDecimal, "95", false, true, latitude},
      {0, E::LongitudeDecimal, "-181", false, true, longitude},
      {0, E::LatitudeDecimal, "abc", true, true, latitude},
      {0, E::LatitudeDecimal, "abc", false, true, latitude},
      {0, E::LongitudeSexagesimal, "somewhere", false, true, longitude},
      {1, E::LongitudeSexagesimal, "W 200", false, true, longitude},
      {0, E::LatitudeDecimal, "", true, false, ""},
      {0, E::LongitudeSexagesimal, " ", false, false, ""},
  };
  for (const Case &c : cases) {
    auto record = ReadFixtureRecord(QStringLiteral("GPS.jpg"));
    // The last branch expects the position to be gone, which proves something only if the photo
    // had one before.
    ASSERT_TRUE(record->HasPosition(0));
    TEditDataForm form = Form();
    form.Load(*record);
    // The destination first gets a valid pair, so the text typed next is the one thing wrong with
    // it and the failure can be traced to that box.
    if (c.slot == 1) {
      form.TypeCoordinate(1, E::LatitudeDecimal, QStringLiteral("10"));
      form.TypeCoordinate(1, E::LongitudeDecimal, QStringLiteral("10"));
    }
    form.TypeCoordinate(c.slot, c.edit, c.typed);
    const auto failure = form.Store(*record, c.check);
    EXPECT_EQ(failure.has_value(), c.refused) << c.typed.toStdString() << " " << c.check;
    if (failure) {
      EXPECT_EQ(failure->message, QString::fromUtf8(c.message));
      EXPECT_EQ(failure->slot, c.slot);
      // Slot and edit together tell the caller which of the boxes to point at. The refusal comes
      // before anything is written, and the box keeps the bad text so that the user can correct
      // it.
      EXPECT_EQ(failure->edit, c.edit);
      EXPECT_FALSE(record->HasChanges());
      EXPECT_EQ(form.CoordinateText(c.slot, c.edit), c.typed);
    } else {
      // Emptying one box is enough: the other axis still has its coordinate, but half a pair is no
      // position. Blanks count as empty, as the last case shows.
      EXPECT_FALSE(record->HasPosition(0)) << c.typed.toStdString();
    }
  }
}

// Each axis is typed in a different notation, so the store must take the value from whichever box
// was edited and not from one fixed kind.
TEST(EditDataForm, TypedPositionReachesTheRecord) {
  auto record = ReadFixtureRecord(QStringLiteral("Canon.jpg"));
  TEditDataForm form = Form();
  form.Load(*record);
  form.TypeCoordinate(0, E::LatitudeSexagesimal, QStringLiteral("52 33 7.76 N"));
  form.TypeCoordinate(0, E::LongitudeDecimal, QStringLiteral("-74,00713"));
  ASSERT_FALSE(form.Store(*record, true).has_value());
  // The exact value is 52.552155555..., which differs from the eight decimals given here by less
  // than 5e-9 and so lies within the tolerance.
  EXPECT_NEAR(record->GetLatitude(0), 52.55215556, 1e-8);
  EXPECT_NEAR(record->GetLongitude(0), -74.00713, 1e-8);
}

// The record holds metres whatever the form shows: 100 feet times 0.3048 is 30.48. The same record
// then reads 100.00 in a form set to feet and 30.5 in one set to metres, so the rounding belongs
// to the display and does not reach the stored number.
TEST(EditDataForm, AltitudeInFeet) {
  auto record = ReadFixtureRecord(QStringLiteral("Canon.jpg"));
  TEditDataForm feet = Form(true);
  feet.Load(*record);
  feet.TypeAltitude(QStringLiteral("100"));
  ASSERT_FALSE(feet.Store(*record, true).has_value());
  EXPECT_NEAR(record->GetValue(T::GpsAltitude).ToDouble(), 30.48, 1e-9);
  TEditDataForm again = Form(true);
  again.Load(*record);
  EXPECT_EQ(again.AltitudeText(), QStringLiteral("100.00"));
  TEditDataForm metres = Form(false);
  metres.Load(*record);
  EXPECT_EQ(metres.AltitudeText(), QStringLiteral("30.5"));
}

// The range takes 0 but not 360. Each text goes through two routes, leaving the edit and storing
// with the focus still in it, and both must judge it alike.
TEST(EditDataForm, DirectionRangeAndReference) {
  struct Case {
    QString typed;
    bool refused;
    // The reference expected after the direction was accepted: 1 for a typed direction, 0 when
    // there is none. The refused cases do not read it.
    int reference;
  } cases[] = {
      {"360", true, 0},
      {"-1", true, 0},
      {"north", true, 0},
      {"359,999", false, 1},
      {"0", false, 1},
      {"", false, 0},
  };
  // Puts the destination 0.01 degrees due north of the position, so the bearing is 0 until a
  // direction is typed. The direction has to come last, because it acts on a destination that is
  // already there.
  const auto typeInto = [](TEditDataForm &form, const QString &direction) {
    form.TypeCoordinate(0, E::LatitudeDecimal, QStringLiteral("50"));
    form.TypeCoordinate(0, E::LongitudeDecimal, QStringLiteral("8"));
    form.TypeCoordinate(1, E::LatitudeDecimal, QStringLiteral("50.01"));
    form.TypeCoordinate(1, E::LongitudeDecimal, QStringLiteral("8"));
    form.TypeDirection(direction);
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.typed.toStdString());
    TEditDataForm form = Form();
    typeInto(form, c.typed);
    const auto message = form.LeaveDirection();
    EXPECT_EQ(message.has_value(), c.refused);
    if (message) {
      EXPECT_EQ(*message, QStringLiteral("Value between 0 and 360"));
    } else {
      EXPECT_EQ(form.DirectionReference(), c.reference);
      // An empty direction clears the destination; a valid one turns it around the position.
      EXPECT_EQ(form.HasValidPosition(1), !c.typed.isEmpty());
    }

    // OK with the focus still in the edit checks as leaving it does.
    auto record = ReadFixtureRecord(QStringLiteral("Canon.jpg"));
    // A second form takes the same texts but is never told that the edit was left, so Store alone
    // has to find the bad direction.
    TEditDataForm ok = Form();
    ok.Load(*record);
    typeInto(ok, c.typed);
    const auto failure = ok.Store(*record, true);
    EXPECT_EQ(failure.has_value(), c.refused);
    if (failure) {
      EXPECT_EQ(failure->message, QStringLiteral("Value between 0 and 360"));
      // This flag marks the failure as one of the direction edit, to tell it from the coordinate
      // failures, which are placed by slot and edit.
      EXPECT_TRUE(failure->direction);
      EXPECT_FALSE(record->HasChanges());
      // A command that stores without the checks stores no direction out of range: the record turns
      // towards its destination, due north.
      EXPECT_FALSE(ok.Store(*record, false).has_value());
      EXPECT_TRUE(record->HasPosition(0));
      // Both points lie on longitude 8 and the destination is further north, at 50.01 against 50,
      // so the bearing between them is 0.
      EXPECT_NEAR(record->GetImageDirection(), 0, 1e-6);
    } else if (!c.typed.isEmpty()) {
      EXPECT_EQ(record->FDirectionRef, c.reference);
    }
  }

  // A direction the record holds is kept as it stands, even outside the range typing takes.
  auto record = ReadFixtureRecord(QStringLiteral("Canon.jpg"));
  // Writes 365 with reference 2 straight into the record, past the form, which would refuse that
  // number if it were typed.
  record->SetPosition(false, 2, 50, 8, 365, 1000, 1000, false);
  TEditDataForm form = Form();
  form.Load(*record);
  // The check applies to typed text only. If it also judged the loaded value, the user could not
  // confirm the dialog for such a photo without changing its direction.
  EXPECT_FALSE(form.LeaveDirection().has_value());
  EXPECT_FALSE(form.Store(*record, true).has_value());
  EXPECT_EQ(record->GetImageDirection(), 365);
  // The reference has to survive as well: a store that treated the untouched direction as typed
  // would turn it into 1.
  EXPECT_EQ(record->FDirectionRef, 2);
}

// The destination lies 0.01 degrees east of the position on the same parallel, which makes the
// bearing 90 within the tolerance. The form works out the direction from the two points and sets
// the reference to 1, as for a typed direction.
TEST(EditDataForm, DestinationTurnsTheDirection) {
  TEditDataForm form = Form();
  form.TypeCoordinate(0, E::LatitudeDecimal, QStringLiteral("50"));
  form.TypeCoordinate(0, E::LongitudeDecimal, QStringLiteral("8"));
  form.TypeCoordinate(1, E::LatitudeDecimal, QStringLiteral("50"));
  form.TypeCoordinate(1, E::LongitudeDecimal, QStringLiteral("8.01"));
  form.LeaveCoordinate(1, E::LongitudeDecimal);
  EXPECT_NEAR(form.Direction(), 90.0, 0.01);
  EXPECT_EQ(form.DirectionReference(), 1);
}

// A direction that turns the destination over the date line leaves it on the globe, where the store
// takes it without a word.
TEST(EditDataForm, DirectionTurnsTheDestinationOverTheDateLine) {
  auto record = ReadFixtureRecord(QStringLiteral("Canon.jpg"));
  // The destination starts 0.005 degrees west of the position, which fits the direction of 270,
  // and both points lie just short of the 180 degree line.
  record->SetPosition(false, 1, 10, 179.999, 270, 10, 179.994, false);
  TEditDataForm form = Form();
  form.Load(*record);
  form.TypeDirection(QStringLiteral("90"));
  ASSERT_FALSE(form.LeaveDirection().has_value());
  // Turning keeps the distance: 0.005 degrees east of 179.999 is 180.004, and less 360 that is
  // -179.996. Left at 180.004, the longitude would be refused by the range check of the store
  // below. The second argument false asks for the longitude.
  EXPECT_NEAR(form.Coordinate(1, false), -179.996, 1e-5);
  ASSERT_FALSE(form.Store(*record, true).has_value());
  EXPECT_NEAR(record->GetLongitude(1), -179.996, 1e-5);
  EXPECT_NEAR(record->GetImageDirection(), 90, 1e-9);
}

// The direction of a typed destination is its whole bearing, not the two decimals the edit shows, and
// the copy the save writes keeps the destination as typed.
TEST(EditDataForm, TypedDestinationStaysWhereTyped) {
  auto record = ReadFixtureRecord(QStringLiteral("Canon.jpg"));
  record->SetPosition(false, 0, 44.6, 13.3, 1000, 1000, 1000, false);
  TEditDataForm form = Form();
  form.Load(*record);
  // The latitude is left before a longitude was typed, so the form passes through half a
  // destination and must not lose the first value while the second is awaited.
  form.TypeCoordinate(1, E::LatitudeDecimal, QStringLiteral("44.0"));
  form.LeaveCoordinate(1, E::LatitudeDecimal);
  form.TypeCoordinate(1, E::LongitudeDecimal, QStringLiteral("12.5"));
  form.LeaveCoordinate(1, E::LongitudeDecimal);
  ASSERT_FALSE(form.Store(*record, true).has_value());
  const auto copy = TImageData::CreateCopy(*record, false);
  // The tolerance is what catches a rounded bearing. The destination is about 0.8 degrees away; a
  // bearing off by 0.005 degrees, the most that two decimals can hide, would shift it sideways by
  // about 0.00007 degrees, far more than 1e-9.
  EXPECT_NEAR(copy->GetLatitude(1), 44.0, 1e-9);
  EXPECT_NEAR(copy->GetLongitude(1), 12.5, 1e-9);
  EXPECT_EQ(copy->FDirectionRef, 1);
}

TEST(EditDataForm, KeywordListMarksAndRevives) {
  auto record = ReadFixtureRecord(QStringLiteral("IPTC.jpg"));
  TEditDataForm form = Form();
  form.Load(*record);
  const QStringList original = Texts(form.Entries(T::IptcKeywords), false);
  // One keyword is removed and another has to remain, so the fixture must have at least two.
  ASSERT_GE(original.size(), 2);

  form.EnterListEntry(T::IptcKeywords, QStringLiteral("  Added  "));
  // A new entry goes to the end of the list, so its index is the size less one. Both indexes
  // handed over next refer to the list as it stands before the removal.
  const int added = static_cast<int>(form.Entries(T::IptcKeywords).size()) - 1;
  form.RemoveListEntries(T::IptcKeywords, {0, added});
  // The original keyword stays, marked; the one added here is gone.
  EXPECT_EQ(Texts(form.Entries(T::IptcKeywords), true), QStringList{original[0]});
  EXPECT_FALSE(Texts(form.Entries(T::IptcKeywords), false).contains(QStringLiteral("Added")));

  ASSERT_FALSE(form.Store(*record, true).has_value());
  // The record gives its keywords as one text with a line feed between them. A marked entry is
  // shown by the form but is not written.
  const QStringList stored = VariantText(record->GetValue(T::IptcKeywords)).split(QLatin1Char('\n'));
  EXPECT_FALSE(stored.contains(original[0]));
  EXPECT_TRUE(stored.contains(original[1]));

  // Loading again shows the removed keyword marked; typing it in other case revives it.
  TEditDataForm again = Form();
  // This form knows nothing of the first one, so the mark can only come from the record, which
  // still knows the file's keyword although its present list has lost it.
  again.Load(*record);
  EXPECT_EQ(Texts(again.Entries(T::IptcKeywords), true), QStringList{original[0]});
  again.EnterListEntry(T::IptcKeywords, original[0].toUpper());
  EXPECT_TRUE(Texts(again.Entries(T::IptcKeywords), true).isEmpty());
  // The revived entry takes the spelling just typed, not the one in the file.
  EXPECT_TRUE(Texts(again.Entries(T::IptcKeywords), false).contains(original[0].toUpper()));
}

TEST(EditDataForm, TextFieldsAndRemovingLocationData) {
  auto record = ReadFixtureRecord(QStringLiteral("IPTC.jpg"));
  TEditDataForm form = Form();
  form.Load(*record);
  // A precondition: without a city in the file, finding it empty at the end would prove nothing.
  EXPECT_EQ(form.Text(T::IptcCity), QStringLiteral("Kingston"));
  form.SetText(T::IptcHeadline, QStringLiteral("New headline"));
  // Clears the city together with the position and spares the headline typed just before.
  form.RemoveLocationData();
  ASSERT_FALSE(form.Store(*record, true).has_value());
  EXPECT_EQ(VariantText(record->GetValue(T::IptcHeadline)), QStringLiteral("New headline"));
  EXPECT_TRUE(VariantText(record->GetValue(T::IptcCity)).isEmpty());
  EXPECT_FALSE(record->HasPosition(0));
}

TEST(EditDataForm, ChangeMarksCompareWithTheFile) {
  auto record = ReadFixtureRecord(QStringLiteral("GPS.jpg"));
  TEditDataForm form = Form();
  form.Load(*record);
  const T marked[] = {T::GpsCoordinates, T::GpsDestCoordinates, T::GpsAltitude, T::GpsImageDirection,
                      T::IptcHeadline,   T::IptcKeywords,       T::IptcCity};
  // A form that was only loaded marks nothing, neither the fields that the file has nor the ones
  // it lacks.
  for (T field : marked) EXPECT_FALSE(form.Differs(field)) << Ord(field);

  struct Case {
    std::function<void(TEditDataForm &)> edit;
    T field;
    bool differs;
  } cases[] = {
      {[](TEditDataForm &f) { f.TypeCoordinate(0, E::LatitudeDecimal, QStringLiteral("10")); }, T::GpsCoordinates, true},
      // The same point typed again is no change.
      {[](TEditDataForm &f) { f.TypeCoordinate(0, E::LatitudeDecimal, QStringLiteral("54,98966667")); },
       T::GpsCoordinates, false},
      {[](TEditDataForm &f) { f.TypeAltitude(QStringLiteral("0.04")); }, T::GpsAltitude, true},
      {[](TEditDataForm &f) { f.TypeDirection(QStringLiteral("12")); }, T::GpsImageDirection, true},
      {[](TEditDataForm &f) { f.SetText(T::IptcHeadline, QStringLiteral("Harbour")); }, T::IptcHeadline, true},
      {[](TEditDataForm &f) { f.EnterListEntry(T::IptcKeywords, QStringLiteral("Harbour")); }, T::IptcKeywords, true},
  };
  for (const Case &c : cases) {
    // Every case gets a fresh form, so no edit leaks into the next one. The record can be shared
    // because nothing is stored into it.
    TEditDataForm edited = Form();
    edited.Load(*record);
    c.edit(edited);
    EXPECT_EQ(edited.Differs(c.field), c.differs) << Ord(c.field);
  }
}

TEST(EditDataForm, StoringAgainWritesAChangeBackToTheLoadedText) {
  // The dialog stores while the user is still typing; a later return to the loaded text must reach
  // the record too.
  struct Case {
    // Each case bundles three accesses to one field: type edits the form, shown gives the text it
    // loaded, stored reads the record. The numbers are compared as text with eight decimals for
    // the latitude and one for the altitude, because the loaded text that is typed back carries no
    // more than that.
    const char *name;
    std::function<void(TEditDataForm &, const QString &)> type;
    std::function<QString(TEditDataForm &)> shown;
    std::function<QString(TImageData &)> stored;
  } cases[] = {
      {"city", [](TEditDataForm &f, const QString &t) { f.SetText(T::IptcCity, t); },
       [](TEditDataForm &f) { return f.Text(T::IptcCity); },
       [](TImageData &r) { return VariantText(r.GetValue(T::IptcCity)); }},
      {"latitude", [](TEditDataForm &f, const QString &t) { f.TypeCoordinate(0, E::LatitudeDecimal, t); },
       [](TEditDataForm &f) { return f.CoordinateText(0, E::LatitudeDecimal); },
       [](TImageData &r) { return QString::number(r.GetLatitude(0), 'f', 8); }},
      {"altitude", [](TEditDataForm &f, const QString &t) { f.TypeAltitude(t); },
       [](TEditDataForm &f) { return f.AltitudeText(); },
       [](TImageData &r) { return QString::number(r.GetValue(T::GpsAltitude).ToDouble(), 'f', 1); }},
  };
  for (const Case &c : cases) {
    auto record = ReadFixtureRecord(QStringLiteral("GPS.jpg"));
    TEditDataForm form = Form();
    form.Load(*record);
    const QString loaded = c.shown(form);
    const QString before = c.stored(*record);
    c.type(form, QStringLiteral("12"));
    ASSERT_FALSE(form.Store(*record, false).has_value());
    // Shows that the first store really changed the record; otherwise the return to the old value
    // below would pass without any work done.
    EXPECT_NE(c.stored(*record), before) << c.name;
    // The text now equals the loaded one while the record holds 12. A store that skipped each
    // field equal to its loaded text would leave the 12 in place, so it has to go by what it wrote
    // before.
    c.type(form, loaded);
    ASSERT_FALSE(form.Store(*record, false).has_value());
    EXPECT_EQ(c.stored(*record), before) << c.name;
  }
}

TEST(EditDataForm, KeywordsFollowTheFieldsAndThePosition) {
  auto record = ReadFixtureRecord(QStringLiteral("IPTC.jpg"));
  TEditDataForm form = Form();
  form.Load(*record);
  const QStringList original = Texts(form.Entries(T::IptcKeywords), false);
  ASSERT_GE(original.size(), 2);
  // Keywords are compared without regard to case here too, as when a removed one is revived.
  EXPECT_TRUE(form.IsOriginalEntry(T::IptcKeywords, original[1].toUpper()));
  EXPECT_FALSE(form.IsOriginalEntry(T::IptcKeywords, QStringLiteral("Bergen")));
  // Removed before the update runs, to show that rebuilding the keywords does not bring it back.
  form.RemoveListEntries(T::IptcKeywords, {0});
  form.TypeCoordinate(0, E::LatitudeDecimal, QStringLiteral("10"));
  form.TypeCoordinate(0, E::LongitudeDecimal, QStringLiteral("20"));
  form.SetText(T::IptcCity, QStringLiteral("Bergen"));

  // The mask names the fields whose text becomes a keyword, here the city alone. The call also
  // writes the field and the new list into the record, with no Store in between.
  form.UpdateKeywordsFromFields(*record, true, ItemTypeBit(T::IptcCity));
  const QStringList present = Texts(form.Entries(T::IptcKeywords), false);
  for (const QString &expected : {QStringLiteral("Bergen"), QStringLiteral("geotagged"),
                                  QStringLiteral("geo:lat=10.00000000"), QStringLiteral("geo:lon=20.00000000"), original[1]})
    EXPECT_TRUE(present.contains(expected)) << expected.toStdString();
  // A removed keyword stays removed; the record has the field and the list as shown.
  EXPECT_EQ(Texts(form.Entries(T::IptcKeywords), true), QStringList{original[0]});
  EXPECT_EQ(VariantText(record->GetValue(T::IptcCity)), QStringLiteral("Bergen"));
  EXPECT_TRUE(VariantText(record->GetValue(T::IptcKeywords)).contains(QStringLiteral("geo:lat=10.00000000")));

  // Without a position the geo tags go; the city keyword follows the field.
  form.TypeCoordinate(0, E::LatitudeDecimal, QString());
  form.SetText(T::IptcCity, QStringLiteral("Oslo"));
  form.UpdateKeywordsFromFields(*record, true, ItemTypeBit(T::IptcCity));
  const QStringList after = Texts(form.Entries(T::IptcKeywords), false);
  EXPECT_FALSE(after.contains(QStringLiteral("geotagged")));
  EXPECT_FALSE(after.contains(QStringLiteral("Bergen")));
  EXPECT_TRUE(after.contains(QStringLiteral("Oslo")));
  // What the update wrote is no change for the store.
  ASSERT_FALSE(form.Store(*record, true).has_value());
  // Form and record must agree in order as well as in content. Skipping empty parts makes an empty
  // value an empty list, where a plain split would give one empty string.
  EXPECT_EQ(Texts(form.Entries(T::IptcKeywords), false),
            VariantText(record->GetValue(T::IptcKeywords)).split(QLatin1Char('\n'), Qt::SkipEmptyParts));
}

TEST(EditDataForm, HostileContactValuesFromAFileOpenNothing) {
  // An empty expected text means that no link is made. An address with a query and a list of two
  // addresses give none, nor do the file and script schemes or a plain path. A mailto prefix
  // already present is not doubled, and a bare www host gets http in front.
  struct Case {
    QString email;
    QString url;
    QString expectedMail;
    QString expectedWeb;
  } cases[] = {
      {"me@example.org?attach=/etc/passwd", "file:///etc/passwd", "", ""},
      {"mailto:me@example.org", "javascript:alert(1)", "mailto:me@example.org", ""},
      {"a@example.org, b@example.org", "/usr/bin/xterm", "", ""},
      {"me@example.org", "www.example.org/contact", "mailto:me@example.org", "http://www.example.org/contact"},
  };
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  int number = 0;
  for (const Case &c : cases) {
    // Each case writes its own copy, because the tool below changes the file in place and the
    // shared fixtures must stay as they are.
    const QString file = dir.filePath(QStringLiteral("contact%1.jpg").arg(++number));
    ASSERT_TRUE(QFile::copy(kImages + QStringLiteral("IPTC.jpg"), file));
    // QFile::copy takes the permissions along, so a copy of a read-only fixture would be read-only
    // too.
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
    // Needs exiftool on the path. The values go over as separate arguments without a shell, so
    // their special characters reach the file unaltered.
    const TRunResult result = RunAndCapture(
        QStringLiteral("exiftool"), {QStringLiteral("-q"), QStringLiteral("-overwrite_original"),
                                     QStringLiteral("-XMP-iptcCore:CreatorWorkEmail=") + c.email,
                                     QStringLiteral("-XMP-iptcCore:CreatorWorkURL=") + c.url, file}, quorvel::test::kChildWaitMs);
    ASSERT_TRUE(result.Exited() && result.ExitCode == 0) << result.Errors.toStdString();
    auto record = TImageData::CreateEmpty(file);
    record->EnsureLoaded();
    // The record returns the text just as the file has it; the choice of what becomes a link is
    // made in the two link functions alone.
    EXPECT_EQ(VariantText(record->GetValue(T::IptcContactEMail)), c.email);
    EXPECT_EQ(ContactMailLink(VariantText(record->GetValue(T::IptcContactEMail))).toString(), c.expectedMail);
    EXPECT_EQ(ContactWebLink(VariantText(record->GetValue(T::IptcContactUrl))).toString(), c.expectedWeb);
  }
}

}  // namespace
}  // namespace quorvel
