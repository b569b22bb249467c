// quorvel-shell: runs the context-menu library for the file managers' entries and registers them.
//   quorvel-shell COMMAND PATH...   browse, showmap, edit, rename, setleft or compare
//   quorvel-shell --menu PATH...    prints the menu for the paths as JSON lines
//   quorvel-shell --register | --unregister
#include <dlfcn.h>
#include <limits.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "ShellExtApi.h"

extern char** environ;

using namespace qvshell;

namespace {

// The range of ids offered to the library. Starting at 1 makes ids and offsets differ, so the
// first id has to be subtracted before the library is asked about an entry: id 3 is offset 2.
constexpr std::uint32_t kFirstId = 1;
constexpr std::uint32_t kLastId = 0x7FFF;

// The folder comes from the running executable and not from argv[0], so a start through PATH or a
// link still finds the library beside the real file.
std::string OwnFolder() {
  char buffer[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) return ".";
  std::string path(buffer, static_cast<std::size_t>(n));
  return path.substr(0, path.rfind('/'));
}

// Makes a path full by putting the working folder before it, without looking the path up: in
// "/home/u", "./a.jpg" gives "/home/u/a.jpg" and "." gives "/home/u". A ".." stays in the path.
// When the working folder cannot be read, the path comes back as it was.
std::string Absolute(const std::string& path) {
  if (!path.empty() && path[0] == '/') return path;
  char buffer[PATH_MAX];
  if (getcwd(buffer, sizeof buffer) == nullptr) return path;
  std::string folder = buffer;
  std::string relative = path;
  while (relative.rfind("./", 0) == 0) relative.erase(0, 2);
  if (relative.empty() || relative == ".") return folder;
  return (folder == "/" ? "" : folder) + "/" + relative;
}

// Hands the selection to the library as one block: each path followed by a zero, and one more zero
// at the end, so "/a" and "/b" make 7 bytes. It lives on the stack of RunMenu, so the reference
// counts are constants and Release frees nothing.
class DataObject final : public IDataObject {
 public:
  explicit DataObject(const std::vector<std::string>& paths) {
    for (const auto& path : paths) FBlock += path + '\0';
    FBlock += '\0';
  }
  HRESULT QueryInterface(const IID& iid, void** out) override {
    if (!(iid == IID_IUnknown || iid == IID_IDataObject)) return E_NOINTERFACE;
    *out = this;
    return S_OK;
  }
  ULONG AddRef() override { return 1; }
  ULONG Release() override { return 1; }
  HRESULT GetData(std::uint32_t format, DropBlock* medium) override {
    if (format != CF_HDROP) return DV_E_FORMATETC;
    // The block is lent, not copied: the pointer holds only as long as this object does.
    medium->data = FBlock.data();
    medium->size = FBlock.size();
    return S_OK;
  }

 private:
  std::string FBlock;
};

struct Item {
  std::uint32_t id;
  std::string caption;
};

// Takes the place of a file manager's menu and records what the library appends. Popups belong to
// the menu that created them; FSubmenu merely points to the last one inserted, and its items are
// what RunMenu goes through.
class Menu final : public IHostMenu {
 public:
  IHostMenu* CreatePopup() override {
    FPopups.push_back(std::make_unique<Menu>());
    return FPopups.back().get();
  }
  HRESULT AppendItem(std::uint32_t id, const char* caption) override {
    FItems.push_back({id, caption});
    return S_OK;
  }
  HRESULT AppendSeparator() override { return S_OK; }
  HRESULT InsertSubmenu(std::uint32_t, std::uint32_t, const char*, IHostMenu* popup) override {
    FSubmenu = static_cast<Menu*>(popup);
    return S_OK;
  }
  const std::vector<Item>& SubmenuItems() const {
    static const std::vector<Item> none;
    return FSubmenu != nullptr ? FSubmenu->FItems : none;
  }

 private:
  std::vector<std::unique_ptr<Menu>> FPopups;
  std::vector<Item> FItems;
  Menu* FSubmenu = nullptr;
};

bool OnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  if (path == nullptr) return false;
  std::string folders = path;
  std::size_t start = 0;
  // The last folder has no colon after it: for "/usr/bin:/bin" the second turn ends at 13 and sets
  // start to 14, past the size, which stops the loop.
  while (start <= folders.size()) {
    auto end = folders.find(':', start);
    if (end == std::string::npos) end = folders.size();
    const std::string candidate = folders.substr(start, end - start) + "/" + program;
    if (end > start && access(candidate.c_str(), X_OK) == 0) return true;
    start = end + 1;
  }
  return false;
}

// Notification servers may read a body as markup: a path in it must show as it is.
std::string EscapeMarkup(const char* text) {
  std::string escaped;
  for (const char* c = text; *c != '\0'; ++c) {
    switch (*c) {
      case '&': escaped += "&amp;"; break;
      case '<': escaped += "&lt;"; break;
      case '>': escaped += "&gt;"; break;
      case '"': escaped += "&quot;"; break;
      case '\'': escaped += "&apos;"; break;
      default: escaped += *c;
    }
  }
  return escaped;
}

// Writes to standard error first, so the message exists even without a desktop, and then shows a
// notification when notify-send is there. A notification that fails is ignored.
class Messages final : public IMessageSink {
 public:
  void ShowMessage(const char* caption, const char* text) override {
    std::fprintf(stderr, "%s: %s\n", caption, text);
    if (!OnPath("notify-send")) return;
    std::vector<std::string> arguments{"notify-send", caption, EscapeMarkup(text)};
    std::vector<char*> argv;
    // argv points into these strings, so the vector must not change until the spawn is done.
    for (auto& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, "notify-send", nullptr, nullptr, argv.data(), environ) != 0) return;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }
};

