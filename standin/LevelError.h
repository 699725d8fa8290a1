#pragma once

#include <stdexcept>

namespace standin {

// An operation named a sector, surface, vertex or position the level does not have, or gave a
// value it cannot hold; the text is the plain description the caller shows. Nothing changed.
class LevelError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace standin
