#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace standin {

// The program's texts are UTF-8 on every system, file names among them; a path's own narrow
// form is the system's code page on Windows, which cannot name every file.
inline std::filesystem::path pathFromUtf8(std::string_view text) {
  return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

inline std::string utf8Of(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

}  // namespace standin
