/*
 * Finds the DISPID map an object should use, either from its own type information or from what its
 * parent's member declares as a result. Both ways end in of(), which maps each ITypeInfo pointer
 * to the map of its GUID, so different pointers for one interface share one map. Answers of null
 * are remembered too, which spares the server a repeated question.
 */
#include "platform/com/InterfaceMemberIds.h"

#include <cstring>
#include <optional>

namespace platform {
namespace {

// The interface a function declares as its result: the function's own result in the dispatch
// form of an interface, its last parameter marked as the result in the interface's own form
// (one level of reference more).
std::optional<HREFTYPE> declaredInterfaceOf(const FUNCDESC& function) {
  // For an IFoo result, the dispatch form has the type pointer to IFoo. The interface's own form
  // returns HRESULT and has a last parameter of type pointer to pointer to IFoo, so one pointer is
  // taken off before the common check.
  const TYPEDESC* type = &function.elemdescFunc.tdesc;
  if (type->vt == VT_HRESULT && function.cParams > 0) {
    const ELEMDESC& last = function.lprgelemdescParam[function.cParams - 1];
    if ((last.paramdesc.wParamFlags & PARAMFLAG_FRETVAL) == 0 || last.tdesc.vt != VT_PTR) {
      return std::nullopt;
    }
    type = last.tdesc.lptdesc;
  }
  if (type->vt != VT_PTR || type->lptdesc->vt != VT_USERDEFINED) return std::nullopt;
  return type->lptdesc->hreftype;
}

// The type information of the interface that `member` of `info`, not a property put, declares
// as its result; null for none.
ITypeInfo* declaredResultInfo(ITypeInfo* info, DISPID member) {
  TYPEATTR* attributes = nullptr;
  if (FAILED(info->GetTypeAttr(&attributes)) || attributes == nullptr) return nullptr;
  // The count is copied because the attributes may not be read once released.
  const WORD functions = attributes->cFuncs;
  info->ReleaseTypeAttr(attributes);
  for (UINT index = 0; index < functions; ++index) {
    FUNCDESC* function = nullptr;
    if (FAILED(info->GetFuncDesc(index, &function)) || function == nullptr) return nullptr;
    const bool isGetter = function->memid == member &&
                          (function->invkind & (INVOKE_PROPERTYPUT | INVOKE_PROPERTYPUTREF)) == 0;
    const std::optional<HREFTYPE> declared =
        isGetter ? declaredInterfaceOf(*function) : std::nullopt;
    // The HREFTYPE was copied out above, so the description can be released on every path from
    // here.
    info->ReleaseFuncDesc(function);
    // The first function of this member that is no put decides the answer, even if it declares no
    // interface.
    if (!isGetter) continue;
    ITypeInfo* result = nullptr;
    if (!declared || FAILED(info->GetRefTypeInfo(*declared, &result))) return nullptr;
    return result;
  }
  return nullptr;
}

}  // namespace

InterfaceMemberIds::~InterfaceMemberIds() {
  for (const Described& described : seen_) described.info->Release();
}

bool InterfaceMemberIds::GuidOrder::operator()(const GUID& left, const GUID& right) const {
  // The byte order means nothing in itself; the map only needs a consistent one.
  return std::memcmp(&left, &right, sizeof(GUID)) < 0;
}

InterfaceMemberIds::MemberIds* InterfaceMemberIds::of(ITypeInfo* info) {
  for (const Described& described : seen_) {
    if (described.info != info) continue;
    // The entry in seen_ already holds a reference, so the one handed in is surplus.
    info->Release();
    return described.ids;
  }
  MemberIds* const ids = lookUp(info);
  // Keeps the reference handed in until the destructor, even when `ids` is null.
  seen_.push_back({info, ids});
  return ids;
}

InterfaceMemberIds::MemberIds* InterfaceMemberIds::lookUp(ITypeInfo* info) {
  TYPEATTR* attributes = nullptr;
  if (FAILED(info->GetTypeAttr(&attributes)) || attributes == nullptr) return nullptr;
  const GUID interfaceId = attributes->guid;
  info->ReleaseTypeAttr(attributes);
  if (IsEqualGUID(interfaceId, GUID_NULL)) return nullptr;
  // Creates an empty map at first sight. A std::map does not move its elements, so the address
  // stays valid as others are added.
  return &byInterface_[interfaceId];
}


InterfaceMemberIds::MemberIds* InterfaceMemberIds::resultOf(const MemberIds* ids, DISPID member) {
  const auto key = std::make_pair(ids, member);
  if (const auto found = results_.find(key); found != results_.end()) return found->second;
  MemberIds* const declared = declaredResultOf(ids, member);
  results_.emplace(key, declared);
  return declared;
}

InterfaceMemberIds::MemberIds* InterfaceMemberIds::declaredResultOf(const MemberIds* ids,
                                                                    DISPID member) {
  for (const Described& described : seen_) {
    if (described.ids != ids) continue;
    ITypeInfo* const result = declaredResultInfo(described.info, member);
    // of() may grow seen_ and so invalidate this loop's iterators; the loop must not go on after
    // it.
    return result == nullptr ? nullptr : of(result);
  }
  return nullptr;
}

}  // namespace platform
