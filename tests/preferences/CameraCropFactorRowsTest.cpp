/*
 * Tests the rows of the crop factor list without any window. Two lists take part: the program-wide
 * one, which stays as it was while rows are edited, and a working copy that the rows read and
 * change. Filling picks the rows by mode and filter, and ApplyCropFactors finally hands the
 * working copy over.
 */
#include "preferences/CameraCropFactorRows.h"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

using Rows = TCameraCropFactorRows;

class CameraCropFactorRowsTest : public ::testing::Test {
 protected:
  CameraCropFactorRowsTest() {
    // Defaults as cameras.txt gives them, then one the user changed.
    programWide.SetCropFactor(QStringLiteral("Canon EOS 40D"), false, 1.6);
    programWide.SetCropFactor(QStringLiteral("Nikon D90"), false, 1.5);
    programWide.SetCropFactor(QStringLiteral("Sony A7"), false, 1.0);
    // The same name again, now as a user's value: it lies over the default 1.0 and does not make a
    // second camera, so the full list shows Sony A7 once.
    programWide.SetCropFactor(QStringLiteral("Sony A7"), true, 1.2);
    // Copied after the last change, so both lists are equal when a test begins and each difference
    // comes from the test itself.
    working.Assign(programWide);
  }
  TQelCameraCropFactors programWide;
  TQelCameraCropFactors working;
};

TEST_F(CameraCropFactorRowsTest, ModesAndFilterChooseTheRows) {
  // Pentax K-1 is unknown and is added, while Nikon D90 comes with the factor it already has and
  // therefore does not become a custom camera.
  AddSelectedCameras(working, {{QStringLiteral("Pentax K-1"), 1.0}, {QStringLiteral("Nikon D90"), 1.5}});
  // The selection matches whatever the case: "nikon d90" finds Nikon D90. With selected cameras
  // the list opens on them; without any it opens on the custom ones.
  Rows rows(working, programWide, {QStringLiteral("Pentax K-1"), QStringLiteral("nikon d90")});
  EXPECT_EQ(rows.InitialMode(), Rows::cmSelection);
  struct Case {
    Rows::TMode mode;
    QString filter;
    QStringList expected;
  } cases[] = {
      {Rows::cmSelection, QString(), {"Nikon D90", "Pentax K-1"}},
      {Rows::cmCustom, QString(), {"Pentax K-1", "Sony A7"}},
      {Rows::cmAll, QStringLiteral(" eos "), {"Canon EOS 40D"}},
      {Rows::cmAll, QString(), {"Canon EOS 40D", "Nikon D90", "Pentax K-1", "Sony A7"}},
  };
  // The names come out sorted, and the filter " eos " finds Canon EOS 40D, so neither its outer
  // spaces nor its case count.
  for (const Case &c : cases) {
    rows.Fill(c.mode, c.filter);
    QStringList names;
    for (int row = 0; row < rows.RowCount(); ++row) names.append(rows.Name(row));
    EXPECT_EQ(names, c.expected) << int(c.mode);
  }
  rows.Fill(Rows::cmAll, QString());
  EXPECT_TRUE(rows.IsBold(rows.RowOf(QStringLiteral("Pentax K-1")))) << "a camera new to the program";
  EXPECT_TRUE(rows.IsBold(rows.RowOf(QStringLiteral("Sony A7")))) << "changed from its default";
  EXPECT_FALSE(rows.IsBold(rows.RowOf(QStringLiteral("Nikon D90"))));
  EXPECT_TRUE(rows.IsGrey(rows.RowOf(QStringLiteral("Nikon D90"))));
}

TEST_F(CameraCropFactorRowsTest, EditingResettingAndCopying) {
  Rows rows(working, programWide, {});
  EXPECT_EQ(rows.InitialMode(), Rows::cmCustom);
  rows.Fill(Rows::cmAll, QString());
  const int canon = rows.RowOf(QStringLiteral("Canon EOS 40D"));
  EXPECT_FALSE(rows.CanReset(canon));
  // The difference of 0.00001 must not turn the default into a user's value, or the camera would
  // be offered for resetting.
  rows.SetFactor(canon, 1.60001);  // within the editor's tolerance: unchanged
  EXPECT_FALSE(rows.CanReset(canon));
  rows.SetFactor(canon, 1.7);
  EXPECT_TRUE(rows.CanReset(canon));
  rows.Fill(Rows::cmCustom, QString());
  // The copied text holds just the rows shown, with two decimals and no line break after the last.
  // Canon is among them because 1.7 made it a custom camera.
  EXPECT_EQ(rows.CopyText(), QByteArray("Canon EOS 40D = 1.70\r\nSony A7 = 1.20"));
  // The row is looked up again because row numbers belong to the latest fill, and the mode has
  // changed since canon was found.
  rows.Reset(rows.RowOf(QStringLiteral("Canon EOS 40D")));
  EXPECT_DOUBLE_EQ(working.FindCamera(QStringLiteral("Canon EOS 40D"))->Factor, 1.6);
}

TEST_F(CameraCropFactorRowsTest, OkHandsTheWorkingListOverAndSaysWhetherItDiffered) {
  EXPECT_FALSE(ApplyCropFactors(programWide, working));
  AddSelectedCameras(working, {{QStringLiteral("Pentax K-1"), 1.0}});
  // The working list has one camera more, so the answer is true, and the program-wide list now
  // holds that camera, marked as set by the user.
  EXPECT_TRUE(ApplyCropFactors(programWide, working));
  const auto added = programWide.FindCamera(QStringLiteral("Pentax K-1"));
  ASSERT_TRUE(added.has_value());
  EXPECT_TRUE(added->UserSet);
}

}  // namespace
}  // namespace quorvel
