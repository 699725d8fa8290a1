#pragma once

#include <cstdint>
#include <string>

namespace platform {

// The system's own text for a status code, without its closing full stop or line break;
// empty for a code the system does not know.
std::string systemText(std::uint32_t code);

}  // namespace platform
