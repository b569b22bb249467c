/*
 * Turns a file manager's selection into a submenu and passes the chosen action to the program.
 * Initialize sorts the selection into folders and images, QueryContextMenu builds the entries and
 * notes their offsets, and InvokeCommand and GetCommandString find the action again by its offset.
 * ProcessCommand writes the paths to a parameter file and starts the program with it, or saves
 * them as the left side. The calls have to come in that order, as the later ones rely on fields
 * filled by the earlier.
 */
#include "ContextMenu.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "CompareSides.h"
#include "HandOver.h"
#include "ImageTypes.h"
#include "Module.h"

namespace qvshell {

namespace {

bool HasLineBreak(const std::string& path) { return path.find_first_of("\r\n") != std::string::npos; }

}  // namespace

const char* ActionVerb(Action action) {
  // Indexed by the value of Action; the empty text at index 4 belongs to Reserved.
  static const char* const verbs[kActionCount] = {"browse", "showmap", "edit", "rename", "", "setleft", "compare"};
  return verbs[static_cast<int>(action)];
}

ContextMenu::ContextMenu() : FFiles(std::make_unique<PathList>()) {
  // Zero is a valid offset, so -1 marks an action without an entry.
  FMenuCommandID.fill(-1);
  // Counted last: if the list cannot be made, the constructor throws, no destructor runs and the
  // count stays right.
  ++GObjectCount;
}

ContextMenu::~ContextMenu() { --GObjectCount; }

HRESULT ContextMenu::QueryInterface(const IID& iid, void** out) {
  if (out == nullptr) return E_POINTER;
  *out = nullptr;
  // IUnknown is answered with the same base each time, because COM compares that pointer to tell
  // objects apart.
  if (iid == IID_IUnknown || iid == IID_IShellExtInit)
    *out = static_cast<IShellExtInit*>(this);
  else if (iid == IID_IContextMenu)
    *out = static_cast<IContextMenu*>(this);
  else
    return E_NOINTERFACE;
  AddRef();
  return S_OK;
}

ULONG ContextMenu::AddRef() { return ++FRefCount; }

ULONG ContextMenu::Release() {
  const ULONG count = --FRefCount;
  if (count == 0) delete this;
  return count;
}

HRESULT ContextMenu::Initialize(const void*, IDataObject* data, const void*) {
  try {
    // Emptied first, so that a second call, even one without data, leaves nothing of the earlier
    // selection behind.
    FFilesCount = 0;
    FDirsCount = 0;
    FFiles = std::make_unique<PathList>();
    if (data == nullptr) return E_INVALIDARG;
    DropBlock block{nullptr, 0};
    const HRESULT result = data->GetData(CF_HDROP, &block);
    if (!Succeeded(result)) return result;
    std::string otherFolder;
    std::size_t at = 0;
    // Paths end with a NUL and an empty one ends the list: "/a" and "/b" start at 0 and 3, and the
    // NUL at 6 stops the loop. strnlen keeps within the block if the last NUL is absent.
    while (block.data != nullptr && at < block.size && block.data[at] != '\0') {
      const std::size_t length = strnlen(block.data + at, block.size - at);
      const std::string path(block.data + at, length);
      at += length + 1;
      if (IsFolder(path)) {
        // Counted only when Add gives zero or more, since SetLeftCaption compares the counts with
        // the list's size.
        if (FFiles->Add(path) >= 0) ++FDirsCount;
      } else if (IsImageFile(path)) {
        if (FFiles->Add(path) >= 0) ++FFilesCount;
      } else if (otherFolder.empty()) {
        otherFolder = FolderOf(path);
      }
    }
    // Other files matter only when no folder or image was taken: the folder of the first of them
    // then stands for the selection.
    if (FFiles->Count() == 0 && !otherFolder.empty()) {
      FFiles->Add(otherFolder);
      FDirsCount = 1;
    }
    return result;
  } catch (...) {
    return E_OUTOFMEMORY;
  }
}

HRESULT ContextMenu::QueryContextMenu(IHostMenu* menu, std::uint32_t index, std::uint32_t firstId, std::uint32_t,
                                      std::uint32_t flags) {
  // CMF_EXPLORE or CMF_VERBSONLY overrides the two flags that keep the submenu away. Success with
  // 0 tells the host that no ids were used.
  if (((flags & (CMF_DEFAULTONLY | CMF_NOVERBS)) != 0 && (flags & (CMF_EXPLORE | CMF_VERBSONLY)) == 0) ||
      (FFilesCount == 0 && FDirsCount == 0))
    return MakeSuccess(0);
  if (menu == nullptr) return E_INVALIDARG;
  try {
    // Offsets from an earlier query must not survive, or an action that has no entry now could
    // still be found.
    FMenuCommandID.fill(-1);
    FLanguage = UserLanguage();
    IHostMenu* popup = menu->CreatePopup();
    if (popup == nullptr) return E_FAIL;
    auto append = [&](Action action, int offset, const std::string& caption) {
      popup->AppendItem(firstId + static_cast<std::uint32_t>(offset), caption.c_str());
      // The offset is kept, not the id, because the host later names an entry by its distance from
      // firstId.
      FMenuCommandID[static_cast<int>(action)] = offset;
    };
    int offset = 0;
    append(Action::BrowseDir, offset++, CaptionText(Caption::Browse, FLanguage));
    if (FFilesCount > 0) {
      const bool one = FFilesCount == 1;
      append(Action::ShowOnMap, offset++, CaptionText(one ? Caption::ShowOnMapOne : Caption::ShowOnMapSeveral, FLanguage));
      append(Action::Edit, offset++, CaptionText(one ? Caption::EditOne : Caption::EditSeveral, FLanguage));
      append(Action::Rename, offset++, CaptionText(one ? Caption::RenameOne : Caption::RenameSeveral, FLanguage));
    }
    popup->AppendSeparator();
    append(Action::SetLeftSideForCompare, offset++,
           CaptionText(SetLeftCaption(FDirsCount, FFilesCount, FFiles->Count()), FLanguage));
    // The left side is read from its file: every entry of a file manager runs in a process of its own.
    if (const std::optional<std::string> left = ReadLeftSide()) {
      const LeftSide side = CountLeftSide(*left);
      if (const std::optional<Caption> compare = CompareCaption(side))
        append(Action::CompareToLeftSide, offset++, CaptionText(*compare, FLanguage, side.name));
    }
    menu->InsertSubmenu(index, firstId, "Quorvel", popup);
    // Returns the number of offsets used: one image with a usable left side takes 0 to 5 and gives
    // 6, folders alone without a left side give 2.
    return MakeSuccess(static_cast<std::uint16_t>(offset));
  } catch (const std::exception& error) {
    std::fprintf(stderr, "Quorvel: %s\n", error.what());
    return E_FAIL;
  }
}

HRESULT ContextMenu::InvokeCommand(const InvokeCommandInfo* info) {
  if (info == nullptr) return E_INVALIDARG;
  // By the Windows convention a value above the low word is a pointer to a verb's text, which is
  // not accepted here.
  if ((info->verb >> 16) != 0) return E_FAIL;
  const int offset = static_cast<int>(info->verb & 0xFFFF);
  for (int action = 0; action < kActionCount; ++action) {
    if (FMenuCommandID[action] != offset) continue;
    try {
      ProcessCommand(static_cast<Action>(action), info->messages);
    } catch (const HandOverError& error) {
      Show(info->messages, MessageText(Message::StartFailed, FLanguage) + "\n" + error.what());
      return E_FAIL;
    } catch (...) {
      return E_FAIL;
    }
    break;
  }
  return S_OK;
}

HRESULT ContextMenu::GetCommandString(std::uintptr_t offset, std::uint32_t kind, std::uint32_t*, char* buffer,
                                      std::uint32_t size) {
  if (kind != GCS_VERBA || buffer == nullptr || size == 0) return E_INVALIDARG;
  for (int action = 0; action < kActionCount; ++action) {
    // The sign is tested first: cast to an unsigned type, -1 would become the largest offset.
    if (FMenuCommandID[action] < 0 || static_cast<std::uintptr_t>(FMenuCommandID[action]) != offset) continue;
    const char* verb = ActionVerb(static_cast<Action>(action));
    // The closing NUL needs room too, so "browse" takes a size of at least 7.
    if (std::strlen(verb) >= size) return E_INVALIDARG;
    std::strcpy(buffer, verb);
    return S_OK;
  }
  return E_INVALIDARG;
}

void ContextMenu::Show(IMessageSink* messages, const std::string& text) {
  if (messages != nullptr)
    messages->ShowMessage("Quorvel", text.c_str());
  else
    std::fprintf(stderr, "Quorvel: %s\n", text.c_str());
}

void ContextMenu::ProcessCommand(Action action, IMessageSink* messages) {
  const auto& files = FFiles->Items();
  if (files.empty()) {
    Show(messages, MessageText(Message::NoFilesSelected, FLanguage));
    return;
  }
  const std::string program = ProgramPath();
  if (access(program.c_str(), F_OK) != 0) {
    Show(messages, MessageText(Message::ProgramNotFound, FLanguage) + "\n" + program);
    return;
  }
  // One absolute path a line: no path can then read as the program's compare line.
  for (const auto& path : files) {
    if (HasLineBreak(path)) {
      Show(messages, MessageText(Message::LineBreakInPath, FLanguage) + "\n" + path);
      // This is not a HandOverError, so InvokeCommand returns E_FAIL without showing a second
      // message.
      throw std::runtime_error("line break in a path");
    }
    if (path.front() != '/') {
      Show(messages, MessageText(Message::RelativePath, FLanguage) + "\n" + path);
      throw std::runtime_error("relative path");
    }
  }
  if (action == Action::SetLeftSideForCompare) {
    SaveLeftSide(JoinLines(files));
    return;
  }
  std::string content = JoinLines(files);
  // A comparison hands over both sides; one whose left side has gone hands over the selection alone.
  if (action == Action::CompareToLeftSide)
    if (std::optional<std::string> left = ReadLeftSide(); left && !left->empty()) {
      // The compare line has to stand on a line of its own, even if the saved text lacks its last
      // line break.
      if (left->back() != '\n') *left += "\r\n";
      content = *left + kCompareLine + "\r\n" + content;
    }
  const std::string folder = HandOverFolder();
  // A parameter file stays behind after a successful start, as the program still has to read it;
  // old ones are cleared here.
  RemoveOldParameterFiles(folder);
  const std::string parameters = WriteParameterFile(folder, content);
  std::vector<std::string> arguments{"/PARAMS=" + parameters};
  if (action == Action::ShowOnMap) arguments.insert(arguments.end(), {"/SHOWMARKERS", "/ZOOM"});
  if (action == Action::Edit) arguments.push_back("/EDIT");
  if (action == Action::Rename) arguments.push_back("/RENAME");
  try {
    StartProgram(program, arguments);
  } catch (...) {
    // No program will read the file now, so it goes at once and the error travels on to
    // InvokeCommand.
    unlink(parameters.c_str());
    throw;
  }
}

}  // namespace qvshell

