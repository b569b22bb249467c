/*
 * Pins down how one run's exit code, message and duration become an error or warning state and a
 * report text, and how a log gathers such items. The first two tests build single items from
 * literal values; the others fill a log through its add calls and read back counts, messages,
 * records and times. Items are reached by pointer or index, and a log also keeps a running time
 * that has to follow its items when they are moved or cleared.
 */
#include "imagedata/saving/SaveLog.h"

#include "imagedata/record/ImageData.h"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

TEST(ImageDataLogItem, ClassifiesExitCodeAndMessageLines) {
  struct Case {
    int exitCode;
    QString message;
    bool error;
    bool warning;
    QByteArray head;
  };
  // A non-zero exit code makes an error whatever the text says, and 255 with "Warning: x" is not
  // flagged as a warning too. With exit code 0 the text decides: blanks alone count as no message,
  // and "error:" in small letters is only a warning because the match is case-sensitive. When both
  // flags are set, the report's head names the error.
  const Case cases[] = {
      {0, "", false, false, "Saved (1.50s): "},
      {0, "  \r\n ", false, false, "Saved (1.50s): "},
      {0, "Warning: [minor] Ignored empty", false, true, "Saved but warning (1.50s): "},
      {0, "Error: File not found - x.jpg", true, false, "Error: (1.50s): "},
      {0, "Warning: one\r\nError: two", true, true, "Error: (1.50s): "},
      {0, "error: small letters", false, true, "Saved but warning (1.50s): "},
      {1, "", true, false, "Error: (1.50s): "},
      {255, "Warning: x", true, false, "Error: (1.50s): "},
  };
  for (const Case &c : cases) {
    // The duration is given in days, so 1.5 / 86400.0 is printed as 1.50s.
    const TImageDataLogItem item("/p/a.jpg", "/usr/bin/exiftool", "-@ x", nullptr, c.exitCode, c.message,
                                 1.5 / 86400.0);
    EXPECT_EQ(item.IsError(), c.error) << c.message.toStdString();
    EXPECT_EQ(item.IsWarning(), c.warning) << c.message.toStdString();
    EXPECT_TRUE(item.GetReportText().startsWith(c.head + "/p/a.jpg")) << item.GetReportText().toStdString();
    EXPECT_FALSE(item.IsEncodingProblem());
  }
}

TEST(ImageDataLogItem, ReportTextIndentsMessageAndArguments) {
  // ExifTool writes LF line ends here; every message line is indented all the same.
  for (const char *message : {"Warning: a\r\nWarning: b\r\n", "Warning: a\nWarning: b\n"}) {
    auto params = std::make_unique<TExifToolParams>(1252);
    params->Add(TImageDataItemType::IptcCity, "XMP:City", "=", QStringLiteral(u"Zürich"));
    // With an empty operator and value the argument is printed as the bare "-m".
    params->Add(TImageDataItemType::Dummy, "m", "", "");
    const TImageDataLogItem item(QStringLiteral(u"/p/Ärger.jpg"), "/usr/bin/exiftool", "-@ \"/t/et1.arg\"",
                                 std::move(params), 0, QString::fromLatin1(message), 0);
    // Only the ends are trimmed: the message keeps its own inner line ends, while the report below
    // turns both variants into CRLF.
    EXPECT_EQ(item.Message(), QString::fromLatin1(message).trimmed());
    EXPECT_TRUE(item.IsWarning());
    EXPECT_EQ(item.GetReportText(),
              QStringLiteral(u"Saved but warning (0.00s): /p/Ärger.jpg\r\n"
                             u"  Warning: a\r\n  Warning: b\r\n"
                             u"  Params: /usr/bin/exiftool -@ \"/t/et1.arg\"\r\n"
                             u"  Arguments: \r\n    -XMP:City=Zürich\r\n    -m")
                  .toUtf8())
        << message;
  }
}

