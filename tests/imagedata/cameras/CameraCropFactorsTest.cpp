/*
 * Tests the table of camera crop factors: loading it from a text file, overriding entries by the
 * user, storing them in an ini section, and computing 35 mm focal lengths. Cameras are found by
 * name without regard to case. An entry can hold a default, a user factor and learned values side
 * by side, and most tests check which of these wins or gets stored.
 */
#include "imagedata/cameras/QelCameraCropFactors.h"

#include "common/base/Errors.h"
#include "common/storage/IniFile.h"
#include "support/WriteFile.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace quorvel {
namespace {

// The second Canon line loses to the first. Lines without "=", with a negative, empty or
// non-numeric factor are dropped. The Nikon line survives its outer spaces, doubled "=" and
// carriage return, so two cameras remain.
TEST(CameraCropFactors, LoadsTheFirstValidLineOfEachCamera) {
  QTemporaryDir dir;
  TQelCameraCropFactors factors;
  factors.LoadFromFile(test::WrittenFile(dir.filePath("cameras.txt"),
                                         "Canon EOS 350D=1.6\nCanon EOS 350D=1.5\nBadLine\nX=-1\nY=\n"
                                         " Nikon D70 ==1.5 \r\nZ=abc\n"));
  ASSERT_EQ(factors.GetCount(), 2);
  auto canon = factors.FindCamera("canon eos 350d");
  ASSERT_TRUE(canon);
  EXPECT_DOUBLE_EQ(canon->Factor, 1.6);
  EXPECT_FALSE(canon->UserSet);
  EXPECT_DOUBLE_EQ(factors.FindCamera("Nikon D70")->Factor, 1.5);
  EXPECT_THROW(factors.LoadFromFile(dir.filePath("missing.txt")), Error);
}

TEST(CameraCropFactors, UserFactorsOverrideAndResetToTheDefault) {
  TQelCameraCropFactors factors;
  factors.SetCropFactor("Canon EOS 350D", false, 1.6);
  factors.SetCropFactor("Canon EOS 350D", true, 1.55);
  auto entry = factors.FindCamera("Canon EOS 350D");
  EXPECT_TRUE(entry->UserSet);
  EXPECT_DOUBLE_EQ(entry->Factor, 1.55);
  EXPECT_DOUBLE_EQ(entry->DefaultFactor, 1.6);
  EXPECT_TRUE(entry->IsModified());
  // Setting a default on a user entry only drops the user factor: the entry returns to its known
  // default 1.6 and the 9 is ignored.
  factors.SetCropFactor("Canon EOS 350D", false, 9);
  entry = factors.FindCamera("Canon EOS 350D");
  EXPECT_FALSE(entry->UserSet);
  EXPECT_DOUBLE_EQ(entry->Factor, 1.6);
  // A default entry is not changed by another default.
  factors.SetCropFactor("Canon EOS 350D", false, 2);
  EXPECT_DOUBLE_EQ(factors.FindCamera("Canon EOS 350D")->Factor, 1.6);
}

// Saving replaces the whole section, so "Stale" disappears. "Tiny" is left out for its 0.05, and
// "Default Only" because no user set it.
TEST(CameraCropFactors, OnlyUserFactorsAboveATenthAreStored) {
  QTemporaryDir dir;
  TQelCameraCropFactors factors;
  factors.SetCropFactor("Canon EOS 350D", false, 1.6);
  factors.SetCropFactor("Canon EOS 350D", true, 1.55);
  factors.SetCropFactor("Tiny", true, 0.05);
  factors.SetCropFactor("Default Only", false, 2);
  TIniFile ini(dir.filePath("config.ini"));
  ini.WriteString("CameraCrops", "Stale", "3");
  factors.SaveToIni(ini, "CameraCrops");
  EXPECT_EQ(ini.ReadSection("CameraCrops"), QStringList{"Canon EOS 350D"});
  EXPECT_DOUBLE_EQ(ini.ReadFloat("CameraCrops", "Canon EOS 350D", 0), 1.55);

  ini.WriteString("CameraCrops", "Broken", "abc");
  TQelCameraCropFactors loaded;
  loaded.LoadFromIni(ini, "CameraCrops");
  // An unreadable number in the ini file loads as 1.0, whereas the text file loader drops such a
  // line.
  EXPECT_DOUBLE_EQ(loaded.FindCamera("Broken")->Factor, 1.0);
  EXPECT_TRUE(loaded.FindCamera("Canon EOS 350D")->UserSet);
}

// 18 * 1.6 = 28.8 gives 29. The ties 17.5 and 16.5 go to the even neighbours 18 and 16. An unknown
// camera gives 0, and an empty make with a padded model still matches "Full Frame".
TEST(CameraCropFactors, FocalLength35mmRoundsHalfToEven) {
  TQelCameraCropFactors factors;
  factors.SetCropFactor("Canon EOS 350D", false, 1.6);
  factors.SetCropFactor("Full Frame", false, 1.0);
  EXPECT_EQ(factors.GetFocalLength35mm("Canon", "EOS 350D", 18), 29);
  EXPECT_EQ(factors.GetFocalLength35mm("Full", "Frame", 17.5), 18);
  EXPECT_EQ(factors.GetFocalLength35mm("Full", "Frame", 16.5), 16);
  EXPECT_EQ(factors.GetFocalLength35mm("Unknown", "Camera", 50), 0);
  EXPECT_EQ(factors.GetFocalLength35mm("", " Full Frame ", 50), 50);
}

// The learned factor is the mean, (1.5 + 1.7) / 2 = 1.6, and is kept apart from Factor, which
// stays 0.
TEST(CameraCropFactors, LearnedFactorsAverage) {
  TQelCameraCropFactors factors;
  factors.AddLearnedFactor("Make", "Model", 1.5);
  factors.AddLearnedFactor("Make", "Model", 1.7);
  auto entry = factors.FindCamera("Make Model");
  ASSERT_TRUE(entry);
  EXPECT_TRUE(entry->UserSet);
  EXPECT_DOUBLE_EQ(entry->Factor, 0);
  EXPECT_DOUBLE_EQ(entry->GetLearnedFactor(), 1.6);
  // A learned camera has no factor of its own, so nothing is stored and nothing computed.
  EXPECT_EQ(factors.CountSetFactors(), 0);
  EXPECT_EQ(factors.GetFocalLength35mm("Make", "Model", 10), 0);
}

TEST(CameraCropFactors, CopiesCompareByTheirSetFactors) {
  TQelCameraCropFactors a;
  a.SetCropFactor("One", false, 1.5);
  a.SetCropFactor("Unset", true, 0.05);
  TQelCameraCropFactors b(a);
  EXPECT_TRUE(a.IsEqual(b));
  // A difference of 0.0009 still counts as equal, one of 0.002 does not.
  b.SetCropFactor("One", true, 1.5009);
  EXPECT_TRUE(a.IsEqual(b));
  b.SetCropFactor("One", true, 1.502);
  EXPECT_FALSE(a.IsEqual(b));
  b.Assign(a);
  b.SetCropFactor("Two", false, 2);
  EXPECT_FALSE(a.IsEqual(b));
  // The only user entry here is "Unset" with 0.05, so even a factor too small to be stored counts.
  EXPECT_TRUE(a.HasUserFactors());
  EXPECT_EQ(a.IndexOf("one"), 0);
  EXPECT_EQ(a.IndexOf("none"), -1);
  EXPECT_FALSE(a.GetItem(5));
}

TEST(CameraCropFactors, ShippedListLoads) {
  TQelCameraCropFactors factors;
  // Only a lower bound is checked, so the list can grow without touching this test.
  factors.LoadFromFile(QStringLiteral(QUORVEL_SOURCE_DIR "/data/cameras.txt"));
  EXPECT_GT(factors.CountSetFactors(), 10);
}

}  // namespace
}  // namespace quorvel
