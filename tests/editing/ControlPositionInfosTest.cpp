// The custom view's entries: their order, shown flags and the stored view.
#include "editing/ControlPositionInfos.h"

#include "common/storage/IniFile.h"
#include "support/WriteFile.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using namespace quorvel;

// Field ordinals of a few entries, in registration order: position, location, artist, keywords, contact city.
const std::vector<int> kFields{15, 23, 35, 41, 54};

// Entry i of infos belongs to controls[i] and kFields[i] until a test moves entries. Members are
// destroyed in reverse order, so infos goes before page, which then deletes the controls as its
// children.
struct Panels {
  QObject page;
  std::vector<QObject *> controls;
  TControlPositionInfos infos;

  Panels() {
    for (int field : kFields) {
      auto *control = new QObject(&page);
      controls.push_back(control);
      infos.Add(control, field, 0);
    }
  }

  // The fields shown, in view order.
  std::vector<int> Shown() const {
    // Walks the entries by their current index, so the result reflects moves made by ShowField as
    // well as the Shown flags.
    std::vector<int> fields;
    for (int i = 0; i < infos.Count(); ++i)
      if (infos.GetItem(i)->Shown) fields.push_back(infos.GetItem(i)->GetFieldId());
    return fields;
  }
};

class ControlPositionInfosTest : public ::testing::Test {
 protected:
  // Each test gets its own folder, and settings.ini exists in it only after Write or UpdateFile.
  QTemporaryDir folder;
  QString FileName() const { return folder.filePath(QStringLiteral("settings.ini")); }
  void Write(const QByteArray &text) { ASSERT_TRUE(test::WriteFile(FileName(), text)); }
};

TEST_F(ControlPositionInfosTest, FindsEntriesByControlAtAnyDepthAndByField) {
  Panels panels;
  // The lookup has to climb the parents: deeper lies two levels below controls[3]. The page is the
  // parent of the controls but has no entry itself, so the climb ends with nullptr there.
  auto *inner = new QObject(panels.controls[3]);
  auto *deeper = new QObject(inner);
  EXPECT_EQ(panels.infos.FindByControl(deeper), panels.infos.GetItem(3));
  EXPECT_EQ(panels.infos.FindByControl(panels.controls[0]), panels.infos.GetItem(0));
  EXPECT_EQ(panels.infos.FindByControl(&panels.page), nullptr);
  EXPECT_EQ(panels.infos.FindByField(54)->Control(), panels.controls[4]);
  EXPECT_EQ(panels.infos.FindByField(16), nullptr);
  // Adding a control that is registered already returns its existing entry, which is why the count
  // below is still 5.
  EXPECT_EQ(panels.infos.Add(panels.controls[1], 23, 0), panels.infos.GetItem(1));
  EXPECT_EQ(panels.infos.Count(), 5);
  EXPECT_EQ(panels.infos.GetItem(5), nullptr);
  EXPECT_EQ(panels.infos.GetItem(-1), nullptr);
}

TEST_F(ControlPositionInfosTest, ShowFieldMovesTheEntryAndShowsIt) {
  struct Case {
    std::vector<std::pair<int, int>> shows;  // field, position
    std::vector<int> shown;
  } cases[] = {
      {{{41, 0}, {15, 1}}, {41, 15}},
      {{{54, 0}, {35, 1}, {23, 2}}, {54, 35, 23}},
      // A position beyond the list puts the entry last.
      {{{15, 0}, {23, 99}}, {15, 23}},
      // Unknown fields show nothing; the next entry still lands after those shown before.
      {{{99, 0}, {0, 1}, {35, 2}, {41, 3}}, {35, 41}},
      // Shown twice: the later position counts.
      {{{41, 0}, {15, 1}, {41, 2}}, {15, 41}},
  };
  for (const Case &c : cases) {
    Panels panels;
    // ClearShown only hides the entries; none is removed, as the count of 5 after the calls
    // confirms.
    panels.infos.ClearShown();
    EXPECT_TRUE(panels.Shown().empty());
    // In the last case 41 goes to the front and 15 to position 1; the third call then takes 41 to
    // position 2, behind 15, which gives {15, 41}. A field moves, it is not listed twice.
    for (const auto &[field, position] : c.shows) panels.infos.ShowField(field, position);
    EXPECT_EQ(panels.Shown(), c.shown);
    EXPECT_EQ(panels.infos.Count(), 5);
  }
}

