/*
 * Reads the decimal symbol from the C locale's conventions and cuts it to its first UTF-8
 * character, falling back to a point.
 */
#include "platform/DecimalSymbol.h"

#include <clocale>
#include <string_view>

namespace platform {
namespace {

constexpr char DefaultSymbol[] = ".";

bool isContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// A lead byte and the continuation bytes after it.
std::string firstCharacter(std::string_view symbol) {
  // Starts at 1, so the first byte is taken unchecked; U+066B, the bytes D9 AB, gives length 2.
  std::size_t length = 1;
  while (length < symbol.size() && isContinuationByte(symbol[length])) ++length;
  return std::string(symbol.substr(0, length));
}

}  // namespace

std::string decimalSymbol() {
  const std::lconv* conventions = std::localeconv();
  if (conventions == nullptr || conventions->decimal_point == nullptr ||
      conventions->decimal_point[0] == '\0') {
    return DefaultSymbol;
  }
  return firstCharacter(conventions->decimal_point);
}

}  // namespace platform
