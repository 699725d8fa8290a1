#include "platform/DecimalSymbol.h"

#include <clocale>

namespace platform {

char decimalSymbol() {
  const std::lconv* conventions = std::localeconv();
  if (conventions == nullptr || conventions->decimal_point == nullptr ||
      conventions->decimal_point[0] == '\0') {
    return '.';
  }
  return conventions->decimal_point[0];
}

}  // namespace platform
