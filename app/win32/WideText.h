#pragma once

#include <string>
#include <string_view>

namespace app {

// The window's texts are UTF-8 inside the program and UTF-16 at the Windows API.
std::wstring wideText(std::string_view text);
std::string narrowText(std::wstring_view text);

}  // namespace app
