#include "platform/com/InterfaceMemberIds.h"

#include <cstring>

namespace platform {

InterfaceMemberIds::~InterfaceMemberIds() {
  for (const Described& described : seen_) described.info->Release();
}

bool InterfaceMemberIds::GuidOrder::operator()(const GUID& left, const GUID& right) const {
  return std::memcmp(&left, &right, sizeof(GUID)) < 0;
}

InterfaceMemberIds::MemberIds* InterfaceMemberIds::of(ITypeInfo* info) {
  for (const Described& described : seen_) {
    if (described.info != info) continue;
    info->Release();
    return described.ids;
  }
  MemberIds* const ids = lookUp(info);
  seen_.push_back({info, ids});
  return ids;
}

InterfaceMemberIds::MemberIds* InterfaceMemberIds::lookUp(ITypeInfo* info) {
  TYPEATTR* attributes = nullptr;
  if (FAILED(info->GetTypeAttr(&attributes)) || attributes == nullptr) return nullptr;
  const GUID interfaceId = attributes->guid;
  info->ReleaseTypeAttr(attributes);
  if (IsEqualGUID(interfaceId, GUID_NULL)) return nullptr;
  return &byInterface_[interfaceId];
}

}  // namespace platform
