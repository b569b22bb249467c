// The class factory that makes context-menu objects.
#pragma once

#include <atomic>

#include "ShellExtApi.h"

namespace qvshell {

// Starts with one reference, held by whoever called new, and deletes itself in Release when the
// count reaches zero. The private destructor rules out stack objects and a plain delete from
// outside.
class ClassFactory final : public IClassFactory {
 public:
  ClassFactory();
  ClassFactory(const ClassFactory&) = delete;
  ClassFactory& operator=(const ClassFactory&) = delete;

  HRESULT QueryInterface(const IID& iid, void** out) override;
  ULONG AddRef() override;
  ULONG Release() override;
  HRESULT CreateInstance(IUnknown* outer, const IID& iid, void** out) override;
  HRESULT LockServer(bool lock) override;

 private:
  ~ClassFactory();
  std::atomic<ULONG> FRefCount{1};
};

}  // namespace qvshell
