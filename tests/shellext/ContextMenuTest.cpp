// Drives a copy of the built library, placed beside a stand-in program, through its exports as a
// file manager would: class factory, menus, commands and the hand-over files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>

#include "TestHost.h"

using namespace qvtest;

namespace {

// Plays the host's menu and records what the library puts into it. Popups are owned by the menu
// that created them, so `submenu` is a plain pointer that is valid only while this object lives.
struct HostMenu final : IHostMenu {
  struct Item {
    std::uint32_t id;
    std::string caption;  // empty for a separator
  };
  IHostMenu* CreatePopup() override {
    popups.push_back(std::make_unique<HostMenu>());
    // The popup sits behind a unique_ptr, so its address stays the same when the vector grows.
    return popups.back().get();
  }
  HRESULT AppendItem(std::uint32_t id, const char* caption) override {
    items.push_back({id, caption});
    return S_OK;
  }
  HRESULT AppendSeparator() override {
    items.push_back({0, ""});
    return S_OK;
  }
  HRESULT InsertSubmenu(std::uint32_t position, std::uint32_t id, const char* caption, IHostMenu* popup) override {
    submenuPosition = position;
    submenuId = id;
    submenuCaption = caption;
    // The cast holds because the popup handed back here is one that CreatePopup made.
    submenu = static_cast<HostMenu*>(popup);
    return S_OK;
  }
  // Reads the submenu only, one level down. Without an inserted submenu the list is empty, which
  // is how "nothing offered" looks to the tests.
  std::vector<std::string> Captions() const {
    std::vector<std::string> captions;
    if (submenu != nullptr)
      for (const auto& item : submenu->items) captions.push_back(item.caption.empty() ? "-" : item.caption);
    return captions;
  }
  std::vector<std::unique_ptr<HostMenu>> popups;
  std::vector<Item> items;
  HostMenu* submenu = nullptr;
  std::uint32_t submenuPosition = 0;
  std::uint32_t submenuId = 0;
  std::string submenuCaption;
};

// A selection as the host hands it over. It lives on the stack of Open and is not reference
// counted, so it serves only for the length of the Initialize call.
struct DataObject final : IDataObject {
  explicit DataObject(const std::vector<std::string>& paths) {
    // Each path ends in a null character and one more closes the list: "/a" and "/b" become
    // "/a\0/b\0\0". The explicit appends are needed because a null inside a string literal would
    // end it.
    for (const auto& path : paths) block += path + '\0';
    block += '\0';
  }
  // Answers each interface request with itself and adds no reference, as AddRef and Release keep
  // no count.
  HRESULT QueryInterface(const IID&, void** out) override {
    *out = this;
    return S_OK;
  }
  ULONG AddRef() override { return 1; }
  ULONG Release() override { return 1; }
  HRESULT GetData(std::uint32_t format, DropBlock* medium) override {
    // The medium points into `block` and copies nothing, so the data is gone once this object is.
    if (format != CF_HDROP) return DV_E_FORMATETC;
    medium->data = block.data();
    medium->size = block.size();
    return S_OK;
  }
  std::string block;
};

struct MessageLog final : IMessageSink {
  void ShowMessage(const char* caption, const char* text) override {
    // Checked here so that each test with a log covers the caption as well.
    EXPECT_STREQ(caption, "Quorvel");
    messages.push_back(text);
  }
  std::vector<std::string> messages;
};

using GetClassObjectFn = HRESULT (*)(const CLSID&, const IID&, void**);
using CanUnloadFn = HRESULT (*)();

// The first menu id the host grants. It is not 0, so that an id and the offset InvokeCommand
// takes, id - kFirst, cannot be mistaken for each other.
constexpr std::uint32_t kFirst = 100;

class ContextMenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FProgram = FTemp.Path() / "program";
    FRuntime = FTemp.Path() / "run";
    fs::create_directories(FProgram);
    fs::create_directories(FRuntime);
    // XDG_RUNTIME_DIR is a folder that only its owner may use, mode 0700.
    fs::permissions(FRuntime, fs::perms::owner_all);
    fs::copy_file(QUORVEL_SHELLEXT_LIBRARY, FProgram / "libquorvelshellext.so");
    InstallStandIn(FProgram);
    Load();
  }
  void TearDown() override { Unload(); }

  // A fresh copy of the library, as after a restart of the host.
  void Load() {
    // The number grows over all tests of the process. dlopen gives back the loaded library when it
    // meets the same file again, so only a new file brings fresh static data.
    static int generation = 0;
    const fs::path copy = FProgram / ("libquorvelshellext-" + std::to_string(++generation) + ".so");
    fs::copy_file(FProgram / "libquorvelshellext.so", copy);
    FHandle = dlopen(copy.c_str(), RTLD_NOW | RTLD_LOCAL);
    // A fatal assertion leaves only Load, not the test that called it.
    ASSERT_NE(FHandle, nullptr) << dlerror();
    FGetClassObject = reinterpret_cast<GetClassObjectFn>(dlsym(FHandle, "DllGetClassObject"));
    FCanUnload = reinterpret_cast<CanUnloadFn>(dlsym(FHandle, "DllCanUnloadNow"));
    ASSERT_NE(FGetClassObject, nullptr);
    ASSERT_NE(FCanUnload, nullptr);
  }
  void Unload() {
    // Closes the library only when it reports no live objects; otherwise it stays mapped, since
    // unmapping it would take the code from under them. The null check comes first because
    // FCanUnload is not set before the first successful load.
    if (FHandle != nullptr && FCanUnload() == S_OK) dlclose(FHandle);
    FHandle = nullptr;
  }

  fs::path MakeFile(const std::string& relative) {
    const fs::path path = FTemp.Path() / "photos" / relative;
    WriteText(path, "x");
    return path;
  }
  fs::path MakeFolder(const std::string& relative) {
    const fs::path path = FTemp.Path() / "photos" / relative;
    fs::create_directories(path);
    return path;
  }

  // A context-menu object initialised with the paths.
  IContextMenu* Open(const std::vector<std::string>& paths) {
    // Takes the host's route: class object, instance, Initialize, then the menu interface of the
    // same object. The factory and `init` are released on the way, so the returned menu holds the
    // one reference left, and the caller must release it before the library can be unloaded.
    IClassFactory* factory = nullptr;
    EXPECT_EQ(FGetClassObject(CLSID_QuorvelShellExt, IID_IClassFactory, reinterpret_cast<void**>(&factory)), S_OK);
    IShellExtInit* init = nullptr;
    EXPECT_EQ(factory->CreateInstance(nullptr, IID_IShellExtInit, reinterpret_cast<void**>(&init)), S_OK);
    factory->Release();
    // Dies when Open returns, so the paths have to be taken over during Initialize.
    DataObject data(paths);
    EXPECT_EQ(init->Initialize(nullptr, &data, nullptr), S_OK);
    IContextMenu* menu = nullptr;
    EXPECT_EQ(init->QueryInterface(IID_IContextMenu, reinterpret_cast<void**>(&menu)), S_OK);
    init->Release();
    return menu;
  }

  // The submenu's captions; separators show as "-".
  std::vector<std::string> Captions(const std::vector<std::string>& paths) {
    IContextMenu* menu = Open(paths);
    HostMenu host;
    const HRESULT result = menu->QueryContextMenu(&host, 0, kFirst, kFirst + 100, CMF_NORMAL);
    EXPECT_TRUE(Succeeded(result)) << std::hex << result;
    menu->Release();
    return host.Captions();
  }

  // Runs the entry with the caption that begins with `prefix` and gives InvokeCommand's result.
  HRESULT Invoke(const std::vector<std::string>& paths, const std::string& prefix, MessageLog* log = nullptr) {
    IContextMenu* menu = Open(paths);
    HostMenu host;
    menu->QueryContextMenu(&host, 0, kFirst, kFirst + 100, CMF_NORMAL);
    // Stays when no submenu was inserted or no caption fits, so a test that expects S_OK or E_FAIL
    // fails instead of passing without a command run.
    HRESULT result = E_NOTIMPL;
    if (host.submenu != nullptr)
      for (const auto& item : host.submenu->items)
        if (!item.caption.empty() && item.caption.rfind(prefix, 0) == 0) {
          // The command goes in as an offset: the entry with id 102 is run as 2. `log` may be
          // null, and then messages have nowhere to go.
          InvokeCommandInfo info{sizeof(InvokeCommandInfo), item.id - kFirst, log};
          result = menu->InvokeCommand(&info);
          break;
        }
    menu->Release();
    return result;
  }

  fs::path HandOverFolder() const { return FRuntime / "quorvel"; }

  // Counts by name prefix, so the file with the left side and foreign files in the same folder are
  // left out. A folder not yet made gives an empty list.
  std::vector<fs::path> ParameterFiles() const {
    std::vector<fs::path> files;
    if (fs::exists(HandOverFolder()))
      for (const auto& entry : fs::directory_iterator(HandOverFolder()))
        if (entry.path().filename().string().rfind("QuorvelParams-", 0) == 0) files.push_back(entry.path());
    return files;
  }

  // Must be declared before FRuntimeEnv, whose initialiser asks it for the path. Members are built
  // in order and destroyed in reverse, so the folder also outlasts the environment that names it.
  TempDir FTemp;
  fs::path FProgram;
  fs::path FRuntime;
  ScopedEnv FRuntimeEnv{"XDG_RUNTIME_DIR", (FTemp.Path() / "run").string()};
  // Empty LC_ALL and LC_MESSAGES leave the language to LANG, so the captions are English whatever
  // locale the tests are started in.
  ScopedEnv FAll{"LC_ALL", ""};
  ScopedEnv FMessages{"LC_MESSAGES", ""};
  ScopedEnv FLang{"LANG", "C.UTF-8"};
  void* FHandle = nullptr;
  GetClassObjectFn FGetClassObject = nullptr;
  CanUnloadFn FCanUnload = nullptr;
};

