/*
 * Implements a scripted IDispatch that looks members up in a list and notes what it was asked.
 * GetIDsOfNames turns a name into its position in that list plus one, and Invoke turns the
 * position back into the function to run. Members should therefore be added before a client asks
 * for names, and the object must outlive the references it hands out.
 */
#include "tests/platform/com/RecordingDispatch.h"

#include "platform/com/ComObject.h"

namespace comtest {

RecordingDispatch& RecordingDispatch::on(std::wstring name, Member member) {
  members_.push_back({std::move(name), std::move(member)});
  return *this;
}

IDispatch* RecordingDispatch::newReference() {
  AddRef();
  return this;
}

HRESULT RecordingDispatch::QueryInterface(REFIID iid, void** object) {
  if (iid != IID_IUnknown && iid != IID_IDispatch) {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  *object = newReference();
  return S_OK;
}

ULONG RecordingDispatch::AddRef() {
  // This total keeps growing, while references_ falls again with each Release.
  ++addRefs_;
  return ++references_;
}

ULONG RecordingDispatch::Release() {
  ++releases_;
  if (--references_ == 0 && whenReleased_) whenReleased_();
  return references_;
}

HRESULT RecordingDispatch::GetTypeInfoCount(UINT* count) {
  *count = 0;
  return S_OK;
}

HRESULT RecordingDispatch::GetTypeInfo(UINT, LCID, ITypeInfo** info) {
  ++typeInfoRequests_;
  *info = typeInfo_;
  if (typeInfo_ == nullptr) return E_NOTIMPL;
  typeInfo_->AddRef();
  return S_OK;
}

HRESULT RecordingDispatch::GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) {
  askedNames_.emplace_back(names[0]);
  // Filled in first, so a failed lookup leaves no id unset.
  for (UINT index = 0; index < count; ++index) ids[index] = DISPID_UNKNOWN;
  for (std::size_t index = 0; index < members_.size(); ++index) {
    if (members_[index].name == names[0]) {
      // The second member added gets 2; Invoke subtracts the one again.
      ids[0] = static_cast<DISPID>(index + 1);
      return S_OK;
    }
  }
  return DISP_E_UNKNOWNNAME;
}

HRESULT RecordingDispatch::Invoke(DISPID member, REFIID, LCID, WORD flags, DISPPARAMS* params,
                                  VARIANT* result, EXCEPINFO* info, UINT*) {
  InvokeRecord record{member, flags, {}, {}, result != nullptr};
  for (UINT index = 0; index < params->cArgs; ++index) record.types.push_back(V_VT(&params->rgvarg[index]));
  record.namedArguments.assign(params->rgdispidNamedArgs,
                               params->rgdispidNamedArgs + params->cNamedArgs);
  // Noted before the range check, so calls with an unknown DISPID are recorded too.
  invokes_.push_back(std::move(record));
  if (member < 1 || static_cast<std::size_t>(member) > members_.size()) return DISP_E_MEMBERNOTFOUND;
  return members_[static_cast<std::size_t>(member) - 1].member(*params, result, info);
}

RecordingDispatch::Member returningObject(RecordingDispatch& object) {
  // The object is captured by reference and must outlive the member. Each call adds a reference,
  // which the receiver of the result has to release.
  return [&object](DISPPARAMS&, VARIANT* result, EXCEPINFO*) {
    V_VT(result) = VT_DISPATCH;
    V_DISPATCH(result) = object.newReference();
    return S_OK;
  };
}

platform::ObjectRef clientOf(const std::shared_ptr<platform::ComApartment>& apartment,
                             RecordingDispatch& object) {
  return std::make_shared<platform::ComObject>(apartment, object.newReference());
}

}  // namespace comtest
