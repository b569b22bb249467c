// Registers the launcher with the file managers into a temporary data folder whose path holds a blank,
// a quote and "%", then runs every entry the way its file manager runs it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <set>

#include "TestHost.h"
#include "imagedata/formats/FileFormat.h"

using namespace qvtest;

namespace {

// Every extension the program opens, from its own format list: the library shares no code with it, so
// this is where the two lists meet.
std::vector<std::string> ProgramExtensions() {
  const quorvel::TFileFormatGroups formats;
  const quorvel::TFileFormatGroup& all = *formats.GroupByType(quorvel::TFileFormatGroupType::All);
  std::vector<std::string> extensions;
  for (int i = 0; i < all.GetFormatCount(); ++i) extensions.push_back(all.GetFormat(i)->Extension().toStdString());
  return extensions;
}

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

// Extension to MIME type from a globs2 file, the first (weightiest) plain "*.ext" glob of each.
std::map<std::string, std::string> Globs(const fs::path& file) {
  std::map<std::string, std::string> types;
  for (const auto& line : Lines(ReadText(file))) {
    const auto first = line.find(':');
    const auto second = line.find(':', first + 1);
    if (first == std::string::npos || second == std::string::npos) continue;
    const std::string glob = line.substr(second + 1);
    if (glob.rfind("*.", 0) == 0 && line.find(':', second + 1) == std::string::npos)
      types.emplace(glob.substr(2), line.substr(first + 1, second - first - 1));
  }
  return types;
}

std::vector<std::string> SplitList(const std::string& value) {
  std::vector<std::string> items;
  std::istringstream in(value);
  for (std::string item; std::getline(in, item, ';');)
    if (!item.empty()) items.push_back(item);
  return items;
}

// One entry of Dolphin's "Quorvel" submenu.
struct DolphinEntry {
  std::string key;
  std::string verb;  // the launcher's command in its Exec line
  Group action;
};

// What Dolphin's service menus offer for the local items: a menu counts when the number of items fits
// its X-KDE-*NumberOfUrls keys and every item matches its MimeType, as KIO matches them (the type
// itself, "all/all", for files "all/allfiles" and "application/octet-stream", "type/*"); KIO also
// accepts parent types, which no menu of ours relies on. Dolphin 6 sorts a submenu by action key.
std::vector<DolphinEntry> DolphinMenu(const fs::path& data, const std::vector<fs::path>& items) {
  const auto systemTypes = Globs("/usr/share/mime/globs2");
  const auto userTypes = Globs(data / "mime" / "globs2");
  auto typeOf = [&](const fs::path& item) -> std::string {
    if (fs::is_directory(item)) return "inode/directory";
    std::string extension = item.extension().string().substr(1);
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (const auto user = userTypes.find(extension); user != userTypes.end()) return user->second;
    if (const auto system = systemTypes.find(extension); system != systemTypes.end()) return system->second;
    return "application/octet-stream";
  };
  std::vector<DolphinEntry> entries;
  for (const auto& file : fs::directory_iterator(data / "kio" / "servicemenus")) {
    auto groups = ParseDesktopFile(file.path());
    const Group& entry = groups["Desktop Entry"];
    const auto count = [&](const char* key) { return entry.count(key) ? std::stoul(entry.at(key)) : 0; };
    if (entry.count("X-KDE-RequiredNumberOfUrls") && count("X-KDE-RequiredNumberOfUrls") != items.size()) continue;
    if (items.size() < count("X-KDE-MinNumberOfUrls")) continue;
    if (entry.count("X-KDE-MaxNumberOfUrls") && items.size() > count("X-KDE-MaxNumberOfUrls")) continue;
    const auto types = SplitList(entry.count("MimeType") ? entry.at("MimeType") : "");
    const bool matches = std::all_of(items.begin(), items.end(), [&](const fs::path& item) {
      const std::string type = typeOf(item);
      return std::any_of(types.begin(), types.end(), [&](const std::string& wanted) {
        if (wanted == type || wanted == "all/all") return true;
        if (!fs::is_directory(item) && (wanted == "all/allfiles" || wanted == "application/octet-stream")) return true;
        return wanted.size() > 2 && wanted.substr(wanted.size() - 2) == "/*" &&
               type.rfind(wanted.substr(0, wanted.size() - 1), 0) == 0;
      });
    });
    if (!matches) continue;
    EXPECT_EQ(entry.at("X-KDE-Submenu"), "Quorvel") << file.path();
    for (const auto& key : SplitList(entry.at("Actions"))) {
      const Group& action = groups.at("Desktop Action " + key);
      entries.push_back({key, ExpandExec(action.at("Exec"), {}).at(1), action});
    }
  }
  std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.key < b.key; });
  return entries;
}

