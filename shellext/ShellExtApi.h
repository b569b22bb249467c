// The binary interface between the context-menu library and its hosts: a small COM-like ABI with the
// Windows values for GUIDs and HRESULTs, and host-supplied stand-ins for menus, message boxes and the
// dropped-files data object. Interfaces are abstract classes whose vtables start with IUnknown's three
// entries, so a host built by any C++ compiler for this platform can drive the library.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qvshell {

using HRESULT = std::int32_t;
using ULONG = std::uint32_t;

struct GUID {
  std::uint32_t Data1;
  std::uint16_t Data2;
  std::uint16_t Data3;
  std::uint8_t Data4[8];
};
using IID = GUID;
using CLSID = GUID;

inline bool operator==(const GUID& a, const GUID& b) {
  if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3) return false;
  for (int i = 0; i < 8; ++i)
    if (a.Data4[i] != b.Data4[i]) return false;
  return true;
}

constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_NOTIMPL = static_cast<HRESULT>(0x80004001u);
constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002u);
constexpr HRESULT E_POINTER = static_cast<HRESULT>(0x80004003u);
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);
constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);
constexpr HRESULT DV_E_FORMATETC = static_cast<HRESULT>(0x80040064u);
constexpr HRESULT CLASS_E_NOAGGREGATION = static_cast<HRESULT>(0x80040110u);
constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = static_cast<HRESULT>(0x80040111u);

// A success result of QueryContextMenu carries the number of ids used in its code.
constexpr HRESULT MakeSuccess(std::uint16_t code) { return static_cast<HRESULT>(code); }
constexpr bool Succeeded(HRESULT hr) { return hr >= 0; }

constexpr IID IID_IUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0, 0, 0, 0, 0, 0x46}};
constexpr IID IID_IClassFactory = {0x00000001, 0x0000, 0x0000, {0xC0, 0x00, 0, 0, 0, 0, 0, 0x46}};
constexpr IID IID_IDataObject = {0x0000010E, 0x0000, 0x0000, {0xC0, 0x00, 0, 0, 0, 0, 0, 0x46}};
constexpr IID IID_IContextMenu = {0x000214E4, 0x0000, 0x0000, {0xC0, 0x00, 0, 0, 0, 0, 0, 0x46}};
constexpr IID IID_IShellExtInit = {0x000214E8, 0x0000, 0x0000, {0xC0, 0x00, 0, 0, 0, 0, 0, 0x46}};

// The context-menu handler of the program.
constexpr CLSID CLSID_QuorvelShellExt = {
    0x7506374C, 0xA693, 0x427B, {0x8D, 0xDD, 0x99, 0xDA, 0xFB, 0x79, 0x43, 0x3D}};

// QueryContextMenu flags.
constexpr std::uint32_t CMF_NORMAL = 0x0000;
constexpr std::uint32_t CMF_DEFAULTONLY = 0x0001;
constexpr std::uint32_t CMF_VERBSONLY = 0x0002;
constexpr std::uint32_t CMF_EXPLORE = 0x0004;
constexpr std::uint32_t CMF_NOVERBS = 0x0008;

// GetCommandString kinds.
constexpr std::uint32_t GCS_VERBA = 0x0000;

// The clipboard format of a dropped-files block.
constexpr std::uint32_t CF_HDROP = 15;

class IUnknown {
 public:
  virtual HRESULT QueryInterface(const IID& iid, void** out) = 0;
  virtual ULONG AddRef() = 0;
  virtual ULONG Release() = 0;

 protected:
  ~IUnknown() = default;
};

class IClassFactory : public IUnknown {
 public:
  virtual HRESULT CreateInstance(IUnknown* outer, const IID& iid, void** out) = 0;
  virtual HRESULT LockServer(bool lock) = 0;

 protected:
  ~IClassFactory() = default;
};

// What GetData hands out for CF_HDROP: paths, each ending in NUL, and one more NUL after the last.
// The block belongs to the data object and stays valid while the caller holds a reference to it.
struct DropBlock {
  const char* data;
  std::size_t size;
};

class IDataObject : public IUnknown {
 public:
  virtual HRESULT GetData(std::uint32_t format, DropBlock* medium) = 0;

 protected:
  ~IDataObject() = default;
};

// A menu of the host in place of an HMENU. Popups made by CreatePopup belong to the host.
class IHostMenu {
 public:
  virtual IHostMenu* CreatePopup() = 0;
  virtual HRESULT AppendItem(std::uint32_t id, const char* caption) = 0;
  virtual HRESULT AppendSeparator() = 0;
  virtual HRESULT InsertSubmenu(std::uint32_t position, std::uint32_t id, const char* caption,
                                IHostMenu* popup) = 0;

 protected:
  ~IHostMenu() = default;
};

// Where the library's messages go in place of message boxes.
class IMessageSink {
 public:
  virtual void ShowMessage(const char* caption, const char* text) = 0;

 protected:
  ~IMessageSink() = default;
};

struct InvokeCommandInfo {
  std::uint32_t size;      // sizeof(InvokeCommandInfo)
  std::uintptr_t verb;     // a menu offset in the low word, or a pointer to a text verb
  IMessageSink* messages;  // may be null: messages then go to standard error
};

class IShellExtInit : public IUnknown {
 public:
  virtual HRESULT Initialize(const void* folder, IDataObject* data, const void* key) = 0;

 protected:
  ~IShellExtInit() = default;
};

class IContextMenu : public IUnknown {
 public:
  virtual HRESULT QueryContextMenu(IHostMenu* menu, std::uint32_t index, std::uint32_t firstId,
                                   std::uint32_t lastId, std::uint32_t flags) = 0;
  virtual HRESULT InvokeCommand(const InvokeCommandInfo* info) = 0;
  virtual HRESULT GetCommandString(std::uintptr_t offset, std::uint32_t kind, std::uint32_t* reserved,
                                   char* buffer, std::uint32_t size) = 0;

 protected:
  ~IContextMenu() = default;
};

}  // namespace qvshell

extern "C" {
qvshell::HRESULT DllGetClassObject(const qvshell::CLSID& clsid, const qvshell::IID& iid, void** out);
qvshell::HRESULT DllCanUnloadNow();
qvshell::HRESULT DllRegisterServer();
qvshell::HRESULT DllUnregisterServer();
}
