#pragma once

#include <cstddef>
#include <string_view>

namespace standin {

// A save writes `<file>.saving-` and six characters of its own choosing beside `file`, then
// moves it over `file`; a save cut short leaves such a file behind.
inline constexpr std::string_view SaveTemporaryInfix = ".saving-";
inline constexpr std::size_t SaveUniqueLength = 6;

}  // namespace standin
