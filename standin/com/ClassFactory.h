#pragma once

#include "standin/com/ServerContext.h"

#include <unknwn.h>

namespace standin {

// Makes the application object JED.App over the one level. It lives as long as the program
// serves, so its own references are not counted; a client's locks are holds on the lifetime.
class ClassFactory final : public IClassFactory {
 public:
  explicit ClassFactory(const ServerContext& context) : context_(context) {}
  ClassFactory(const ClassFactory&) = delete;
  ClassFactory& operator=(const ClassFactory&) = delete;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;
  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid, void** object) override;
  HRESULT STDMETHODCALLTYPE LockServer(BOOL isLocking) override;

 private:
  ServerContext context_;
  int locks_ = 0;
};

}  // namespace standin
