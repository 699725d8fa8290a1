#pragma once

#include "tests/pipe/com/typedhost/TypedHost.h"
#include "tests/platform/com/UncountedObject.h"

#include <objbase.h>

namespace typedhost {

// Each instance is a new application object over a level of its own; the factory lives as long
// as the program serves.
class HostClassFactory final : public comtest::UncountedObject<IClassFactory> {
 public:
  explicit HostClassFactory(TypedHost& host)
      : UncountedObject(IID_IClassFactory), host_(host) {}

  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid, void** object) override {
    *object = nullptr;
    if (outer != nullptr) return CLASS_E_NOAGGREGATION;
    IDispatch* application = host_.newApplication();
    const HRESULT outcome = application->QueryInterface(iid, object);
    application->Release();
    return outcome;
  }

  HRESULT STDMETHODCALLTYPE LockServer(BOOL isLocking) override {
    if (isLocking) {
      host_.hold();
    } else {
      host_.release();
    }
    return S_OK;
  }

 private:
  TypedHost& host_;
};

}  // namespace typedhost