TEST_F(ContextMenuTest, ClassObjectsAndCounts) {
  // Starts as a non-null value, so that the null checks below show that a failed call cleared it.
  void* out = reinterpret_cast<void*>(1);
  const CLSID other = {0x12345678, 0, 0, {0, 0, 0, 0, 0, 0, 0, 1}};
  EXPECT_EQ(FGetClassObject(other, IID_IClassFactory, &out), CLASS_E_CLASSNOTAVAILABLE);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(FGetClassObject(CLSID_QuorvelShellExt, IID_IContextMenu, &out), E_NOINTERFACE);
  EXPECT_EQ(out, nullptr);
  // The two refused requests left no object counted.
  EXPECT_EQ(FCanUnload(), S_OK);

  IClassFactory* factory = nullptr;
  ASSERT_EQ(FGetClassObject(CLSID_QuorvelShellExt, IID_IClassFactory, reinterpret_cast<void**>(&factory)), S_OK);
  EXPECT_EQ(FCanUnload(), S_FALSE);
  EXPECT_EQ(factory->LockServer(true), S_OK);

  out = reinterpret_cast<void*>(1);
  // A non-null outer object asks for aggregation, which the factory refuses.
  EXPECT_EQ(factory->CreateInstance(factory, IID_IContextMenu, &out), CLASS_E_NOAGGREGATION);
  EXPECT_EQ(out, nullptr);

  IContextMenu* menu = nullptr;
  ASSERT_EQ(factory->CreateInstance(nullptr, IID_IContextMenu, reinterpret_cast<void**>(&menu)), S_OK);
  EXPECT_EQ(factory->CreateInstance(nullptr, IID_IClassFactory, &out), E_NOINTERFACE);
  factory->Release();
  EXPECT_EQ(FCanUnload(), S_FALSE) << "a live menu object keeps the library loaded";

  IUnknown* viaMenu = nullptr;
  IShellExtInit* init = nullptr;
  IUnknown* viaInit = nullptr;
  ASSERT_EQ(menu->QueryInterface(IID_IShellExtInit, reinterpret_cast<void**>(&init)), S_OK);
  ASSERT_EQ(menu->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&viaMenu)), S_OK);
  ASSERT_EQ(init->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&viaInit)), S_OK);
  // COM compares objects by their IUnknown pointer, so asking through either interface has to give
  // the same address.
  EXPECT_EQ(viaMenu, viaInit) << "one identity for both interfaces";
  EXPECT_EQ(init->Initialize(nullptr, nullptr, nullptr), E_INVALIDARG);
  HostMenu host;
  // An object without paths succeeds with no commands and inserts no submenu.
  EXPECT_EQ(menu->QueryContextMenu(&host, 0, kFirst, kFirst + 10, CMF_NORMAL), MakeSuccess(0));
  EXPECT_EQ(host.submenu, nullptr);
  // Returns the three references QueryInterface gave; the menu's own is then the last, and its
  // release has to report 0.
  for (IUnknown* reference : {static_cast<IUnknown*>(init), viaMenu, viaInit}) reference->Release();
  EXPECT_EQ(menu->Release(), 0u);
  EXPECT_EQ(FCanUnload(), S_OK);
}

