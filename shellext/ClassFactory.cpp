/*
 * Hands out ContextMenu objects under COM's reference rules and counts itself in GObjectCount for
 * as long as it lives.
 */
#include "ClassFactory.h"

#include "ContextMenu.h"
#include "Module.h"

namespace qvshell {

ClassFactory::ClassFactory() { ++GObjectCount; }

ClassFactory::~ClassFactory() { --GObjectCount; }

HRESULT ClassFactory::QueryInterface(const IID& iid, void** out) {
  if (out == nullptr) return E_POINTER;
  *out = nullptr;
  if (!(iid == IID_IUnknown || iid == IID_IClassFactory)) return E_NOINTERFACE;
  *out = static_cast<IClassFactory*>(this);
  AddRef();
  return S_OK;
}

ULONG ClassFactory::AddRef() { return ++FRefCount; }

ULONG ClassFactory::Release() {
  const ULONG count = --FRefCount;
  if (count == 0) delete this;
  return count;
}

HRESULT ClassFactory::CreateInstance(IUnknown* outer, const IID& iid, void** out) {
  if (out == nullptr) return E_POINTER;
  *out = nullptr;
  if (outer != nullptr) return CLASS_E_NOAGGREGATION;
  ContextMenu* menu = nullptr;
  try {
    menu = new ContextMenu();
  } catch (...) {
    return E_OUTOFMEMORY;
  }
  const HRESULT result = menu->QueryInterface(iid, out);
  // The new menu starts with one reference and a successful QueryInterface adds the caller's.
  // Dropping the first leaves the caller as owner, or deletes the menu when the interface was
  // refused.
  menu->Release();
  return result;
}

HRESULT ClassFactory::LockServer(bool) { return S_OK; }

}  // namespace qvshell
