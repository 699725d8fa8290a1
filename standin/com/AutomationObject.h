#pragma once

#include "standin/com/ServerContext.h"
#include "standin/com/ServerLifetime.h"
#include "standin/com/TypeLibrary.h"

#include <oaidl.h>

namespace standin {

// The COM side of one of the server's objects, implementing `Interface`, a dual interface of
// JED.App's type library. Its IDispatch is the system's: names are looked up, arguments
// converted and methods called by the type library's description, so a late-bound client
// meets the platform's own rules and codes. The object counts as one hold on the server's
// lifetime while it lives.
template <class Interface>
class AutomationObject : public Interface, public ISupportErrorInfo {
 public:
  explicit AutomationObject(const ServerContext& context)
      : context_(context), typeInfo_(context.types.typeInfoOf(__uuidof(Interface))) {
    context_.lifetime.hold();
  }
  AutomationObject(const AutomationObject&) = delete;
  AutomationObject& operator=(const AutomationObject&) = delete;
  virtual ~AutomationObject() { context_.lifetime.release(); }

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    if (object == nullptr) return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IDispatch || iid == __uuidof(Interface)) {
      *object = static_cast<Interface*>(this);
    } else if (iid == IID_ISupportErrorInfo) {
      *object = static_cast<ISupportErrorInfo*>(this);
    } else {
      *object = nullptr;
      return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
  }

  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }

  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }

  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
    if (count == nullptr) return E_POINTER;
    *count = 1;
    return S_OK;
  }

  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID, ITypeInfo** info) override {
    if (info == nullptr) return E_POINTER;
    *info = nullptr;
    if (index != 0) return DISP_E_BADINDEX;
    typeInfo_.AddRef();
    *info = &typeInfo_;
    return S_OK;
  }

  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID,
                                          DISPID* ids) override {
    if (iid != IID_NULL) return DISP_E_UNKNOWNINTERFACE;
    return ::DispGetIDsOfNames(&typeInfo_, names, count, ids);
  }

  HRESULT STDMETHODCALLTYPE Invoke(DISPID member, REFIID iid, LCID, WORD flags,
                                   DISPPARAMS* params, VARIANT* result, EXCEPINFO* exception,
                                   UINT* argumentError) override {
    if (iid != IID_NULL) return DISP_E_UNKNOWNINTERFACE;
    return ::DispInvoke(static_cast<Interface*>(this), &typeInfo_, member, flags, params, result,
                        exception, argumentError);
  }

  HRESULT STDMETHODCALLTYPE InterfaceSupportsErrorInfo(REFIID iid) override {
    return iid == __uuidof(Interface) || iid == IID_IDispatch ? S_OK : S_FALSE;
  }

 protected:
  const ServerContext& context() const { return context_; }
  Level& level() const { return context_.level; }

 private:
  ServerContext context_;
  ITypeInfo& typeInfo_;
  ULONG references_ = 1;
};

}  // namespace standin
