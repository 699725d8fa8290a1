/*
 * Compares two texts byte by byte with A to Z lowered, so non-ASCII bytes must match exactly.
 */
#include "standin/AsciiCase.h"

#include <algorithm>

namespace standin {
namespace {

char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, {}, lowerAscii, lowerAscii);
}

}  // namespace standin
