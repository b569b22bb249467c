#include "Registration.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "ContextMenu.h"
#include "ImageTypes.h"
#include "MenuTexts.h"
#include "Module.h"

extern char** environ;

namespace qvshell {

namespace fs = std::filesystem;

namespace {

constexpr int kToolTimeoutMs = 60000;
constexpr int kToolPollMs = 10;

// Every file we write carries this mark, so removal never takes a file of someone else.
constexpr const char* kMark = "X-Quorvel-Registered=true";
constexpr const char* kScriptMark = "# Registered by quorvel-shell";
constexpr const char* kXmlMark = "<!-- Registered by quorvel-shell -->";

struct Entry {
  Action action;
  Caption caption;
};

// Nautilus offers every script for every selection: the captions fit any of them.
const Entry kScripts[] = {
    {Action::BrowseDir, Caption::Browse},
    {Action::ShowOnMap, Caption::ShowOnMapSeveral},
    {Action::Edit, Caption::EditSeveral},
    {Action::Rename, Caption::RenameSeveral},
    {Action::SetLeftSideForCompare, Caption::SetLeftSide},
    {Action::CompareToLeftSide, Caption::CompareToLeftSide},
};

// Dolphin shows a service menu's actions only when every selected item matches its MimeType, and has
// no condition per action; the menus split by the selections for which the library offers their
// entries, all into one "Quorvel" submenu.
struct ServiceMenu {
  const char* file;
  std::string conditions;
  std::vector<Entry> entries;
};

std::vector<ServiceMenu> ServiceMenus() {
  const std::string images = "MimeType=" + ImageMimeTypes() + "\n";
  return {
      // Any selection: the library takes the folder of files that are no images.
      {"quorvel.desktop",
       "MimeType=application/octet-stream;inode/directory;\n",
       {{Action::BrowseDir, Caption::Browse},
        {Action::SetLeftSideForCompare, Caption::SetLeftSide},
        {Action::CompareToLeftSide, Caption::CompareToLeftSide}}},
      // Images alone: Dolphin cannot ask for "at least one image" in a mixed selection.
      {"quorvel-image.desktop",
       images + "X-KDE-RequiredNumberOfUrls=1\n",
       {{Action::ShowOnMap, Caption::ShowOnMapOne},
        {Action::Edit, Caption::EditOne},
        {Action::Rename, Caption::RenameOne}}},
      {"quorvel-images.desktop",
       images + "X-KDE-MinNumberOfUrls=2\n",
       {{Action::ShowOnMap, Caption::ShowOnMapSeveral},
        {Action::Edit, Caption::EditSeveral},
        {Action::Rename, Caption::RenameSeveral}}},
  };
}

// Dolphin 6 sorts a submenu's actions by their keys: the number keeps the library's order.
std::string ActionKey(Action action) {
  return "quorvel-" + std::to_string(static_cast<int>(action)) + "-" + ActionVerb(action);
}

// One argument of an Exec key: quoted as freedesktop.org desktop entries require, "%" doubled, and
// then the backslashes escaped once more for the string value.
std::string DesktopExecArgument(const std::string& argument) {
  std::string quoted = "\"";
  for (char c : argument) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += "\\\\";
    if (c == '%') quoted += '%';
    quoted += c;
  }
  return quoted + "\"";
}

std::string ShellArgument(const std::string& argument) {
  std::string quoted = "'";
  for (char c : argument) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

std::string ExecLine(const std::string& verb) { return DesktopExecArgument(LauncherPath()) + " " + verb + " %F"; }

std::string LocalizedKey(const std::string& key, Caption caption) {
  return key + "=" + CaptionText(caption, Language::English) + "\n" + key + "[de]=" +
         CaptionText(caption, Language::German) + "\n" + key + "[es]=" + CaptionText(caption, Language::Spanish) +
         "\n";
}

std::string ApplicationEntry() {
  return std::string("[Desktop Entry]\nType=Application\nVersion=1.0\nName=Quorvel\n") +
         "Comment=Geotag photographs and edit their metadata\nComment[de]=Fotos geotaggen und ihre Metadaten "
         "bearbeiten\nComment[es]=Geoetiquetar fotos y editar sus metadatos\nExec=" +
         ExecLine("browse") + "\nTerminal=false\nCategories=Graphics;Photography;\nMimeType=" + ImageMimeTypes() +
         "inode/directory;\n" + kMark + "\n";
}

std::string ServiceMenuText(const ServiceMenu& menu) {
  std::string text = "[Desktop Entry]\nType=Service\nX-KDE-ServiceTypes=KonqPopupMenu/Plugin\n" + menu.conditions +
                     "X-KDE-Submenu=Quorvel\nActions=";
  for (const auto& entry : menu.entries) text += ActionKey(entry.action) + ";";
  text += "\n" + std::string(kMark) + "\n";
  for (const auto& entry : menu.entries)
    text += "\n[Desktop Action " + ActionKey(entry.action) + "]\n" + LocalizedKey("Name", entry.caption) +
            "Exec=" + ExecLine(ActionVerb(entry.action)) + "\n";
  return text;
}

std::string NautilusScript(Action action) {
  return std::string("#!/bin/sh\n") + kScriptMark + "\nexec " + ShellArgument(LauncherPath()) + " " +
         ActionVerb(action) + " \"$@\"\n";
}

// The image types the shared database lacks.
std::string MimePackage() {
  std::string text = std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n") + kXmlMark +
                     "\n<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n";
  for (const ImageType& type : ImageTypes())
    if (type.comment != nullptr)
      text += std::string("  <mime-type type=\"") + type.mimeType + "\">\n    <comment>" + type.comment +
              "</comment>\n    <sub-class-of type=\"" + type.parentType + "\"/>\n    <glob pattern=\"*" +
              type.extension + "\"/>\n  </mime-type>\n";
  return text + "</mime-info>\n";
}

bool IsOurs(const fs::path& file) {
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line))
    if (line == kMark || line == kScriptMark || line == kXmlMark) return true;
  return false;
}