TEST_F(ControlPositionInfosTest, WithoutStoredViewEveryEntryShowsInRegistrationOrder) {
  // The file exists and has another section, so what selects the default view is the absence of
  // [DataEditCustom], not a missing file.
  Write("[DataEdit]\nActivePage=5\n");
  Panels panels;
  panels.infos.LoadFromIni(TIniFile(FileName()));
  EXPECT_EQ(panels.Shown(), kFields);
}

TEST_F(ControlPositionInfosTest, StoredViewShowsItsFieldsInKeyOrderAndHidesTheRest) {
  struct Case {
    QByteArray section;
    std::vector<int> shown;
  } cases[] = {
      {"[DataEditCustom]\n01=41\n02=15\n", {41, 15}},
      // Keys count in the order of their names, not of their lines.
      {"[DataEditCustom]\n02=15\n01=54\n", {54, 15}},
      {"[DataEditCustom]\n01=41\n02=abc\n03=77\n04=23\n", {41, 23}},
      // A section without keys hides every entry.
      {"[DataEditCustom]\n", {}},
  };
  for (const Case &c : cases) {
    // In the third case "abc" is no number and 77 is no registered field. Both keys are skipped
    // without leaving a gap, so 23 from key 04 follows 41 directly.
    Write(c.section);
    Panels panels;
    panels.infos.LoadFromIni(TIniFile(FileName()));
    EXPECT_EQ(panels.Shown(), c.shown) << c.section.toStdString();
  }
}

TEST_F(ControlPositionInfosTest, StoredViewReadsBackAndAnEmptyViewStoresNoKey) {
  {
    Panels panels;
    panels.infos.ClearShown();
    panels.infos.ShowField(54, 0);
    panels.infos.ShowField(15, 1);
    panels.infos.ShowField(41, 2);
    TIniFile ini(FileName());
    // Plants a key left over from a longer view. SaveToIni must drop it, or field 23 would return
    // on the next load; the key list read below has just 01 to 03.
    ini.WriteInteger(QStringLiteral("DataEditCustom"), QStringLiteral("09"), 23);
    panels.infos.SaveToIni(ini);
    ini.UpdateFile();
  }
  // Opens the file anew, so the checks see what UpdateFile wrote and not the state of the earlier
  // object.
  const TIniFile stored(FileName());
  EXPECT_EQ(stored.ReadSection(QStringLiteral("DataEditCustom")),
            (QStringList{QStringLiteral("01"), QStringLiteral("02"), QStringLiteral("03")}));
  // Keys are numbered from 01 while positions start at 0, so position 0 is stored under 01.
  EXPECT_EQ(stored.ReadInteger(QStringLiteral("DataEditCustom"), QStringLiteral("01"), 0), 54);
  Panels again;
  again.infos.LoadFromIni(stored);
  EXPECT_EQ(again.Shown(), (std::vector<int>{54, 15, 41}));

  {
    TIniFile ini(FileName());
    again.infos.ClearShown();
    again.infos.SaveToIni(ini);
    ini.UpdateFile();
  }
  const TIniFile emptied(FileName());
  // Saving an empty view leaves no section behind, and loading then shows all five entries again.
  // This differs from a section that is present without keys, which hides them all.
  EXPECT_FALSE(emptied.SectionExists(QStringLiteral("DataEditCustom")));
  Panels next;
  next.infos.LoadFromIni(emptied);
  EXPECT_EQ(next.Shown(), kFields);
}

}  // namespace
