#pragma once

#include <oaidl.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace platform {

// The DISPIDs of the interfaces that servers describe in type information, kept per interface
// (by its GUID) for every object of that interface. An interface's DISPIDs are fixed by its
// type information, so an object of a known interface needs no GetIDsOfNames for a name that
// another object of it was told.
class InterfaceMemberIds {
 public:
  using MemberIds = std::map<std::string, DISPID, std::less<>>;

  InterfaceMemberIds() = default;
  InterfaceMemberIds(const InterfaceMemberIds&) = delete;
  InterfaceMemberIds& operator=(const InterfaceMemberIds&) = delete;
  ~InterfaceMemberIds();

  // The DISPIDs of the interface `info` describes; takes over the reference. Null when it
  // names no interface: its GUID is null, or its attributes cannot be read.
  MemberIds* of(ITypeInfo* info);
  // The DISPIDs of the interface that `member` of the interface `ids` stands for declares as
  // its result, so that an object it hands out needs no question for its type information.
  // Null when it declares no interface (an IDispatch, say) or `ids` came from no type
  // information. Asks the server once for each member.
  MemberIds* resultOf(const MemberIds* ids, DISPID member);

 private:
  struct Described {
    ITypeInfo* info;
    MemberIds* ids;
  };
  struct GuidOrder {
    bool operator()(const GUID& left, const GUID& right) const;
  };

  MemberIds* lookUp(ITypeInfo* info);
  MemberIds* declaredResultOf(const MemberIds* ids, DISPID member);

  // Each type information seen, held, so that its pointer cannot come back for another one:
  // the same pointer then needs no second look at its attributes.
  std::vector<Described> seen_;
  std::map<GUID, MemberIds, GuidOrder> byInterface_;
  std::map<std::pair<const MemberIds*, DISPID>, MemberIds*> results_;
};

}  // namespace platform
