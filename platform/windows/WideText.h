#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// UTF-8, as the program holds text, to and from the UTF-16 of the system's calls. A sequence
// that is not valid in its encoding becomes U+FFFD.
std::wstring toWide(std::string_view text);
std::string toUtf8(std::wstring_view text);

// UTF-8 of UTF-16 text that must arrive unchanged; nullopt when it holds a lone surrogate.
std::optional<std::string> toExactUtf8(std::wstring_view text);

}  // namespace platform