std::vector<std::string> Verbs(const std::vector<DolphinEntry>& entries) {
  std::vector<std::string> verbs;
  for (const auto& entry : entries) verbs.push_back(entry.verb);
  return verbs;
}

std::vector<std::string> Paths(const std::vector<fs::path>& items) {
  std::vector<std::string> paths;
  for (const auto& item : items) paths.push_back(item.string());
  return paths;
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

  // Each service menu action that Dolphin offers for the two images, and each script.
  for (const auto& menu : fs::directory_iterator(FData / "kio" / "servicemenus"))
    EXPECT_NE(fs::status(menu).permissions() & fs::perms::owner_exec, fs::perms::none) << menu.path();
  const auto menu = DolphinMenu(FData, {FPhotos / "a.jpg", FPhotos / "b.thm"});
  ASSERT_EQ(Verbs(menu), (std::vector<std::string>{"browse", "showmap", "edit", "rename", "setleft", "compare"}));
  std::size_t calls = 1;
  for (const auto& entry : menu) {
    if (entry.verb == "setleft" || entry.verb == "compare") continue;
    EXPECT_EQ(RunProgram(ExpandExec(entry.action.at("Exec"), files)), 0) << entry.verb;
    ++calls;
    EXPECT_EQ(WaitForCalls(FProgram, calls).size(), calls) << entry.verb;
  }
  // Setting the left side starts nothing; the comparison then hands both sides over.
  const Group& setLeft = menu[4].action;
  const Group& compare = menu[5].action;
  const std::vector<std::string> left{(FPhotos / "c.txt").string()};
  EXPECT_EQ(RunProgram(ExpandExec(setLeft.at("Exec"), left)), 0);
  EXPECT_EQ(setLeft.at("Name"), "Set as Left Side for Compare");
  EXPECT_EQ(compare.at("Name[de]"), "Mit linker Seite vergleichen...");
  EXPECT_EQ(RunProgram(ExpandExec(compare.at("Exec"), files)), 0);
  ++calls;
  ASSERT_EQ(WaitForCalls(FProgram, calls).size(), calls);
  bool compared = false;
  for (const auto& call : WaitForCalls(FProgram, calls))
    compared = compared || call.parameters == FPhotos.string() + "\r\n/COMPARE\r\n" + expected;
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

  // Every extension the program opens has its type in the entry and Dolphin's image entries, and the
  // library offers its image commands for it; the types the system lacks come from our package.
  const auto systemTypes = Globs("/usr/share/mime/globs2");
  const auto userTypes = Globs(FData / "mime" / "globs2");
  const std::string types = ";" + entry.at("MimeType");
  const std::vector<std::string> extensions = ProgramExtensions();
  ASSERT_GT(extensions.size(), 20u);
  for (const std::string& extension : extensions) {
    const auto user = userTypes.find(extension);
    const auto system = systemTypes.find(extension);
    ASSERT_TRUE(user != userTypes.end() || system != systemTypes.end()) << extension;
    EXPECT_NE(types.find(";" + (user != userTypes.end() ? user : system)->second + ";"), std::string::npos) << extension;
    const fs::path image = FPhotos / ("x." + extension);
    WriteText(image, "x");
    EXPECT_EQ(Verbs(DolphinMenu(FData, {image})), Verbs(menu)) << extension;
    std::string offered;
    ASSERT_EQ(RunProgram({Launcher(), "--menu", image.string()}, &offered), 0) << extension;
    EXPECT_NE(offered.find("\"verb\":\"edit\""), std::string::npos) << extension << ": " << offered;
  }
  EXPECT_NE(types.find(";inode/directory;"), std::string::npos);

  ASSERT_EQ(RunProgram({Launcher(), "--unregister"}), 0);
  EXPECT_EQ(RegularFiles(FData), foreign);
  EXPECT_FALSE(fs::exists(FData / "mime"));
}