TEST(ImageDataLogItems, EncodingProblemsOfOneRecordShareTheNewestMessage) {
  TImageDataLogItems log;
  auto recordA = TImageData::CreateEmpty(QStringLiteral("/p/a.jpg"));
  auto recordB = TImageData::CreateEmpty(QStringLiteral("/p/b.jpg"));
  TImageDataLogItem *first = log.AddEncodingProblem("/p/a.jpg", "IPTC:City: x -> ?", recordA);
  log.AddEncodingProblem("/p/b.jpg", "IPTC:City: y -> ?", recordB);
  EXPECT_TRUE(first->IsError());
  EXPECT_TRUE(first->IsEncodingProblem());
  EXPECT_EQ(first->Record(), recordA);
  EXPECT_EQ(first->Message(), "The following data can't be converted to target code page:\r\nIPTC:City: x -> ?");

  // The record ties the problems together, not the file name: a.xmp shares the message of a.jpg,
  // while b.jpg keeps its own. Reading first after two further adds also needs items to keep their
  // address as the log grows.
  TImageDataLogItem *second = log.AddEncodingProblem("/p/a.xmp", "IPTC:State: z -> ?", recordA);
  EXPECT_EQ(log.GetCount(), 3);
  EXPECT_EQ(first->Message(), second->Message());
  EXPECT_TRUE(second->Message().endsWith("IPTC:State: z -> ?"));
  EXPECT_TRUE(log.GetItem(1)->Message().endsWith("y -> ?"));

  TImageDataLogItem *warning = log.AddEncodingWarning("/p/c.jpg", "IPTC:City: w -> ?");
  EXPECT_FALSE(warning->IsError());
  EXPECT_TRUE(warning->IsWarning());
  EXPECT_TRUE(warning->Message().startsWith("The following data can't be converted to target code page and "
                                            "hasn't been saved to IPTC:\r\n"));
  EXPECT_EQ(log.GetErrorCount(), 3);
  EXPECT_EQ(log.GetWarningCount(), 1);
  // Three encoding errors and one warning make four problems.
  EXPECT_EQ(log.GetProblemCount(), 4);

  // The log does not keep a freed copy alive, and answers no record for it.
  recordB.reset();
  EXPECT_EQ(log.GetItem(1)->Record(), nullptr);
}

TEST(ImageDataLogItems, MoveFromKeepsOrderAndEmptiesTheSource) {
  TImageDataLogItems session;
  TImageDataLogItems job;
  session.AddResult("/p/1.jpg", "", "", nullptr, 0, "", 1);
  session.AddResult("/p/2.jpg", "", "", nullptr, 0, "", 1);
  for (const char *name : {"/p/3.jpg", "/p/4.jpg", "/p/5.jpg"}) job.AddResult(name, "", "", nullptr, 0, "", 2);
  session.MoveFrom(job);
  ASSERT_EQ(session.GetCount(), 5);
  EXPECT_EQ(job.GetCount(), 0);
  EXPECT_EQ(session.GetItem(2)->FileName(), "/p/3.jpg");
  EXPECT_EQ(session.GetItem(4)->FileName(), "/p/5.jpg");
  EXPECT_EQ(session.GetItem(5), nullptr);
  // Two items of 1 and three of 2 add up to 8, so the moved items bring their time along.
  EXPECT_DOUBLE_EQ(session.GetTotalTime(), 8);
  EXPECT_DOUBLE_EQ(job.GetTotalTime(), 0);

  // Paths are case-sensitive: IMG.jpg and img.jpg are two files.
  session.AddResult("/p/img.jpg", "", "", nullptr, 0, "", 0);
  EXPECT_EQ(session.FindByFileName("/p/IMG.jpg"), nullptr);
  EXPECT_EQ(session.FindByFileName("/p/img.jpg"), session.GetItem(5));
  session.Clear();
  EXPECT_EQ(session.GetCount(), 0);
  EXPECT_DOUBLE_EQ(session.GetTotalTime(), 0);
}

}  // namespace
}  // namespace quorvel
