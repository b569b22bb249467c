/*
 * Checks the version texts and the older-than comparison against the program's own numbers, so the
 * expectations follow when those change.
 */
#include "common/base/Version.h"

#include "../support/Printers.h"

#include <gtest/gtest.h>

using namespace quorvel;

namespace {

TEST(Version, TextsFromTheProgramsNumbers) {
  const TVersionNumbers v = GetAppVersionNumbers();
  const QString three = QStringLiteral("%1.%2.%3").arg(v.Major).arg(v.Minor).arg(v.Release);
  EXPECT_TRUE(ProgramVersion().startsWith(three));
  EXPECT_EQ(GetAppVersionString(QString(), false), three);
  // The given suffix lands inside the brackets, after the build number: "1.2.3 (Build 4 - beta)".
  EXPECT_EQ(GetAppVersionString(" - beta", true), three + QStringLiteral(" (Build %1 - beta)").arg(v.Build));
}

// True means that the running program is older than the text. For a program 3.5.2, "4.0.0" and
// even "4.x.0" give true, as the major number settles it; "3.5" has no release number and gives
// false.
TEST(Version, IsExeOlderThanComparesMajorMinorRelease) {
  const TVersionNumbers v = GetAppVersionNumbers();
  auto text = [](int a, int b, int c) { return QStringLiteral("%1.%2.%3").arg(a).arg(b).arg(c); };
  struct Case {
    QString other;
    bool older;
  } cases[] = {
      {text(v.Major + 1, 0, 0), true},
      {text(v.Major, v.Minor + 1, 0), true},
      {text(v.Major, v.Minor, v.Release + 1), true},
      {text(v.Major, v.Minor, v.Release) + ".999", false},  // the build is not compared
      {text(v.Major, v.Minor, v.Release), false},
      {"0.0.0", false},
      {"abc", false},
      {QStringLiteral("%1.x.0").arg(v.Major + 1), true},  // decided before the bad part
      {QStringLiteral("%1.%2").arg(v.Major).arg(v.Minor), false},
      {"", false},
  };
  for (const Case &c : cases) EXPECT_EQ(IsExeOlderThan(c.other), c.older) << c.other.toStdString();
}

}  // namespace