struct File {
  fs::path path;
  std::string content;
  fs::perms mode;
};

std::vector<File> Files() {
  const fs::path home = DataHome();
  const auto plain = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read;
  const auto executable = plain | fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
  std::vector<File> files{{home / "applications" / "quorvel.desktop", ApplicationEntry(), plain}};
  for (const auto& menu : ServiceMenus())
    files.push_back({home / "kio" / "servicemenus" / menu.file, ServiceMenuText(menu), executable});
  for (const auto& entry : kScripts)
    files.push_back({home / "nautilus" / "scripts" / "Quorvel" / CaptionText(entry.caption, UserLanguage()),
                     NautilusScript(entry.action), executable});
  files.push_back({home / "mime" / "packages" / "quorvel.xml", MimePackage(), plain});
  return files;
}

// What earlier registrations may have left where this one writes: the scripts are named in the
// language of their registration, and the service menus may have been split otherwise.
std::vector<fs::path> EarlierFiles() {
  const fs::path home = DataHome();
  std::vector<fs::path> found;
  std::error_code ignored;
  const fs::path scripts = home / "nautilus" / "scripts" / "Quorvel";
  if (fs::is_directory(scripts, ignored))
    for (const auto& item : fs::directory_iterator(scripts, ignored)) found.push_back(item.path());
  const fs::path menus = home / "kio" / "servicemenus";
  if (fs::is_directory(menus, ignored))
    for (const auto& item : fs::directory_iterator(menus, ignored)) {
      const std::string name = item.path().filename().string();
      if (name.rfind("quorvel", 0) == 0 && item.path().extension() == ".desktop") found.push_back(item.path());
    }
  return found;
}

