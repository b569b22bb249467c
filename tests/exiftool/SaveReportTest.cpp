#include "exiftool/SaveReport.h"

#include "common/text/Formatting.h"

#include <gtest/gtest.h>

using namespace quorvel;

namespace {

QString Same(const QString &path) { return path; }

// Three runs: saved in 0.5 s, a warning in 1.5 s, an error in 2 s (with an argument file). The log
// keeps durations as parts of a day.
void Fill(TImageDataLogItems &log) {
  log.AddResult("/p/a.jpg", "/usr/bin/exiftool", "\"-City=A\"", nullptr, 0, "", SecondsToDays(0.5));
  log.AddResult("/p/b.jpg", "/usr/bin/exiftool", "\"-City=B\"", nullptr, 0, "Warning: odd\nsecond line",
                SecondsToDays(1.5));
  auto params = std::make_unique<TExifToolParams>(1252);
  params->Add(TImageDataItemType::IptcCity, "XMP:City", "=", QStringLiteral("C"));
  params->Add(TImageDataItemType::IptcCountry, "XMP:Country", "=", QStringLiteral("D"));
  log.AddResult("/p/c.jpg", "/usr/bin/exiftool", "-@ args", std::move(params), 1, "Error: refused", SecondsToDays(2.0));
}

// A save that fails on the raw puts back the sidecar its first step wrote: that step says so.
TEST(SaveReport, AStepOfAFailedSaveSaysItWasUndone) {
  TImageDataLogItems log;
  log.AddResult("/p/a.xmp", "/usr/bin/exiftool", "\"-City=A\"", nullptr, 0, "", SecondsToDays(0.5))->SetUndone();
  log.AddResult("/p/a.nef", "/usr/bin/exiftool", "\"-City=A\"", nullptr, 1, "Error: refused", SecondsToDays(1.0));
  const TSaveReport report(log);
  ASSERT_EQ(report.ListedCount(), 2);
  EXPECT_EQ(report.ListText(0, Same), "Undone (0.50s): /p/a.xmp");
  EXPECT_TRUE(log.GetItem(0)->GetReportText().startsWith("Undone (0.50s): /p/a.xmp"));
  EXPECT_EQ(report.ListText(1, Same), "Error (1.00s): /p/a.nef");
}

// A file whose name holds a line break is listed on one line, its name as the file list shows it.
TEST(SaveReport, ANameWithALineBreakIsListedOnOneLine) {
  TImageDataLogItems log;
  log.AddResult("/p/a\nb.jpg", "/usr/bin/exiftool", "\"/p/a\nb.jpg\"", nullptr, 1, "Error: refused", SecondsToDays(1.0));
  const TSaveReport report(log);
  EXPECT_EQ(report.ListText(0, Same), "Error (1.00s): /p/a\\nb.jpg");
  EXPECT_EQ(log.GetItem(0)->GetReportText(),
            "Error: (1.00s): /p/a\\nb.jpg\r\n  Error: refused\r\n  Params: /usr/bin/exiftool \"/p/a\\nb.jpg\"");
}

TEST(SaveReport, ListsEveryRunOrOnlyProblems) {
  TImageDataLogItems log;
  Fill(log);
  TSaveReport report(log);
  EXPECT_TRUE(report.HasErrors());
  EXPECT_EQ(report.Message(), "ExifTool reported errors/warnings on 2 of 3 images.\r\n\r\n"
                              "If a file is marked with an error, its changes haven't been written.");
  ASSERT_EQ(report.ListedCount(), 3);
  EXPECT_EQ(report.ListText(0, Same), "Saved (0.50s): /p/a.jpg");
  EXPECT_EQ(report.ListText(1, Same), "Warning (1.50s): /p/b.jpg");
  EXPECT_EQ(report.ListText(2, Same), "Error (2.00s): /p/c.jpg");
  EXPECT_EQ(report.Statistics(), "4.00 seconds for 3 images (1.33 seconds per image)");

  report.SetFilter(true);
  ASSERT_EQ(report.ListedCount(), 2);
  // The statistics agree with the list: only the listed runs count.
  EXPECT_EQ(report.Statistics(), "3.50 seconds for 2 images (1.75 seconds per image)");
}

// A raw saved with a new XMP sidecar takes three runs (the copy into the sidecar, the sidecar's write and
// the raw's): the message counts the photos saved, and a sidecar on its own is a photo of its own.
TEST(SaveReport, TheMessageCountsPhotosNotRuns) {
  struct Case {
    const char *name;
    std::vector<std::pair<QString, int>> runs;  // file, exit code
    const char *counts;
  };
  const Case cases[] = {
      {"a raw and its new sidecar", {{"/p/Nikon.xmp", 0}, {"/p/Nikon.xmp", 0}, {"/p/Nikon.nef", 1}}, "on 1 of 1 images"},
      {"the sidecar fails", {{"/p/Nikon.xmp", 1}, {"/p/Nikon.nef", 0}}, "on 1 of 1 images"},
      {"two raws, one fails",
       {{"/p/a b.xmp", 0}, {"/p/a b.nef", 0}, {"/p/c.xmp", 0}, {"/p/c.cr2", 1}},
       "on 1 of 2 images"},
      {"a sidecar alone, another folder's raw", {{"/p/x.xmp", 1}, {"/q/x.nef", 0}}, "on 1 of 2 images"},
      {"names that only begin alike", {{"/p/x.xmp", 0}, {"/p/x.y/z.nef", 1}, {"/p/x.tar.nef", 0}}, "on 1 of 3 images"},
      {"a raw saved well", {{"/p/Nikon.xmp", 0}, {"/p/Nikon.xmp", 0}, {"/p/Nikon.nef", 0}}, "following 1 image has"},
      {"two photos saved well", {{"/p/a.jpg", 0}, {"/p/b.jpg", 0}}, "following 2 images"},
  };
  for (const Case &c : cases) {
    TImageDataLogItems log;
    for (const auto &[file, exitCode] : c.runs)
      log.AddResult(file, "exiftool", "x", nullptr, exitCode, exitCode != 0 ? "Error: refused" : "", SecondsToDays(0.25));
    TSaveReport report(log);
    EXPECT_TRUE(report.Message().contains(QLatin1String(c.counts))) << c.name << ": " << report.Message().toStdString();
  }
}

TEST(SaveReport, ALogWithoutProblemsEmptiesUnderTheFilter) {
  TImageDataLogItems log;
  log.AddResult("/p/a.jpg", "exiftool", "x", nullptr, 0, "", SecondsToDays(0.25));
  TSaveReport report(log);
  EXPECT_FALSE(report.HasProblems());
  EXPECT_EQ(report.Message(), "The following 1 image has been successfully saved:");
  EXPECT_EQ(report.ListText(0, Same), "Saved (0.25s): /p/a.jpg");
  EXPECT_EQ(report.Statistics(), "0.25 seconds for 1 image (0.25 seconds per image)");
  report.SetFilter(true);
  EXPECT_EQ(report.ListedCount(), 0);
  EXPECT_EQ(report.Statistics(), "");
}

TEST(SaveReport, CopiedTextsCarryEachEntrysOwnDetails) {
  TImageDataLogItems log;
  Fill(log);
  TSaveReport report(log);
  report.SetFilter(true);
  EXPECT_EQ(report.CopyText({0}),
            "Saved but warning (1.50s): /p/b.jpg\r\n"
            "  Warning: odd\r\n  second line\r\n"
            "  Params: /usr/bin/exiftool \"-City=B\"");  // no argument file, no "Arguments" line
  EXPECT_EQ(report.CopyText({0, 1}).count("\r\n\r\n"), 1);
  const QString error = report.CopyText({1});
  EXPECT_TRUE(error.startsWith("Error: (2.00s): /p/c.jpg\r\n  Error: refused\r\n  Params: /usr/bin/exiftool -@ args\r\n"
                               "  Arguments: \r\n    -XMP:City=C\r\n    -XMP:Country=D"))
      << error.toStdString();
  EXPECT_TRUE(TSaveReport::CommandLineText(*log.GetItem(2))
                  .startsWith("/usr/bin/exiftool -@ args\r\n\r\n-XMP:City=C\r\n-XMP:Country=D"));
}

}  // namespace
