// The library's only exports.
#include <cstdio>
#include <exception>

#include "ClassFactory.h"
#include "Module.h"
#include "Registration.h"
#include "ShellExtApi.h"

using namespace qvshell;

extern "C" {

// Serves the one class the library knows. The factory starts with a reference of its own, which
// Release drops after QueryInterface: the caller's is then left, or the factory is deleted because
// the interface was refused.
__attribute__((visibility("default"))) HRESULT DllGetClassObject(const CLSID& clsid, const IID& iid, void** out) {
  if (out == nullptr) return E_POINTER;
  *out = nullptr;
  if (!(clsid == CLSID_QuorvelShellExt)) return CLASS_E_CLASSNOTAVAILABLE;
  ClassFactory* factory = nullptr;
  try {
    factory = new ClassFactory();
  } catch (...) {
    return E_OUTOFMEMORY;
  }
  const HRESULT result = factory->QueryInterface(iid, out);
  factory->Release();
  return result;
}

// ClassFactory and ContextMenu objects count themselves, so the answer is S_FALSE while one of
// them lives.
__attribute__((visibility("default"))) HRESULT DllCanUnloadNow() { return GObjectCount == 0 ? S_OK : S_FALSE; }

// A standard exception ends here as E_FAIL, since it must not pass through the C interface to the
// host.
__attribute__((visibility("default"))) HRESULT DllRegisterServer() {
  try {
    RegisterFileManagers();
    return S_OK;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "Quorvel: registration failed: %s\n", error.what());
    return E_FAIL;
  }
}

__attribute__((visibility("default"))) HRESULT DllUnregisterServer() {
  try {
    UnregisterFileManagers();
    return S_OK;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "Quorvel: unregistration failed: %s\n", error.what());
    return E_FAIL;
  }
}
}
