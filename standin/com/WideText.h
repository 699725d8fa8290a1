#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace standin {

// UTF-16 of UTF-8 text; a byte that is not UTF-8 becomes U+FFFD.
std::wstring wideOfUtf8(std::string_view utf8);
// UTF-16 of text in the system's ANSI code page, as the C runtime hands out the command line.
std::wstring wideOfAnsi(std::string_view ansi);
// UTF-8 of UTF-16 text; nullopt when it holds a lone surrogate.
std::optional<std::string> utf8Of(std::wstring_view wide);

}  // namespace standin
