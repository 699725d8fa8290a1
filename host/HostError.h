#pragma once

#include <stdexcept>

namespace host {

// A failed host call, carrying the exact text the default error box shows (without its final
// full stop).
class HostError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace host
