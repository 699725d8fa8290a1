/*
 * Turns a failing HRESULT into a std::system_error, while success codes, S_FALSE included, pass.
 */
#include "standin/com/ComCheck.h"

#include <system_error>

namespace standin {

void checkResult(HRESULT result, const char* what) {
  if (FAILED(result)) throw std::system_error(static_cast<int>(result), std::system_category(), what);
}

}  // namespace standin
