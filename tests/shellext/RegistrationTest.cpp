// Registers the launcher with the file managers into a temporary data folder whose path holds a blank,
// a quote and "%", then runs every entry the way its file manager runs it.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "TestHost.h"

using namespace qvtest;

namespace {

const char* const kExtensions[] = {"jpg", "jpe", "jpeg", "tif", "tiff", "dng", "nef", "nrw", "cr2", "orf", "crw",
                                   "thm", "pef", "raf", "mrw", "arw", "srf", "sr2", "rw2", "raw", "rwl"};

using Group = std::map<std::string, std::string>;

// The groups of a desktop file with their keys, values as they stand in the file.
std::map<std::string, Group> ParseDesktopFile(const fs::path& path) {
  std::map<std::string, Group> groups;
  std::string group;
  for (const auto& line : Lines(ReadText(path))) {
    if (line.empty() || line[0] == '#') continue;
    if (line[0] == '[') {
      group = line.substr(1, line.size() - 2);
      continue;
    }
    const auto equals = line.find('=');
    if (equals != std::string::npos) groups[group][line.substr(0, equals)] = line.substr(equals + 1);
  }
  return groups;
}

// The Exec key turned into an argument list as freedesktop.org desktop entries define it: string escapes,
// then quoting, then the field codes with %F standing for the files.
std::vector<std::string> ExpandExec(const std::string& value, const std::vector<std::string>& files) {
  std::string text;
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (value[i] == '\\' && i + 1 < value.size()) {
      const char next = value[++i];
      text += next == 's' ? ' ' : next == 'n' ? '\n' : next == 't' ? '\t' : next == 'r' ? '\r' : next;
    } else {
      text += value[i];
    }
  }
  std::vector<std::string> arguments;
  std::string current;
  bool inArgument = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == ' ') {
      if (inArgument) arguments.push_back(current);
      current.clear();
      inArgument = false;
    } else if (c == '"') {
      inArgument = true;
      for (++i; i < text.size() && text[i] != '"'; ++i) {
        if (text[i] == '\\' && i + 1 < text.size()) ++i;
        current += text[i];
      }
    } else {
      inArgument = true;
      current += c;
    }
  }
  if (inArgument) arguments.push_back(current);
  std::vector<std::string> expanded;
  for (const auto& argument : arguments) {
    if (argument == "%F") {
      expanded.insert(expanded.end(), files.begin(), files.end());
      continue;
    }
    std::string plain;
    for (std::size_t i = 0; i < argument.size(); ++i) {
      if (argument[i] == '%' && i + 1 < argument.size() && argument[i + 1] == '%') ++i;
      plain += argument[i];
    }
    expanded.push_back(plain);
  }
  return expanded;
}

std::map<std::string, std::string> SystemGlobs() {
  std::map<std::string, std::string> types;
  for (const auto& line : Lines(ReadText("/usr/share/mime/globs2"))) {
    const auto first = line.find(':');
    const auto second = line.find(':', first + 1);
    if (first == std::string::npos || second == std::string::npos) continue;
    const std::string glob = line.substr(second + 1);
    if (glob.rfind("*.", 0) == 0 && line.find(':', second + 1) == std::string::npos)
      types.emplace(glob.substr(2), line.substr(first + 1, second - first - 1));
  }
  return types;
}

std::set<std::string> RegularFiles(const fs::path& folder) {
  std::set<std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    if (!entry.is_directory()) files.insert(fs::relative(entry.path(), folder).string());
  return files;
}

class RegistrationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FProgram = FTemp.Path() / "we ird\"%dir" / "bin";
    FData = FTemp.Path() / "we ird\"%dir" / "data";
    fs::create_directories(FProgram);
    fs::create_directories(FRuntime);
    fs::permissions(FRuntime, fs::perms::owner_all);
    fs::copy_file(QUORVEL_SHELLEXT_LIBRARY, FProgram / "libquorvelshellext.so");
    fs::copy_file(QUORVEL_SHELL_LAUNCHER, FProgram / "quorvel-shell");
    InstallStandIn(FProgram);
    WriteText(FTools / "notify-send", "#!/bin/sh\nprintf '%s\\n' \"$@\" >> \"$(dirname \"$0\")/notified\"\n",
              fs::perms::owner_all);
    for (const auto& name : {"a.jpg", "b.thm", "c.txt"}) WriteText(FPhotos / name, "x");
  }

  std::string Launcher() const { return (FProgram / "quorvel-shell").string(); }
  std::size_t CallCount() const {
    std::size_t count = 0;
    if (fs::exists(FProgram / "calls"))
      for (const auto& entry : fs::directory_iterator(FProgram / "calls")) count += entry.path().extension() == ".args";
    return count;
  }

  TempDir FTemp;
  fs::path FProgram;
  fs::path FData;
  fs::path FRuntime = FTemp.Path() / "run";
  fs::path FTools = FTemp.Path() / "tools";
  fs::path FPhotos = FTemp.Path() / "photos";
  ScopedEnv FDataEnv{"XDG_DATA_HOME", (FTemp.Path() / "we ird\"%dir" / "data").string()};
  ScopedEnv FRuntimeEnv{"XDG_RUNTIME_DIR", (FTemp.Path() / "run").string()};
  ScopedEnv FPath{"PATH", (FTemp.Path() / "tools").string() + ":" + std::getenv("PATH")};
  ScopedEnv FLang{"LANG", "C.UTF-8"};
  ScopedEnv FAll{"LC_ALL", ""};
};

TEST_F(RegistrationTest, EveryEntryStartsTheLauncherWithItsFiles) {
  WriteText(FData / "applications" / "other.desktop", "foreign");
  WriteText(FData / "nautilus" / "scripts" / "Quorvel" / "mine", "#!/bin/sh\n", fs::perms::owner_all);
  const std::set<std::string> foreign = RegularFiles(FData);

  ASSERT_EQ(RunProgram({Launcher(), "--register"}), 0);
  const fs::path application = FData / "applications" / "quorvel.desktop";
  std::string validation;
  EXPECT_EQ(RunProgram({"desktop-file-validate", application.string()}, &validation), 0) << validation;

  const std::vector<std::string> files = {(FPhotos / "a.jpg").string(), (FPhotos / "b.thm").string()};
  const std::string expected = files[0] + "\r\n" + files[1] + "\r\n";
  const auto entry = ParseDesktopFile(application)["Desktop Entry"];
  ASSERT_EQ(RunProgram(ExpandExec(entry.at("Exec"), files)), 0);
  ASSERT_EQ(WaitForCalls(FProgram, 1).size(), 1u);
  EXPECT_EQ(WaitForCalls(FProgram, 1)[0].parameters, expected);

  // Each of the service menu's actions and each script.
  const fs::path serviceMenu = FData / "kio" / "servicemenus" / "quorvel.desktop";
  EXPECT_NE(fs::status(serviceMenu).permissions() & fs::perms::owner_exec, fs::perms::none);
  const auto groups = ParseDesktopFile(serviceMenu);
  EXPECT_EQ(groups.at("Desktop Entry").at("X-KDE-Submenu"), "Quorvel");
  std::size_t calls = 1;
  for (const char* verb : {"browse", "showmap", "edit", "rename"}) {
    const auto& action = groups.at(std::string("Desktop Action ") + verb);
    EXPECT_EQ(RunProgram(ExpandExec(action.at("Exec"), files)), 0) << verb;
    ++calls;
    EXPECT_EQ(WaitForCalls(FProgram, calls).size(), calls) << verb;
  }
  // Setting the left side starts nothing; the comparison then hands both sides over.
  const std::vector<std::string> left{(FPhotos / "c.txt").string()};
  EXPECT_EQ(RunProgram(ExpandExec(groups.at("Desktop Action setleft").at("Exec"), left)), 0);
  EXPECT_EQ(groups.at("Desktop Action setleft").at("Name"), "Set as Left Side for Compare");
  EXPECT_EQ(groups.at("Desktop Action compare").at("Name[de]"), "Mit linker Seite vergleichen...");
  EXPECT_EQ(RunProgram(ExpandExec(groups.at("Desktop Action compare").at("Exec"), files)), 0);
  ++calls;
  ASSERT_EQ(WaitForCalls(FProgram, calls).size(), calls);
  bool compared = false;
  for (const auto& call : WaitForCalls(FProgram, calls))
    compared = compared || call.parameters == FPhotos.string() + "\r\nCOMPARE\r\n" + expected;
  EXPECT_TRUE(compared);
  std::size_t scripts = 0;
  for (const auto& script : fs::directory_iterator(FData / "nautilus" / "scripts" / "Quorvel")) {
    if (script.path().filename() == "mine") continue;
    ++scripts;
    std::vector<std::string> arguments{script.path().string()};
    arguments.insert(arguments.end(), files.begin(), files.end());
    EXPECT_EQ(RunProgram(arguments), 0) << script.path();
  }
  // Six scripts, of which "set as left side" starts nothing.
  EXPECT_EQ(scripts, 6u);
  EXPECT_EQ(WaitForCalls(FProgram, calls + 5).size(), calls + 5);
  for (const auto& call : WaitForCalls(FProgram, calls + 5))
    EXPECT_NE(call.parameters.find(expected), std::string::npos) << call.parameters;

  // Every image extension has its type in the entry; the two the system lacks come from our package.
  const auto globs = SystemGlobs();
  const std::string types = ";" + entry.at("MimeType");
  const auto userGlobs = ReadText(FData / "mime" / "globs2");
  for (const char* extension : kExtensions) {
    const auto system = globs.find(extension);
    if (system != globs.end()) {
      EXPECT_NE(types.find(";" + system->second + ";"), std::string::npos) << extension;
      continue;
    }
    const auto at = userGlobs.find(std::string(":*.") + extension);
    ASSERT_NE(at, std::string::npos) << extension;
    const auto start = userGlobs.rfind(':', at - 1) + 1;
    EXPECT_NE(types.find(";" + userGlobs.substr(start, at - start) + ";"), std::string::npos) << extension;
  }
  EXPECT_NE(types.find(";inode/directory;"), std::string::npos);

  ASSERT_EQ(RunProgram({Launcher(), "--unregister"}), 0);
  EXPECT_EQ(RegularFiles(FData), foreign);
  EXPECT_FALSE(fs::exists(FData / "mime"));
}

