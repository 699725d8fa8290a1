#pragma once

#include <string>

namespace standin {

// The full path of the running program's file. Throws std::system_error.
std::wstring programPath();

}  // namespace standin
