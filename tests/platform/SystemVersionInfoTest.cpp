/*
 * Checks how os-release text is parsed and how the one-line system description is built. The
 * description is mostly tried on objects given their four texts directly, so the expected lines
 * hold on whatever machine runs them. The last test reads the running system and can only check
 * the shape of the answer.
 */
#include "platform/SystemVersionInfo.h"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

TEST(SystemVersionInfo, ParsesQuotingOfOsRelease) {
  // Once the C++ escapes are resolved, the ESCAPED value holds a backslash before each inner quote
  // and before the dollar sign; the parser has to drop those three backslashes.
  const QByteArray text =
      "# comment\n"
      "PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n"
      "NAME='Debian GNU/Linux'\n"
      "VERSION_ID=12\n"
      "ESCAPED=\"say \\\"hi\\\" \\$HOME\"\n"
      "BROKEN LINE WITHOUT EQUALS\n"
      "=novalue\n";
  const auto values = TSystemVersionInfo::ParseOsRelease(text);
  EXPECT_EQ(values.value("PRETTY_NAME"), "Debian GNU/Linux 12 (bookworm)");
  EXPECT_EQ(values.value("NAME"), "Debian GNU/Linux");
  EXPECT_EQ(values.value("VERSION_ID"), "12");
  EXPECT_EQ(values.value("ESCAPED"), "say \"hi\" $HOME");
  // Seven lines give four values: the comment, the line without an equals sign and the line
  // without a key are left out.
  EXPECT_EQ(values.size(), 4);
}

TEST(SystemVersionInfo, DescribesDistributionKernelAndArchitectureInOneLine) {
  struct Case {
    const char *osRelease;
    const char *expected;
  };
  const Case cases[] = {
      {"PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nNAME=\"Debian GNU/Linux\"\n",
       "Debian GNU/Linux 12 (bookworm), Linux 6.1.0-18-amd64, x86_64"},
      // Without a pretty name the name and version stand in for it.
      {"NAME=Fedora\nVERSION=\"39 (Workstation Edition)\"\n",
       "Fedora 39 (Workstation Edition), Linux 6.1.0-18-amd64, x86_64"},
      {"NAME=Alpine\nVERSION_ID=3.19\n", "Alpine 3.19, Linux 6.1.0-18-amd64, x86_64"},
      // No readable os-release: the kernel and the architecture still describe the system.
      {"", "Unknown distribution, Linux 6.1.0-18-amd64, x86_64"},
  };
  for (const Case &c : cases) {
    const TSystemVersionInfo info(c.osRelease, "Linux", "6.1.0-18-amd64", "x86_64");
    EXPECT_EQ(info.Description(), QString::fromUtf8(c.expected)) << c.osRelease;
  }
}

TEST(SystemVersionInfo, RunningSystemHasKernelAndArchitecture) {
  const TSystemVersionInfo info;
  EXPECT_FALSE(info.KernelVersion().isEmpty());
  EXPECT_FALSE(info.Architecture().isEmpty());
  EXPECT_TRUE(info.Description().contains(info.KernelVersion()));
  EXPECT_FALSE(info.Description().contains('\n'));
}

}  // namespace
}  // namespace quorvel
