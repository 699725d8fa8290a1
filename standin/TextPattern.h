#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace standin {

// Fills each "{}" of `pattern` with the next of `values`, in order.
std::string fillPattern(std::string_view pattern, std::initializer_list<std::string_view> values);

}  // namespace standin
