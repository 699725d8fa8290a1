#pragma once

#include <string_view>

namespace standin {

// Whether `a` and `b` are the same text when ASCII letters are compared without their case.
bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b);

}  // namespace standin
