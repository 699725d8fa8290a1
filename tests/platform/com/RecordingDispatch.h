#pragma once

#include "platform/Variant.h"

#include <oaidl.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class ComApartment;
}

namespace comtest {

// What one Invoke was handed, noted before the member ran.
struct InvokeRecord {
  DISPID member = DISPID_UNKNOWN;
  WORD flags = 0;
  std::vector<VARTYPE> types;  // as IDispatch orders them: the last argument first
  std::vector<DISPID> namedArguments;
  bool hasResult = false;
};

// A hand-written in-process IDispatch. Its members are functions of the call; it notes every
// GetIDsOfNames and Invoke and counts references. It does not delete itself: the test owns it
// and reads its counts after the last Release.
class RecordingDispatch : public IDispatch {
 public:
  using Member = std::function<HRESULT(DISPPARAMS& params, VARIANT* result, EXCEPINFO* info)>;

  // DISPIDs are given in the order members are added, from 1.
  RecordingDispatch& on(std::wstring name, Member member);
  // One more reference, handed to whoever takes it over.
  IDispatch* newReference();

  ULONG references() const { return references_; }
  ULONG addRefs() const { return addRefs_; }
  ULONG releases() const { return releases_; }
  const std::vector<std::wstring>& askedNames() const { return askedNames_; }
  // How often it was asked for type information: none, unless it was given some to answer.
  int typeInfoRequests() const { return typeInfoRequests_; }
  // Answers GetTypeInfo with `info`; does not take a reference.
  void describeWith(ITypeInfo* info) { typeInfo_ = info; }
  const std::vector<InvokeRecord>& invokes() const { return invokes_; }
  // Runs when the last reference goes.
  void whenReleased(std::function<void()> action) { whenReleased_ = std::move(action); }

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
  struct NamedMember {
    std::wstring name;
    Member member;
  };

  std::vector<NamedMember> members_;
  ULONG references_ = 0;
  ULONG addRefs_ = 0;
  ULONG releases_ = 0;
  std::vector<std::wstring> askedNames_;
  int typeInfoRequests_ = 0;
  ITypeInfo* typeInfo_ = nullptr;
  std::vector<InvokeRecord> invokes_;
  std::function<void()> whenReleased_;
};

// A member whose result is one more reference to `object`.
RecordingDispatch::Member returningObject(RecordingDispatch& object);

// A client object over one more reference to `object`.
platform::ObjectRef clientOf(const std::shared_ptr<platform::ComApartment>& apartment,
                             RecordingDispatch& object);

}  // namespace comtest
