// What the reads of listed photos left out, as the user is told: each photo once with what was left out
// beneath it, and nothing told twice in a run.
#include "mainwindow/filelist/ReadLeftOut.h"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

TEST(ReadLeftOut, EachPhotoIsToldWithWhatWasLeftOutAndNothingTwice) {
  TReadLeftOut leftOut;
  EXPECT_TRUE(leftOut.IsEmpty());
  EXPECT_TRUE(leftOut.Add("/p/a.jpg", {"a.xmp is too large"}));
  EXPECT_TRUE(leftOut.Add("/p/b.jpg", {"b.xmp: a list cut"}));
  // The same photo again with something new: beneath it, the known sentence not again.
  EXPECT_TRUE(leftOut.Add("/p/a.jpg", {"a.xmp is too large", "a.jpg: a packet too deep"}));
  EXPECT_FALSE(leftOut.IsEmpty());
  EXPECT_TRUE(leftOut.Text().startsWith(QStringLiteral("The metadata of 2 photos were not read whole")))
      << leftOut.Text().toStdString();
  EXPECT_EQ(leftOut.Details(), QStringLiteral("/p/a.jpg\n  a.xmp is too large\n  a.jpg: a packet too deep\n"
                                              "/p/b.jpg\n  b.xmp: a list cut"));
  leftOut.Take();
  EXPECT_TRUE(leftOut.IsEmpty());
  // Read again (after a save, a refresh): told before, so not again.
  EXPECT_FALSE(leftOut.Add("/p/a.jpg", {"a.xmp is too large"}));
  EXPECT_FALSE(leftOut.Add("/p/b.jpg", {"b.xmp: a list cut"}));
  EXPECT_TRUE(leftOut.IsEmpty());
  // The same sentence of another photo is that photo's news; one photo is told in the singular.
  EXPECT_TRUE(leftOut.Add("/q/a.jpg", {"a.xmp is too large"}));
  EXPECT_EQ(leftOut.Details(), QStringLiteral("/q/a.jpg\n  a.xmp is too large"));
  EXPECT_TRUE(leftOut.Text().startsWith(QStringLiteral("The metadata of 1 photo was not read whole")))
      << leftOut.Text().toStdString();
}

}  // namespace
}  // namespace quorvel
