/*
 * Copies the pattern piece by piece, putting a value in place of each slot; slots and values must
 * match in number.
 */
#include "standin/TextPattern.h"

#include <cassert>

namespace standin {

std::string fillPattern(std::string_view pattern, std::initializer_list<std::string_view> values) {
  constexpr std::string_view Slot = "{}";
  std::string text;
  auto value = values.begin();
  while (true) {
    const auto slot = pattern.find(Slot);
    if (slot == std::string_view::npos) break;
    assert(value != values.end() && "pattern has more slots than values");
    text.append(pattern.substr(0, slot)).append(*value++);
    // Only the rest of the pattern is searched next, so a "{}" inside a value stays as text.
    pattern.remove_prefix(slot + Slot.size());
  }
  assert(value == values.end() && "pattern has fewer slots than values");
  return text.append(pattern);
}

}  // namespace standin
