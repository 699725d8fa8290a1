#include "platform/AutomationError.h"

#include <cstdio>

namespace platform {

std::string_view systemText(std::uint32_t code) {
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

AutomationError::AutomationError(std::uint32_t code, std::string description)
    : code_(code), description_(std::move(description)) {
  char hex[16];
  std::snprintf(hex, sizeof hex, "%.8x", code_);
  what_ = "automation error " + std::string(hex) + (description_.empty() ? "" : ": " + description_);
}

const char* AutomationError::what() const noexcept { return what_.c_str(); }

}  // namespace platform
