#include "platform/SystemText.h"

#include "platform/AutomationError.h"

namespace platform {

// A POSIX system has no texts for these codes: these are the ones the automation client of
// the editor's own system shows.
std::string systemText(std::uint32_t code) {
  switch (code) {
    case status::Exception: return "Exception occurred";
    case status::TypeMismatch: return "Type mismatch";
    case status::BadParamCount: return "Invalid number of parameters";
    case status::MemberNotFound: return "Member not found";
    case status::CallFailed: return "The remote procedure call failed";
    case status::ServerUnavailable: return "The RPC server is unavailable";
    default: return {};
  }
}

}  // namespace platform