// For every selection Dolphin's static menus offer entries that the library offers for it, in its order
// and with its captions where a static menu can follow the selection.
TEST_F(RegistrationTest, DolphinOffersTheEntriesOfTheLibrary) {
  fs::create_directories(FPhotos / "sub");
  WriteText(FPhotos / "clip.mp4", "x");
  ASSERT_EQ(RunProgram({Launcher(), "--register"}), 0);
  // With a left side the library offers its comparison too.
  ASSERT_EQ(RunProgram({Launcher(), "setleft", (FPhotos / "sub").string()}), 0);
  const std::vector<std::string> always{"browse", "setleft", "compare"};
  const std::vector<std::string> all{"browse", "showmap", "edit", "rename", "setleft", "compare"};
  struct Case {
    std::vector<std::string> names;
    std::vector<std::string> verbs;
  };
  const Case cases[] = {
      {{"c.txt"}, always},
      {{"clip.mp4", "c.txt"}, always},
      {{"sub"}, always},
      {{"sub", "c.txt"}, always},
      {{"a.jpg"}, all},
      {{"a.jpg", "b.thm"}, all},
      // The library offers the image entries for a mixed selection too; Dolphin cannot ask for one image.
      {{"a.jpg", "sub"}, always},
  };
  for (const auto& c : cases) {
    std::vector<fs::path> items;
    for (const auto& name : c.names) items.push_back(FPhotos / name);
    const std::string label = c.names[0] + (c.names.size() > 1 ? " and " + c.names[1] : "");
    const auto menu = DolphinMenu(FData, items);
    EXPECT_EQ(Verbs(menu), c.verbs) << label;

    std::vector<std::string> arguments{Launcher(), "--menu"};
    for (const auto& path : Paths(items)) arguments.push_back(path);
    std::string output;
    ASSERT_EQ(RunProgram(arguments, &output), 0) << label;
    std::vector<std::string> library;
    std::map<std::string, std::string> captions;
    for (const auto& line : Lines(output)) {
      const auto verb = line.find("\"verb\":\"") + 8;
      const auto caption = line.find("\",\"caption\":\"", verb);
      library.push_back(line.substr(verb, caption - verb));
      captions[library.back()] = line.substr(caption + 13, line.size() - caption - 15);
    }
    std::vector<std::string> offered;
    for (const auto& verb : library)
      if (std::count(c.verbs.begin(), c.verbs.end(), verb) != 0) offered.push_back(verb);
    EXPECT_EQ(offered, Verbs(menu)) << label << ": the library offers\n" << output;
    // The left side's entries name the selection and the left side in the library only.
    for (const auto& entry : menu) {
      if (entry.verb != "setleft" && entry.verb != "compare") {
        EXPECT_EQ(entry.action.at("Name"), captions[entry.verb]) << label;
      }
    }
  }
}

// A registration in another language leaves one set of scripts, and removal takes those of any
// language, as it takes the service menus an earlier version named otherwise.
TEST_F(RegistrationTest, RegisteringAgainReplacesWhatTheEarlierRegistrationWrote) {
  const fs::path scripts = FData / "nautilus" / "scripts" / "Quorvel";
  WriteText(scripts / "mine", "#!/bin/sh\n", fs::perms::owner_all);
  const fs::path earlierMenu = FData / "kio" / "servicemenus" / "quorvel-earlier.desktop";
  WriteText(earlierMenu, "[Desktop Entry]\nX-Quorvel-Registered=true\n");
  const std::pair<const char*, const char*> languages[] = {
      {"C", "Browse..."}, {"de_DE.UTF-8", "Ordner öffnen..."}, {"es_ES.UTF-8", "Examinar..."}};
  for (const auto& [language, browse] : languages) {
    const ScopedEnv lang{"LANG", language};
    ASSERT_EQ(RunProgram({Launcher(), "--register"}), 0) << language;
    std::set<std::string> names;
    for (const auto& script : fs::directory_iterator(scripts)) names.insert(script.path().filename().string());
    EXPECT_EQ(names.size(), 7u) << language;
    EXPECT_EQ(names.count(browse), 1u) << language;
    EXPECT_EQ(names.count("mine"), 1u) << language;
  }
  EXPECT_FALSE(fs::exists(earlierMenu));
  ASSERT_EQ(RunProgram({Launcher(), "--unregister"}), 0);
  EXPECT_EQ(RegularFiles(FData), std::set<std::string>{"nautilus/scripts/Quorvel/mine"});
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
  EXPECT_NE(RunProgram({Launcher(), "browse"}), 0) << "nothing chosen";
  EXPECT_NE(ReadText(FTools / "notified").find("No files selected."), std::string::npos);
  fs::remove(FProgram / "quorvel");
  EXPECT_EQ(RunProgram({Launcher(), "browse", FPhotos.string()}), 0);
  EXPECT_NE(ReadText(FTools / "notified").find("Quorvel was not found:"), std::string::npos);
}

}  // namespace