TEST_F(RegistrationTest, FailedRegistrationUndoesItsFiles) {
  WriteText(FData / "kio" / "servicemenus" / "quorvel.desktop", "someone else's");
  EXPECT_NE(RunProgram({Launcher(), "--register"}), 0);
  EXPECT_EQ(RegularFiles(FData), std::set<std::string>{"kio/servicemenus/quorvel.desktop"});
  EXPECT_EQ(ReadText(FData / "kio" / "servicemenus" / "quorvel.desktop"), "someone else's");
  EXPECT_EQ(RunProgram({Launcher(), "--unregister"}), 0);
  EXPECT_EQ(RegularFiles(FData), std::set<std::string>{"kio/servicemenus/quorvel.desktop"});
}

TEST_F(RegistrationTest, LauncherPrintsMenusAndRefusesMissingEntries) {
  std::string output;
  ASSERT_EQ(RunProgram({Launcher(), "--menu", (FPhotos / "a.jpg").string()}, &output), 0);
  EXPECT_EQ(Lines(output), (std::vector<std::string>{
                               R"({"id":0,"verb":"browse","caption":"Browse..."})",
                               R"({"id":1,"verb":"showmap","caption":"Show Image Positions on Map..."})",
                               R"({"id":2,"verb":"edit","caption":"Edit Meta Data of Image File..."})",
                               R"({"id":3,"verb":"rename","caption":"Rename Image File..."})",
                               R"({"id":4,"verb":"setleft","caption":"Set as Left Image File for Compare"})",
                           }));
  EXPECT_NE(RunProgram({Launcher(), "compare", (FPhotos / "a.jpg").string()}), 0) << "no left side yet";
  EXPECT_NE(ReadText(FTools / "notified").find("No left side has been set"), std::string::npos);
  EXPECT_NE(RunProgram({Launcher(), "edit", FPhotos.string()}), 0) << "folders have no edit entry";
  EXPECT_NE(ReadText(FTools / "notified").find("&quot;edit&quot; is not offered"), std::string::npos);
  EXPECT_NE(RunProgram({Launcher(), "frobnicate", FPhotos.string()}), 0);
  fs::remove(FProgram / "quorvel");
  EXPECT_EQ(RunProgram({Launcher(), "browse", FPhotos.string()}), 0);
  EXPECT_NE(ReadText(FTools / "notified").find("Quorvel was not found:"), std::string::npos);
}

}  // namespace
