/*
 * Names the call kinds and gives Dispatch a default hasName that accepts every name.
 */
#include "platform/Dispatch.h"

namespace platform {

std::string_view callKindName(CallKind kind) {
  switch (kind) {
    case CallKind::Get: return "get";
    case CallKind::Method: return "method";
    case CallKind::Put: return "put";
  }
  // Only a value outside the enumeration gets here.
  return "get";
}

bool Dispatch::hasName(std::string_view) const { return true; }

}  // namespace platform
