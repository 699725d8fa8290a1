#pragma once

#include "platform/Variant.h"

#include <cstdint>

namespace forms {

// The oldest host this program works with, 0.85, in ten-thousandths.
inline constexpr std::int64_t MinHostVersion = 8500;

// Compares the host's Version with MinHostVersion on the four-decimal fixed-point scale. A null
// Version is too old. Throws host::HostError for a value that cannot be compared as a number (a
// NaN or an infinity among them), and for text beyond the scale's range.
bool isSupportedHostVersion(const platform::Variant& version);

}  // namespace forms
