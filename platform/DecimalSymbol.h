#pragma once

namespace platform {

// The decimal symbol of the user's LC_NUMERIC, "." when none is set. The program calls
// setlocale(LC_ALL, "") once at start for this to take effect.
char decimalSymbol();

}  // namespace platform
