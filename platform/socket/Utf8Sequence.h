#pragma once

#include <cstddef>
#include <string_view>

namespace platform {

// The UTF-8 sequence at the start of `text`: `length` bytes when well-formed (shortest form, no
// surrogates, at most U+10FFFF), else 0 with `validPrefix` the bytes that could still have begun
// one, so that a reader takes the byte after them afresh.
struct Utf8Sequence {
  std::size_t length = 0;
  std::size_t validPrefix = 0;
};

// `text` must not be empty.
Utf8Sequence checkUtf8Sequence(std::string_view text);

}  // namespace platform
