/*
 * Checks a single UTF-8 sequence: the first byte sets the length and the range of the second byte,
 * and the bytes after it are then tested one by one.
 */
#include "platform/socket/Utf8Sequence.h"

namespace platform {

namespace {

struct LeadByte {
  std::size_t length;
  // The range of the byte after the lead; later ones are plain continuation bytes.
  unsigned char low;
  unsigned char high;
};

constexpr unsigned char ContinuationLow = 0x80;
constexpr unsigned char ContinuationHigh = 0xBF;

// The narrowed ranges keep out longer forms than needed (E0, F0), surrogates (ED) and values above
// U+10FFFF (F4). ED must be tested before the range E1 to EF that contains it.
LeadByte leadOf(unsigned char lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return {2, ContinuationLow, ContinuationHigh};
  if (lead == 0xE0) return {3, 0xA0, ContinuationHigh};
  if (lead == 0xED) return {3, ContinuationLow, 0x9F};
  if (lead >= 0xE1 && lead <= 0xEF) return {3, ContinuationLow, ContinuationHigh};
  if (lead == 0xF0) return {4, 0x90, ContinuationHigh};
  if (lead >= 0xF1 && lead <= 0xF3) return {4, ContinuationLow, ContinuationHigh};
  if (lead == 0xF4) return {4, ContinuationLow, 0x8F};
  return {0, 0, 0};
}

}  // namespace

Utf8Sequence checkUtf8Sequence(std::string_view text) {
  const auto lead = static_cast<unsigned char>(text[0]);
  if (lead < 0x80) {
    return {1, 1};
  }
  const LeadByte expected = leadOf(lead);
  if (expected.length == 0) {
    // A byte that can begin nothing still counts as 1, so a reader moves on.
    return {0, 1};
  }
  for (std::size_t index = 1; index < expected.length; ++index) {
    if (index >= text.size()) {
      return {0, index};
    }
    const auto byte = static_cast<unsigned char>(text[index]);
    const unsigned char low = index == 1 ? expected.low : ContinuationLow;
    const unsigned char high = index == 1 ? expected.high : ContinuationHigh;
    if (byte < low || byte > high) {
      // For E2 82 41 this gives 0 and 2, so the reader takes 41 afresh.
      return {0, index};
    }
  }
  return {expected.length, expected.length};
}

}  // namespace platform