void WriteFile(const File& file) {
  if (fs::exists(fs::symlink_status(file.path)) && !IsOurs(file.path))
    throw std::runtime_error(file.path.string() + ": a file of another program is in the way");
  const fs::path temp = file.path.string() + ".new";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out << file.content;
    out.close();
    if (!out) throw std::runtime_error(temp.string() + ": cannot be written");
  }
  fs::permissions(temp, file.mode);
  fs::rename(temp, file.path);
}

// Rebuilds the user's MIME database; without update-mime-database the types wait for the next
// rebuild by another program.
void UpdateMimeDatabase(const fs::path& folder) {
  const std::string tool = "update-mime-database";
  std::vector<std::string> arguments{tool, folder.string()};
  std::vector<char*> argv;
  for (auto& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int error = posix_spawnp(&pid, tool.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (error == ENOENT) return;
  if (error != 0) throw std::runtime_error(tool + ": " + std::strerror(error));
  // It takes well under a second; one that hangs is stopped rather than waited on.
  int status = 0;
  for (int waited = 0;; waited += kToolPollMs) {
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) break;
    if (done < 0 && errno != EINTR) throw std::runtime_error(tool + ": " + std::strerror(errno));
    if (waited >= kToolTimeoutMs) {
      kill(pid, SIGKILL);
      while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
      throw std::runtime_error(tool + " did not finish");
    }
    usleep(kToolPollMs * 1000);
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw std::runtime_error(tool + " failed");
}

// Removes folders that registration made and that are empty now, up to the data folder.
void RemoveEmptyFolders(fs::path folder) {
  const fs::path home = DataHome();
  std::error_code ignored;
  while (folder != home && folder.has_parent_path() && fs::is_empty(folder, ignored)) {
    if (!fs::remove(folder, ignored)) break;
    folder = folder.parent_path();
  }
}

void RemoveOurs(const std::vector<File>& files) {
  for (const auto& file : files) {
    if (fs::is_regular_file(fs::symlink_status(file.path)) && IsOurs(file.path)) fs::remove(file.path);
    RemoveEmptyFolders(file.path.parent_path());
  }
}

// The MIME folder holds only what update-mime-database made from its packages; when our package was
// the last one, the whole folder goes.
void RemoveMimeDatabase() {
  const fs::path mime = fs::path(DataHome()) / "mime";
  if (!fs::exists(mime)) return;
  const fs::path packages = mime / "packages";
  if (fs::exists(packages) && !fs::is_empty(packages))
    UpdateMimeDatabase(mime);
  else
    fs::remove_all(mime);
}

}  // namespace

std::string DataHome() {
  const char* data = std::getenv("XDG_DATA_HOME");
  if (data != nullptr && *data == '/') return data;
  const char* home = std::getenv("HOME");
  if (home == nullptr || *home == '\0') throw std::runtime_error("HOME is not set");
  return std::string(home) + "/.local/share";
}

void RegisterFileManagers() {
  const auto files = Files();
  std::vector<File> written;
  try {
    for (const auto& file : files) {
      fs::create_directories(file.path.parent_path());
      WriteFile(file);
      written.push_back(file);
    }
    UpdateMimeDatabase(fs::path(DataHome()) / "mime");
  } catch (...) {
    std::error_code ignored;
    for (const auto& file : written) fs::remove(file.path, ignored);
    for (const auto& file : files) RemoveEmptyFolders(file.path.parent_path());
    if (!fs::exists(fs::path(DataHome()) / "mime" / "packages")) fs::remove_all(fs::path(DataHome()) / "mime", ignored);
    throw;
  }
  // Only now that this registration stands do the earlier one's other files go.
  std::vector<File> earlier;
  for (const auto& path : EarlierFiles())
    if (std::none_of(files.begin(), files.end(), [&](const File& file) { return file.path == path; }))
      earlier.push_back({path, {}, {}});
  RemoveOurs(earlier);
}

void UnregisterFileManagers() {
  std::vector<File> files = Files();
  for (const auto& path : EarlierFiles()) files.push_back({path, {}, {}});
  RemoveOurs(files);
  RemoveMimeDatabase();
}

}  // namespace qvshell