// One selection and the submenu expected for it. `env` is set on top of the fixture's environment,
// and `captions` shows separators as "-".
struct MenuCase {
  const char* name;
  std::vector<std::string> files;    // made below the photo folder; a name ending in "/" is a folder
  std::vector<std::string> selected;
  std::map<std::string, std::string> env;
  std::vector<std::string> captions;
};

// Makes GoogleTest print the case name; without it a failure would show the raw bytes of the
// struct.
void PrintTo(const MenuCase& c, std::ostream* os) { *os << c.name; }

class MenuCaptions : public ContextMenuTest, public ::testing::WithParamInterface<MenuCase> {};

TEST_P(MenuCaptions, OffersTheEntriesOfTheSelection) {
  const MenuCase& c = GetParam();
  for (const auto& file : c.files)
    if (file.back() == '/')
      MakeFolder(file);
    else
      MakeFile(file);
  // Held through pointers in a vector so that the variables stay set until the end of the test,
  // past the call that builds the menu.
  std::vector<std::unique_ptr<ScopedEnv>> env;
  for (const auto& [name, value] : c.env) env.push_back(std::make_unique<ScopedEnv>(name.c_str(), value));
  std::vector<std::string> selected;
  for (const auto& name : c.selected) selected.push_back((FTemp.Path() / "photos" / name).string());
  EXPECT_EQ(Captions(selected), c.captions);
}

