/*
 * Formats an automation failure's message once, at construction, so that what() only hands out a
 * stored string.
 */
#include "platform/AutomationError.h"

#include <cstdio>

namespace platform {

AutomationError::AutomationError(std::uint32_t code, std::string description)
    : code_(code), description_(std::move(description)) {
  char hex[16];
  // Zero-padded to eight digits: status::TypeMismatch reads 80020005.
  std::snprintf(hex, sizeof hex, "%.8x", code_);
  what_ = "automation error " + std::string(hex) + (description_.empty() ? "" : ": " + description_);
}

const char* AutomationError::what() const noexcept { return what_.c_str(); }

}  // namespace platform
