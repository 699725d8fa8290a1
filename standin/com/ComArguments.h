#pragma once

#include "platform/Dispatch.h"
#include "standin/com/ComValue.h"

#include <span>
#include <vector>

namespace standin {

// The arguments of one Invoke in call order (DISPPARAMS holds them last first). By reference:
// a 32-bit integer, a double or a VARIANT holding a value.
class ComArguments {
 public:
  // Throws platform::ArgumentTypeError for an argument that no automation value holds.
  explicit ComArguments(const DISPPARAMS& params);

  std::span<platform::Argument> values() { return arguments_; }

  // Stores the final values of the by-reference arguments where the caller's VARIANTs point;
  // a value of another type than the one pointed to is left out. Throws std::bad_alloc.
  void storeReferences(const ComObjectMaker& makeObject) const;

 private:
  const DISPPARAMS& params_;
  std::vector<platform::Argument> arguments_;
};

// The index in DISPPARAMS of the argument at `callIndex` in call order.
UINT positionOf(const DISPPARAMS& params, std::size_t callIndex);

}  // namespace standin
