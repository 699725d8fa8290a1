#pragma once

#include "platform/Variant.h"

#include <oaidl.h>

namespace typedhost {

class TypedHost;

// IDispatch over one of the level's objects, written without the client's conversions: every
// argument is taken, and every number of a result given, through the system's
// VariantChangeType, in the host's answer type.
class TypedDispatch final : public IDispatch {
 public:
  TypedDispatch(platform::ObjectRef object, TypedHost& host);
  TypedDispatch(const TypedDispatch&) = delete;
  TypedDispatch& operator=(const TypedDispatch&) = delete;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override;
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override;
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID locale,
                                          DISPID* ids) override;
  HRESULT STDMETHODCALLTYPE Invoke(DISPID member, REFIID iid, LCID locale, WORD flags,
                                   DISPPARAMS* params, VARIANT* result, EXCEPINFO* info,
                                   UINT* badArgument) override;

 private:
  ~TypedDispatch();

  HRESULT answer(const platform::Variant& value, VARIANT& result);
  HRESULT answerObject(const platform::ObjectRef& object, VARIANT& result);

  platform::ObjectRef object_;
  TypedHost& host_;
  ULONG references_ = 1;
};

}  // namespace typedhost
