#pragma once

#include <windows.h>

namespace platform {

// Throws std::system_error with the system's text for a failed `result` of the call `what`.
void checkResult(HRESULT result, const char* what);

}  // namespace platform