std::string JsonString(const std::string& text) {
  std::string json = "\"";
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      json += '\\';
      json += static_cast<char>(c);
    } else if (c < 0x20) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", c);
      json += escape;
    } else {
      json += static_cast<char>(c);
    }
  }
  return json + "\"";
}

struct Library {
  void* handle = nullptr;
  HRESULT (*getClassObject)(const CLSID&, const IID&, void**) = nullptr;
  HRESULT (*registerServer)() = nullptr;
  HRESULT (*unregisterServer)() = nullptr;
};

bool Load(Library& library) {
  const std::string path = OwnFolder() + "/libquorvelshellext.so";
  library.handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (library.handle == nullptr) {
    std::fprintf(stderr, "quorvel-shell: %s\n", dlerror());
    return false;
  }
  library.getClassObject =
      reinterpret_cast<HRESULT (*)(const CLSID&, const IID&, void**)>(dlsym(library.handle, "DllGetClassObject"));
  library.registerServer = reinterpret_cast<HRESULT (*)()>(dlsym(library.handle, "DllRegisterServer"));
  library.unregisterServer = reinterpret_cast<HRESULT (*)()>(dlsym(library.handle, "DllUnregisterServer"));
  if (library.getClassObject == nullptr || library.registerServer == nullptr || library.unregisterServer == nullptr) {
    std::fprintf(stderr, "quorvel-shell: %s lacks its exports\n", path.c_str());
    return false;
  }
  return true;
}

int Usage() {
  std::fprintf(stderr,
               "Usage: quorvel-shell browse|showmap|edit|rename|setleft|compare PATH...\n"
               "       quorvel-shell --menu PATH...\n"
               "       quorvel-shell --register | --unregister\n");
  return 2;
}

// Plays the file manager's part: factory, object, Initialize with the selection, then
// QueryContextMenu, whose entries are matched to the command by verb. An empty command lists the
// entries instead, and a list without entries is still a success. Gives 0 on success and 1 on
// failure, as the exit status.
int RunMenu(const Library& library, const std::string& command, const std::vector<std::string>& paths) {
  Messages messages;
  // The library offers nothing for an empty selection, so it would find no entry to name.
  if (!command.empty() && paths.empty()) {
    messages.ShowMessage("Quorvel", "No files selected.");
    return 1;
  }
  IClassFactory* factory = nullptr;
  if (!Succeeded(library.getClassObject(CLSID_QuorvelShellExt, IID_IClassFactory, reinterpret_cast<void**>(&factory))))
    return 1;
  IShellExtInit* init = nullptr;
  const HRESULT created = factory->CreateInstance(nullptr, IID_IShellExtInit, reinterpret_cast<void**>(&init));
  // The factory has done its work whether or not the object was made, so it is released before the
  // check.
  factory->Release();
  if (!Succeeded(created)) return 1;
  IContextMenu* menu = nullptr;
  init->QueryInterface(IID_IContextMenu, reinterpret_cast<void**>(&menu));
  DataObject data(paths);
  int result = 1;
  Menu root;
  if (menu != nullptr && Succeeded(init->Initialize(nullptr, &data, nullptr)) &&
      Succeeded(menu->QueryContextMenu(&root, 0, kFirstId, kLastId, CMF_NORMAL))) {
    bool found = false;
    for (const auto& item : root.SubmenuItems()) {
      // Cleared for each entry, so a verb the library does not fill in matches no command.
      char verb[32] = "";
      const std::uint32_t offset = item.id - kFirstId;
      menu->GetCommandString(offset, GCS_VERBA, nullptr, verb, sizeof verb);
      if (command.empty()) {
        std::printf("{\"id\":%u,\"verb\":%s,\"caption\":%s}\n", offset, JsonString(verb).c_str(),
                    JsonString(item.caption).c_str());
      } else if (command == verb) {
        found = true;
        InvokeCommandInfo info{sizeof(InvokeCommandInfo), offset, &messages};
        result = Succeeded(menu->InvokeCommand(&info)) ? 0 : 1;
      }
    }
    if (command.empty()) result = 0;
    if (!command.empty() && !found) {
      // The list has a first path here, since a command without paths returned at the top.
      std::string text = "\"" + command + "\" is not offered for ";
      text += paths.front() + (paths.size() > 1 ? " and the others" : "");
      // The static entries of the file managers offer a comparison before any left side exists.
      if (command == "compare") text = "No left side has been set: choose \"Set as Left Side for Compare\" first.";
      messages.ShowMessage("Quorvel", text.c_str());
    }
  }
  // The library's object is let go while root, data and messages still exist, as these are
  // destroyed only on return.
  if (menu != nullptr) menu->Release();
  init->Release();
  return result;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  const std::string command = argv[1];
  std::vector<std::string> paths;
  for (int i = 2; i < argc; ++i) paths.push_back(Absolute(argv[i]));
  Library library;
  if (!Load(library)) return 1;
  if (command == "--register") return Succeeded(library.registerServer()) ? 0 : 1;
  if (command == "--unregister") return Succeeded(library.unregisterServer()) ? 0 : 1;
  if (command == "--menu") return RunMenu(library, "", paths);
  // A word outside this list gives the usage text and exit status 2, without asking the library
  // for a menu.
  for (const char* verb : {"browse", "showmap", "edit", "rename", "setleft", "compare"})
    if (command == verb) return RunMenu(library, command, paths);
  return Usage();
}
