#pragma once

#include <cstdint>

namespace testsupport {

// Sets the x87 unit's precision control to 53 bits for the life of the object, as Windows
// starts its threads, and puts the old control word back.
class DoublePrecisionX87 {
 public:
  DoublePrecisionX87() {
    __asm__ volatile("fnstcw %0" : "=m"(previous_));
    const std::uint16_t lowered = (previous_ & ~PrecisionMask) | DoublePrecision;
    __asm__ volatile("fldcw %0" : : "m"(lowered));
  }
  DoublePrecisionX87(const DoublePrecisionX87&) = delete;
  DoublePrecisionX87& operator=(const DoublePrecisionX87&) = delete;
  ~DoublePrecisionX87() { __asm__ volatile("fldcw %0" : : "m"(previous_)); }

 private:
  static constexpr std::uint16_t PrecisionMask = 0x300;
  static constexpr std::uint16_t DoublePrecision = 0x200;
  std::uint16_t previous_ = 0;
};

}  // namespace testsupport
