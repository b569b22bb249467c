// What the user is told of an ExifTool that does not answer: where it was looked for, what it said, how
// to get it and how to name another copy.
#include "imagedata/saving/ExifToolProgram.h"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

TEST(ExifToolProgramTest, ANotRunningExifToolIsToldWithWhereItWasLookedForAndWhatItSaid) {
  // An empty first field means that the user named no folder, so the first case expects the tools
  // folders under "/d/" and "/p/" and then the PATH to be listed.
  const TExifToolSearch found{QString(), "/d/", "/p/", "/d/config.ini"};
  // A named folder replaces those places: only "/opt/et/exiftool" may be told as looked for.
  const TExifToolSearch named{"/opt/et", "/d/", "/p/", "/d/config.ini"};
  TRunResult started;
  started.End = TRunResult::TEnd::Exited;
  started.ExitCode = 2;
  // Each part tests one rule of the quoted output: the blank line is dropped, the 300 characters
  // are cut and end in "...", "third" is the last line shown and "fourth" is left out. The
  // expected pieces stop on either side of the cut, so its exact length is not fixed here.
  started.Errors = "Can't locate Image/ExifTool.pm in @INC\n\n" + QByteArray(300, 'x') + "\nthird\nfourth\n";
  // End keeps its default, as in the two cases that pass {}; of the start result, only Errors
  // differs from theirs.
  TRunResult refused;
  refused.Errors = "execve: Permission denied";
  struct Case {
    const char *name;
    QString program;
    TExifToolSearch search;
    TRunResult start;
    std::vector<const char *> said;
    std::vector<const char *> notSaid;
  };
  const Case cases[] = {
      {"not found anywhere",
       "/p/tools/exiftool",
       found,
       {},
       {"ExifTool was not found: it was looked for as \"/d/tools/exiftool\", as \"/p/tools/exiftool\" and on the PATH",
        "sudo apt install libimage-exiftool-perl", "CustomPath under [ExifTool] in \"/d/config.ini\""},
       {"--reinstall"}},
      {"not in the folder the user named",
       "/opt/et/exiftool",
       named,
       {},
       {"ExifTool was not found: it was looked for as \"/opt/et/exiftool\".", "sudo apt install libimage-exiftool-perl",
        "left empty, the program looks for ExifTool on the PATH"},
       {"/d/tools/exiftool"}},
      {"ends before it answers",
       "/usr/bin/exiftool",
       found,
       started,
       {"ExifTool does not start: \"/usr/bin/exiftool\" ended before it answered, saying:\n"
        "  Can't locate Image/ExifTool.pm in @INC\n  xxxx",
        "xxx...\n  third\n", "sudo apt install --reinstall libimage-exiftool-perl",
        "Another copy is used when its folder is named by CustomPath under [ExifTool] in \"/d/config.ini\""},
       {"fourth", "was not found"}},
      {"cannot be run",
       "/usr/bin/exiftool",
       found,
       refused,
       {"ExifTool does not start: \"/usr/bin/exiftool\" could not be run:\n  execve: Permission denied"},
       {"was not found"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const std::string text = ExifToolNotRunningText(c.program, c.search, c.start).toStdString();
    // Each piece is searched for on its own, so their order is not checked, and EXPECT lets one
    // run report every missing piece.
    for (const char *said : c.said) EXPECT_NE(text.find(said), std::string::npos) << said << "\n" << text;
    for (const char *notSaid : c.notSaid) EXPECT_EQ(text.find(notSaid), std::string::npos) << notSaid << "\n" << text;
  }
}

}  // namespace
}  // namespace quorvel
