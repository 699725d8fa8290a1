#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// Appends JSON text to a line that the caller reuses, so a message costs no tree and no
// allocation once the line has grown to its size.
class JsonWriter {
 public:
  explicit JsonWriter(std::string& line) : line_(line) {}

  // Text that is JSON already: punctuation and member names the codec spells itself.
  void raw(std::string_view text) { line_.append(text); }
  // A JSON string. Invalid UTF-8 is replaced by U+FFFD, one per bad sequence.
  void string(std::string_view text);
  void integer(std::int64_t number);
  void unsignedInteger(std::uint64_t number);
  // A finite double in its shortest round-trip form, with ".0" when that reads as an integer.
  void finiteDouble(double number);

 private:
  std::string& line_;
};

}  // namespace platform
