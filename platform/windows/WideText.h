#pragma once

#include <string>
#include <string_view>

namespace platform {

// UTF-8, as the program holds text, to and from the UTF-16 of the system's calls. A sequence
// that is not valid in its encoding becomes U+FFFD.
std::wstring toWide(std::string_view text);
std::string toUtf8(std::wstring_view text);

}  // namespace platform
