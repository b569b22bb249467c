// The context-menu object: collects the selected folders and images, offers the program's submenu
// and hands the selection over to the program.
#pragma once

#include <array>
#include <atomic>
#include <memory>
#include <string>

#include "MenuTexts.h"
#include "PathList.h"
#include "ShellExtApi.h"

namespace qvshell {

// Reserved holds its place and gets no entry.
enum class Action { BrowseDir, ShowOnMap, Edit, Rename, Reserved, SetLeftSideForCompare, CompareToLeftSide };
constexpr int kActionCount = 7;

// The verb of an action as the launcher names it.
const char* ActionVerb(Action action);

class ContextMenu final : public IShellExtInit, public IContextMenu {
 public:
  ContextMenu();
  ContextMenu(const ContextMenu&) = delete;
  ContextMenu& operator=(const ContextMenu&) = delete;

  HRESULT QueryInterface(const IID& iid, void** out) override;
  ULONG AddRef() override;
  ULONG Release() override;

  HRESULT Initialize(const void* folder, IDataObject* data, const void* key) override;
  HRESULT QueryContextMenu(IHostMenu* menu, std::uint32_t index, std::uint32_t firstId, std::uint32_t lastId,
                           std::uint32_t flags) override;
  HRESULT InvokeCommand(const InvokeCommandInfo* info) override;
  HRESULT GetCommandString(std::uintptr_t offset, std::uint32_t kind, std::uint32_t* reserved, char* buffer,
                           std::uint32_t size) override;

 private:
  ~ContextMenu();
  void ProcessCommand(Action action, IMessageSink* messages);
  void Show(IMessageSink* messages, const std::string& text);

  std::atomic<ULONG> FRefCount{1};
  std::unique_ptr<PathList> FFiles;
  int FFilesCount = 0;
  int FDirsCount = 0;
  std::array<int, kActionCount> FMenuCommandID{};
  Language FLanguage = Language::English;
};

}  // namespace qvshell
