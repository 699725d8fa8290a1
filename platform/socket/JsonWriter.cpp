/*
 * Spells JSON values straight onto the end of a line the caller owns. Strings are scanned once:
 * runs of characters that need no change are copied in one append, and only escapes and bad UTF-8
 * break a run. Numbers are spelled into a small stack array by std::to_chars, which ignores the
 * locale, and then appended. Commas, colons and brackets are the caller's to add between these
 * calls.
 */
#include "platform/socket/JsonWriter.h"

#include "platform/socket/Utf8Sequence.h"

#include <array>
#include <cassert>
#include <charconv>
#include <cmath>

namespace platform {

namespace {

constexpr std::string_view ReplacementCharacter = "\xEF\xBF\xBD";
constexpr std::string_view HexDigits = "0123456789abcdef";
// Room for any integer or shortest double in text.
constexpr std::size_t NumberChars = 32;

// The escape of a character JSON does not allow bare in a string; empty for any other.
std::string_view escapeOf(char c, std::array<char, 6>& spelled) {
  switch (c) {
    case '"': return "\\\"";
    case '\\': return "\\\\";
    case '\b': return "\\b";
    case '\f': return "\\f";
    case '\n': return "\\n";
    case '\r': return "\\r";
    case '\t': return "\\t";
    default: break;
  }
  const auto byte = static_cast<unsigned char>(c);
  if (byte >= 0x20) {
    return {};
  }
  spelled = {'\\', 'u', '0', '0', HexDigits[byte >> 4U], HexDigits[byte & 0xFU]};
  return {spelled.data(), spelled.size()};
}

}  // namespace

void JsonWriter::string(std::string_view text) {
  line_.push_back('"');
  std::array<char, 6> spelled{};
  std::size_t plainStart = 0;
  std::size_t index = 0;
  // Copies the run from plainStart up to index, both read at the time of the call, so it has to
  // run before either moves past the character being replaced.
  const auto flushPlain = [&] { line_.append(text.substr(plainStart, index - plainStart)); };
  while (index < text.size()) {
    const auto byte = static_cast<unsigned char>(text[index]);
    if (byte < 0x80) {
      const std::string_view escape = escapeOf(text[index], spelled);
      if (escape.empty()) {
        ++index;
        continue;
      }
      flushPlain();
      line_.append(escape);
      plainStart = ++index;
      continue;
    }
    const Utf8Sequence sequence = checkUtf8Sequence(text.substr(index));
    if (sequence.length != 0) {
      index += sequence.length;
      continue;
    }
    flushPlain();
    line_.append(ReplacementCharacter);
    // Skips the bad bytes as one unit; plainStart follows, so they never reach the line.
    index += sequence.validPrefix;
    plainStart = index;
  }
  flushPlain();
  line_.push_back('"');
}

void JsonWriter::integer(std::int64_t number) {
  std::array<char, NumberChars> text{};
  const auto written = std::to_chars(text.data(), text.data() + text.size(), number);
  line_.append(text.data(), written.ptr);
}

void JsonWriter::unsignedInteger(std::uint64_t number) {
  std::array<char, NumberChars> text{};
  const auto written = std::to_chars(text.data(), text.data() + text.size(), number);
  line_.append(text.data(), written.ptr);
}

void JsonWriter::finiteDouble(double number) {
  assert(std::isfinite(number) && "JSON has no literal for NaN or the infinities");
  std::array<char, NumberChars> text{};
  const auto written = std::to_chars(text.data(), text.data() + text.size(), number);
  const std::string_view spelled(text.data(), static_cast<std::size_t>(written.ptr - text.data()));
  line_.append(spelled);
  // "-0" or "3" would read back as integers: -0.0 would lose its sign.
  if (spelled.find_first_of(".e") == std::string_view::npos) {
    // 3.0 is spelled "3" and becomes "3.0"; 1e+30 has an e and stays.
    line_.append(".0");
  }
}

}  // namespace platform
