/*
 * Turns a failed HRESULT into an exception; success codes, S_FALSE included, simply return.
 */
#include "platform/com/ComCheck.h"

#include <system_error>

namespace platform {

void checkResult(HRESULT result, const char* what) {
  if (FAILED(result)) throw std::system_error(static_cast<int>(result), std::system_category(), what);
}

}  // namespace platform
