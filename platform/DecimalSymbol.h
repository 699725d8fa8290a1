#pragma once

#include <string>

namespace platform {

// The decimal symbol of the user's LC_NUMERIC, one whole character: in a UTF-8 locale it may
// take several bytes (U+066B in ps_AF). "." when none is set. The program calls setlocale(LC_ALL, "") once at start for this to take effect.
std::string decimalSymbol();

}  // namespace platform
