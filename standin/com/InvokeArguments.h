#pragma once

#include "platform/Dispatch.h"
#include "platform/com/ComVariant.h"

#include <span>
#include <vector>

namespace standin {

// The arguments a client's Invoke hands the server, in call order (DISPPARAMS holds them last
// first). By reference: a 32-bit integer, a double or a VARIANT holding a value.
class InvokeArguments {
 public:
  // Throws platform::ArgumentTypeError for an argument that no automation value holds.
  explicit InvokeArguments(const DISPPARAMS& params);

  std::span<platform::Argument> values() { return arguments_; }

  // Stores the final values of the by-reference arguments where the caller's VARIANTs point;
  // a value of another type than the one pointed to is left out. Throws std::bad_alloc.
  void storeReferences(const platform::DispatchMaker& makeDispatch) const;

 private:
  const DISPPARAMS& params_;
  std::vector<platform::Argument> arguments_;
};

}  // namespace standin
