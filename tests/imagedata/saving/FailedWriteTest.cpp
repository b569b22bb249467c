// The decision that a failed write of ExifTool's new copy of a file came from a full disk, fed with the
// room left, which a test cannot always make real; and which of ExifTool's minor warnings say that it
// left part of a write undone.
#include "imagedata/saving/FailedWrite.h"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

TEST(FailedWriteTest, AFullDiskIsAFailedCopyWithLessRoomThanTheCopyTakes) {
  struct Case {
    const char *name;
    const char *message;
    qint64 available;
    bool full;
  };
  const qint64 needed = BytesForNewCopy(4'000'000, 300);
  const Case cases[] = {
      {"no room at all", "Error: Error writing output file - /d/a.jpg", 0, true},
      {"room for less than the copy", "Error: Error writing output file - /d/a.jpg", needed - 1, true},
      {"temporary file not made", "Error: Error creating temporary file: /d/a.jpg_exiftool_tmp", 0, true},
      {"room for the copy", "Error: Error writing output file - /d/a.jpg", needed, false},
      {"room not known", "Error: Error writing output file - /d/a.jpg", -1, false},
      {"another error", "Error: Not a valid JPG (looks more like a PNG) - /d/a.jpg", 0, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(IsFullDiskFailure(QString::fromLatin1(c.message), c.available, needed), c.full);
  }
  // The copy takes the whole file anew, with the values.
  EXPECT_GT(needed, 4'000'300);
}

TEST(FailedWriteTest, TheFullDiskMessageNamesTheFolderAndWhetherTheFileIsUnchanged) {
  EXPECT_EQ(FullDiskMessage(QStringLiteral("/media/card one/DCIM/a b.jpg"), true).toStdString(),
            "Error: the disk of the folder \"/media/card one/DCIM\" is full: there is no room to write \"a b.jpg\"; "
            "the file is as it was before the save");
  EXPECT_EQ(FullDiskMessage(QStringLiteral("/media/card/a.jpg"), false).toStdString(),
            "Error: the disk of the folder \"/media/card\" is full: there is no room to write \"a.jpg\"");
}

// A minor warning of a block ExifTool left as it was makes an error; a minor error that made it refuse
// the file is one already. Both tell how to have the changes written.
TEST(FailedWriteTest, AMinorDefectThatKeptChangesOutTellsHowToHaveThemWritten) {
  struct Case {
    const char *message;
    bool madeError;  // a line that makes the save an error was added
    bool hint;
  };
  const Case cases[] = {
      {"Warning: [Minor] Duplicate XMP property: xmpMM:InstanceID - /d/a.jpg", true, true},
      {"Warning: [Minor] Unrecognized data in IPTC padding - /d/a.jpg", true, true},
      {"Warning: No writable tags set from /d/a.jpg\n"
       "Warning: [Minor] Duplicate XMP property: dc:title - /d/a.jpg",
       true, true},
      {"Warning: [minor] Maker notes could not be parsed - /d/a.jpg\n"
       "Warning: [Minor] Duplicate XMP property: exif:DateTime - /d/a.jpg",
       true, true},
      {"Error: [minor] Different 'rdf:about' attributes not handled - /d/a.jpg", false, true},
      {"Warning: [minor] Ignored empty rdf:Bag list for dc:subject - /d/a.jpg", false, false},
      {"Warning: [Minor] IPTC:By-line exceeds length limit (truncated) - /d/a.jpg", false, false},
      {"Warning: [Minor] String too short for IPTC:Urgency (padded) - /d/a.jpg", false, false},
      {"Warning: Duplicate XMP property [Minor] - /d/a.jpg", false, false},
      {"Error: Not a valid JPG (looks more like a PNG) - /d/a.jpg", false, false},
      {"", false, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.message);
    const QString message = QString::fromUtf8(c.message);
    const QString shown = WithMinorErrorsLeftOut(message);
    EXPECT_TRUE(shown.startsWith(message));
    EXPECT_EQ(shown.mid(message.size()).contains(QLatin1String("\nError: ")), c.madeError) << shown.toStdString();
    EXPECT_EQ(shown.contains(QLatin1String("turning on \"Ignore Minor Errors\"")), c.hint) << shown.toStdString();
  }
}

}  // namespace
}  // namespace quorvel