// Five commands and a separator. The comparison test counts on the same six lines when it looks at
// one image before a left side is set.
const std::vector<std::string> kOneImageEnglish = {"Browse...",
                                                   "Show Image Positions on Map...",
                                                   "Edit Meta Data of Image File...",
                                                   "Rename Image File...",
                                                   "-",
                                                   "Set as Left Image File for Compare"};

// The wording follows what is selected. Images decide it and a text file beside them is ignored;
// without images or folders the files stand for their folder. A path given twice counts once, but
// a.jpg and A.jpg are two images. For the language LC_ALL goes before LC_MESSAGES and that before
// LANG, so LC_ALL=C keeps English under a German LANG.
INSTANTIATE_TEST_SUITE_P(
    Selections, MenuCaptions,
    ::testing::Values(
        MenuCase{"OtherFilesOfferTheirFolder", {"notes.txt", "clip.mp4"}, {"notes.txt", "clip.mp4"}, {},
                 {"Browse...", "-", "Set as Left Folder for Compare"}},
        MenuCase{"OneImage", {"a.jpg"}, {"a.jpg"}, {}, kOneImageEnglish},
        MenuCase{"ExtensionIgnoresCase", {"a.NEF"}, {"a.NEF"}, {}, kOneImageEnglish},
        MenuCase{"SamePathTwiceIsOneImage", {"a.jpg"}, {"a.jpg", "a.jpg"}, {}, kOneImageEnglish},
        MenuCase{"ImagesAndAFolder",
                 {"a.jpg", "b.cr2", "sub/"},
                 {"a.jpg", "b.cr2", "sub"},
                 {},
                 {"Browse...", "Show Images Positions on Map...", "Edit Meta Data of Image Files...",
                  "Rename Image Files...", "-", "Set as Left Side for Compare"}},
        MenuCase{"NamesDifferingInCaseAreTwoImages",
                 {"a.jpg", "A.jpg"},
                 {"a.jpg", "A.jpg"},
                 {},
                 {"Browse...", "Show Images Positions on Map...", "Edit Meta Data of Image Files...",
                  "Rename Image Files...", "-", "Set as Left Image Files for Compare"}},
        MenuCase{"TwoFolders", {"x/", "y/"}, {"x", "y"}, {}, {"Browse...", "-", "Set as Left Folders for Compare"}},
        MenuCase{"TwoImagesAndAText",
                 {"a.tif", "b.rwl", "c.txt"},
                 {"a.tif", "b.rwl", "c.txt"},
                 {},
                 {"Browse...", "Show Images Positions on Map...", "Edit Meta Data of Image Files...",
                  "Rename Image Files...", "-", "Set as Left Image Files for Compare"}},
        MenuCase{"SwissGerman",
                 {"a.jpg"},
                 {"a.jpg"},
                 {{"LANG", "de_CH.UTF-8"}},
                 {"Ordner öffnen...", "Bildposition auf Karte anzeigen...", "Bilderdaten bearbeiten...",
                  "Bilddatei umbenennen...", "-", "Als linkes Bild für Vergleich"}},
        MenuCase{"SpanishFromLcMessages",
                 {"x/"},
                 {"x"},
                 {{"LC_MESSAGES", "es_ES.UTF-8"}},
                 {"Examinar...", "-", "Definir como Carpeta Izquierda para Comparar"}},
        MenuCase{"LcAllBeforeLang",
                 {"x/"},
                 {"x"},
                 {{"LC_ALL", "C"}, {"LANG", "de_DE.UTF-8"}},
                 {"Browse...", "-", "Set as Left Folder for Compare"}},
        MenuCase{"NothingSelected", {}, {}, {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ContextMenuTest, MenuPlacementAndFlags) {
  const std::string image = MakeFile("a.jpg").string();
  IContextMenu* menu = Open({image});
  HostMenu host;
  // The result carries the number of commands: five for one image, with the separator not counted.
  EXPECT_EQ(menu->QueryContextMenu(&host, 3, kFirst, kFirst + 100, CMF_NORMAL), MakeSuccess(5));
  EXPECT_EQ(host.submenuPosition, 3u);
  // The submenu itself takes the first id, the same one as its first entry.
  EXPECT_EQ(host.submenuId, kFirst);
  EXPECT_EQ(host.submenuCaption, "Quorvel");
  std::vector<std::uint32_t> ids;
  for (const auto& item : host.submenu->items)
    if (!item.caption.empty()) ids.push_back(item.id);
  // Ids run on without a gap, as the separator uses none up.
  EXPECT_EQ(ids, (std::vector<std::uint32_t>{kFirst, kFirst + 1, kFirst + 2, kFirst + 3, kFirst + 4}));
  // Either flag alone suppresses the menu; together with CMF_EXPLORE, as tried below, CMF_NOVERBS
  // no longer does.
  for (std::uint32_t flags : {CMF_DEFAULTONLY, CMF_NOVERBS}) {
    HostMenu none;
    EXPECT_EQ(menu->QueryContextMenu(&none, 0, kFirst, kFirst + 100, flags), MakeSuccess(0));
    EXPECT_EQ(none.submenu, nullptr);
  }
  HostMenu explore;
  EXPECT_EQ(menu->QueryContextMenu(&explore, 0, kFirst, kFirst + 100, CMF_NOVERBS | CMF_EXPLORE), MakeSuccess(5));
  char verb[16] = "";
  // Offsets follow the order of the entries: browse is 0, showmap 1 and edit 2.
  EXPECT_EQ(menu->GetCommandString(2, GCS_VERBA, nullptr, verb, sizeof verb), S_OK);
  EXPECT_STREQ(verb, "edit");
  // The verb field holds the address of a text here instead of an offset, and such a call is
  // refused.
  InvokeCommandInfo textVerb{sizeof(InvokeCommandInfo), reinterpret_cast<std::uintptr_t>("edit"), nullptr};
  EXPECT_EQ(menu->InvokeCommand(&textVerb), E_FAIL);
  // An offset beyond the entries succeeds and does nothing.
  InvokeCommandInfo unknown{sizeof(InvokeCommandInfo), 77, nullptr};
  EXPECT_EQ(menu->InvokeCommand(&unknown), S_OK);
  menu->Release();
  EXPECT_TRUE(ParameterFiles().empty());
}

}  // namespace


namespace {

// Uses symlink_status, so a link is judged itself and not by its target.
fs::perms Mode(const fs::path& path) { return fs::symlink_status(path).permissions() & fs::perms::mask; }

// A command, named by its verb, and the options that have to follow the parameter file on the
// program's command line.
struct HandOverCase {
  const char* verb;
  std::vector<std::string> options;
};

void PrintTo(const HandOverCase& c, std::ostream* os) { *os << c.verb; }

class HandOver : public ContextMenuTest, public ::testing::WithParamInterface<HandOverCase> {};

TEST_P(HandOver, WritesAPrivateParameterFileAndStartsTheProgram) {
  // The selection is given as b, a, while the parameter file further down has to list a first: the
  // paths are handed over sorted.
  const std::string b = MakeFile("b.jpg").string();
  const std::string a = MakeFile("a.jpg").string();
  IContextMenu* menu = Open({b, a});
  HostMenu host;
  menu->QueryContextMenu(&host, 0, kFirst, kFirst + 100, CMF_NORMAL);
  // Stays at 99 if no entry has the verb; no entry has that offset, so no program would start and
  // the count of calls would fail the test.
  std::uint32_t offset = 99;
  // Covers the four commands that start the program at once; the fifth, which sets the left side,
  // comes after them.
  for (std::uint32_t i = 0; i < 4; ++i) {
    char verb[16] = "";
    menu->GetCommandString(i, GCS_VERBA, nullptr, verb, sizeof verb);
    if (verb == std::string(GetParam().verb)) offset = i;
  }
  InvokeCommandInfo info{sizeof(InvokeCommandInfo), offset, nullptr};
  EXPECT_EQ(menu->InvokeCommand(&info), S_OK);
  menu->Release();

  // The program runs as a process of its own, so its call may be recorded only after InvokeCommand
  // has returned.
  const auto calls = WaitForCalls(FProgram, 1);
  ASSERT_EQ(calls.size(), 1u);
  const auto& arguments = calls[0].arguments;
  ASSERT_FALSE(arguments.empty());
  ASSERT_EQ(arguments[0].rfind("/PARAMS=", 0), 0u);
  // Skips the 8 characters of "/PARAMS=".
  const fs::path parameters = arguments[0].substr(8);
  EXPECT_EQ(parameters.parent_path(), HandOverFolder());
  EXPECT_EQ(parameters.filename().string().rfind("QuorvelParams-", 0), 0u);
  EXPECT_EQ(parameters.extension(), ".txt");
  EXPECT_EQ(std::vector<std::string>(arguments.begin() + 1, arguments.end()), GetParam().options);
  // One path a line, each ended by CR LF, the last one too.
  EXPECT_EQ(calls[0].parameters, a + "\r\n" + b + "\r\n");
  // Mode 0600 for the file and 0700 for its folder: the paths are for the user alone.
  EXPECT_EQ(Mode(parameters), fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(Mode(HandOverFolder()), fs::perms::owner_all);
}

INSTANTIATE_TEST_SUITE_P(Commands, HandOver,
                         ::testing::Values(HandOverCase{"browse", {}},
                                           HandOverCase{"showmap", {"/SHOWMARKERS", "/ZOOM"}},
                                           HandOverCase{"edit", {"/EDIT"}}, HandOverCase{"rename", {"/RENAME"}}),
                         [](const auto& info) { return std::string(info.param.verb); });

TEST_F(ContextMenuTest, OtherFilesBrowseTheirFolder) {
  const fs::path text = MakeFile("notes/readme.txt");
  MakeFile("notes/clip.mp4");
  EXPECT_EQ(Invoke({text.string(), (text.parent_path() / "clip.mp4").string()}, "Browse"), S_OK);
  const auto calls = WaitForCalls(FProgram, 1);
  ASSERT_EQ(calls.size(), 1u);
  // Both files lie in the same folder, which is handed over once in their place.
  EXPECT_EQ(calls[0].parameters, text.parent_path().string() + "\r\n");
}

TEST_F(ContextMenuTest, EveryCommandLeavesItsOwnFileAndOldOnesGo) {
  // Made in advance with mode 0700, because a folder that others can write to is refused.
  fs::create_directories(HandOverFolder());
  fs::permissions(HandOverFolder(), fs::perms::owner_all);
  const fs::path old = HandOverFolder() / "QuorvelParams-old123.txt";
  const fs::path recent = HandOverFolder() / "QuorvelParams-new123.txt";
  // As old as the first file but without the prefix, so the clean-up has to leave it alone.
  const fs::path foreign = HandOverFolder() / "notes-old.txt";
  for (const auto& file : {old, recent, foreign}) WriteText(file, "x\r\n");
  // Two hours is past the age at which a parameter file is removed, while a file just written is
  // below it.
  const auto twoHoursAgo = fs::file_time_type::clock::now() - std::chrono::hours(2);
  fs::last_write_time(old, twoHoursAgo);
  fs::last_write_time(foreign, twoHoursAgo);

  const std::string image = MakeFile("a.jpg").string();
  EXPECT_EQ(Invoke({image}, "Edit"), S_OK);
  EXPECT_EQ(Invoke({image}, "Edit"), S_OK);
  const auto calls = WaitForCalls(FProgram, 2);
  ASSERT_EQ(calls.size(), 2u);
  // Each command writes under a new name, so a second one cannot replace the file before the first
  // program has read it.
  EXPECT_NE(calls[0].arguments[0], calls[1].arguments[0]);
  EXPECT_FALSE(fs::exists(old));
  EXPECT_TRUE(fs::exists(recent));
  EXPECT_TRUE(fs::exists(foreign));
  // The recent file and the two new ones; the old one is gone and the foreign one does not carry
  // the prefix.
  EXPECT_EQ(ParameterFiles().size(), 3u);
}

fs::path LeftSideFile(const fs::path& runtime) { return runtime / "quorvel" / "QuorvelLeftSide.txt"; }

// The left side, once set, is offered for comparison under a caption that names it, also after the
// host restarted; the comparison hands over both sides.
struct CompareCase {
  const char* name;
  std::vector<std::string> left;  // below the photo folder; a name ending in "/" is a folder
  // Both captions are used as prefixes by Invoke, so the set caption may leave out "for Compare";
  // the compare caption is also matched whole.
  std::string setCaption;
  std::string compareCaption;
};

void PrintTo(const CompareCase& c, std::ostream* os) { *os << c.name; }

class Comparison : public ContextMenuTest, public ::testing::WithParamInterface<CompareCase> {};

TEST_P(Comparison, TheLeftSideIsKeptAndHandedOverBeforeTheRight) {
  const CompareCase& c = GetParam();
  std::vector<std::string> left;
  for (const auto& name : c.left)
    left.push_back((name.back() == '/' ? MakeFolder(name) : MakeFile(name)).string());
  const std::vector<std::string> right{MakeFile("right/r.jpg").string()};
  // Five commands and a separator; a comparison would add a seventh line.
  EXPECT_EQ(Captions(right).size(), 6u) << "no comparison before a left side";
  EXPECT_EQ(Invoke(left, c.setCaption), S_OK);
  EXPECT_TRUE(WaitForCalls(FProgram, 0).empty()) << "setting the left side starts nothing";
  std::string expectedLeft;
  // The left side is stored sorted like any hand-over, so the expected text is built from a sorted
  // copy.
  std::vector<std::string> sorted = left;
  std::sort(sorted.begin(), sorted.end());
  for (const auto& path : sorted) expectedLeft += path + "\r\n";
  EXPECT_EQ(ReadText(LeftSideFile(FRuntime)), expectedLeft);
  EXPECT_EQ(Mode(LeftSideFile(FRuntime)), fs::perms::owner_read | fs::perms::owner_write);

  // The new copy of the library starts with no memory of the left side, so the comparison can only
  // come from the stored file.
  Unload();
  Load();
  const std::vector<std::string> captions = Captions(right);
  ASSERT_FALSE(captions.empty());
  EXPECT_EQ(captions.back(), c.compareCaption);
  EXPECT_EQ(Invoke(right, c.compareCaption), S_OK);
  const auto calls = WaitForCalls(FProgram, 1);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].arguments.size(), 1u) << "only the parameter file";
  // The line /COMPARE divides the sides: left paths, then the divider, then the right path.
  EXPECT_EQ(calls[0].parameters, expectedLeft + "/COMPARE\r\n" + right[0] + "\r\n");
  EXPECT_TRUE(fs::exists(LeftSideFile(FRuntime))) << "the left side stays for further comparisons";
}

// A single folder or image is named in the caption; several are named by kind, and a mix of images
// and folders has a wording of its own.
INSTANTIATE_TEST_SUITE_P(
    Sides, Comparison,
    ::testing::Values(CompareCase{"OneFolder", {"Left/"}, "Set as Left Folder", "Compare to Folder \"Left\"..."},
                      CompareCase{"Folders", {"x/", "y/"}, "Set as Left Folders", "Compare to Selected Folders..."},
                      CompareCase{"OneImage", {"l.jpg"}, "Set as Left Image File", "Compare to Image File \"l.jpg\"..."},
                      CompareCase{"Images", {"l.jpg", "m.nef"}, "Set as Left Image Files",
                                  "Compare to Selected Image Files..."},
                      CompareCase{"ImagesAndFolders", {"l.jpg", "z/"}, "Set as Left Side",
                                  "Compare to Selected Image Files and Folders..."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ContextMenuTest, ACompareWhoseLeftSideWentHandsOverTheSelectionAlone) {
  const std::string left = MakeFolder("left").string();
  const std::string right = MakeFile("r.jpg").string();
  EXPECT_EQ(Invoke({left}, "Set as Left Folder"), S_OK);
  IContextMenu* menu = Open({right});
  HostMenu host;
  menu->QueryContextMenu(&host, 0, kFirst, kFirst + 100, CMF_NORMAL);
  ASSERT_EQ(host.Captions().back(), "Compare to Folder \"left\"...");
  // Removed after the menu was built and before the command runs, so the entry is still on offer
  // when its left side is gone. The hand-over then has neither left paths nor the /COMPARE line.
  fs::remove(LeftSideFile(FRuntime));
  // The comparison is the last entry of the submenu.
  InvokeCommandInfo info{sizeof(InvokeCommandInfo), host.submenu->items.back().id - kFirst, nullptr};
  EXPECT_EQ(menu->InvokeCommand(&info), S_OK);
  menu->Release();
  const auto calls = WaitForCalls(FProgram, 1);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].parameters, right + "\r\n");
}

// A parameter file holds absolute paths only, one a line: a path a host gives relative to its own
// folder could read as the line between the sides of a comparison.
TEST_F(ContextMenuTest, ARelativePathIsNotHandedOver) {
  MessageLog log;
  // One relative path refuses the whole command, although the other path is absolute.
  EXPECT_EQ(Invoke({"COMPARE/a.jpg", MakeFile("b.jpg").string()}, "Edit", &log), E_FAIL);
  ASSERT_EQ(log.messages.size(), 1u);
  EXPECT_EQ(log.messages[0], "Only a full path can be handed over:\nCOMPARE/a.jpg");
  EXPECT_TRUE(WaitForCalls(FProgram, 0).empty());
  EXPECT_TRUE(ParameterFiles().empty());
}

// A condition under which nothing may be handed over. `prepare` runs after the image is made and
// before the menu is opened, and `lang` becomes LANG for the command.
struct RefusalCase {
  const char* name;
  std::function<void(ContextMenuTest&, const fs::path& program, const fs::path& runtime)> prepare;
  std::string lang;
  // Not a failure code in each case: a missing program shows its message and still gives S_OK,
  // while the other refusals give E_FAIL.
  HRESULT result;
  std::string message;  // the beginning of the one message shown
};

void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

class Refusal : public ContextMenuTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(Refusal, ShowsWhyAndWritesNothing) {
  const RefusalCase& c = GetParam();
  // The line break is chosen by the case's name, so renaming that case would quietly turn it into
  // one with an ordinary file.
  const std::string image = MakeFile(c.name == std::string("LineBreak") ? "a\nb.jpg" : "a.jpg").string();
  c.prepare(*this, FProgram, FRuntime);
  ScopedEnv lang("LANG", c.lang);
  MessageLog log;
  // The entry is found by its caption, which follows the language of the case.
  EXPECT_EQ(Invoke({image}, c.lang.rfind("de", 0) == 0 ? "Bilderdaten" : "Edit", &log), c.result);
  ASSERT_EQ(log.messages.size(), 1u);
  EXPECT_EQ(log.messages[0].rfind(c.message, 0), 0u) << log.messages[0];
  EXPECT_TRUE(WaitForCalls(FProgram, 0).empty());
  std::vector<fs::path> written;
  // Walks the whole runtime folder, so a file written through the link into "elsewhere" would be
  // found too.
  for (const auto& entry : fs::recursive_directory_iterator(FRuntime)) written.push_back(entry.path());
  for (const auto& path : written) EXPECT_NE(path.filename().string().rfind("QuorvelParams-", 0), 0u) << path;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Refusal,
    ::testing::Values(
        RefusalCase{"ProgramMissing", [](auto&, const fs::path& program, auto&) { fs::remove(program / "quorvel"); },
                    "C.UTF-8", S_OK, "Quorvel was not found:\n"},
        RefusalCase{"ProgramMissingInGerman",
                    [](auto&, const fs::path& program, auto&) { fs::remove(program / "quorvel"); }, "de_CH.UTF-8",
                    S_OK, "Quorvel wurde nicht gefunden:\n"},
        RefusalCase{"ProgramNotExecutable",
                    [](auto&, const fs::path& program, auto&) {
                      // Read and write without execute: the file is found, but starting it fails.
                      fs::permissions(program / "quorvel", fs::perms::owner_read | fs::perms::owner_write);
                    },
                    "C.UTF-8", E_FAIL, "Quorvel could not be started:\n"},
        RefusalCase{"LineBreak", [](auto&, auto&, auto&) {}, "C.UTF-8", E_FAIL,
                    "A path with a line break cannot be handed over:\n"},
        RefusalCase{"FolderIsALink",
                    [](auto&, auto&, const fs::path& runtime) {
                      // The target is private and owned by the user, so the link alone is the
                      // reason for the refusal.
                      fs::create_directories(runtime / "elsewhere");
                      fs::permissions(runtime / "elsewhere", fs::perms::owner_all);
                      fs::create_directory_symlink(runtime / "elsewhere", runtime / "quorvel");
                    },
                    "C.UTF-8", E_FAIL, "Quorvel could not be started:\n"},
        RefusalCase{"FolderOpenToOthers",
                    [](auto&, auto&, const fs::path& runtime) {
                      fs::create_directories(runtime / "quorvel");
                      // Mode 0703: others could add or replace files in the folder.
                      fs::permissions(runtime / "quorvel", fs::perms::owner_all | fs::perms::others_exec |
                                                               fs::perms::others_write);
                    },
                    "C.UTF-8", E_FAIL, "Quorvel could not be started:\n"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
