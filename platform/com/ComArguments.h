#pragma once

#include "platform/Dispatch.h"
#include "platform/com/ComVariant.h"

#include <oaidl.h>

#include <span>
#include <vector>

namespace platform {

// The arguments of one Invoke, last first as IDispatch takes them. A by-reference integer or
// double points at storage of its own, whose final value goes back to the caller's argument.
class ComArguments {
 public:
  // Fails with status::TypeMismatch for a value no server can be given.
  explicit ComArguments(std::span<const Argument> args);

  // A property put names its one argument DISPID_PROPERTYPUT.
  DISPPARAMS* forCall(CallKind kind);
  void storeBack(std::span<Argument> args) const;

 private:
  class Values {
   public:
    explicit Values(std::size_t count);
    Values(const Values&) = delete;
    Values& operator=(const Values&) = delete;
    ~Values();

    std::vector<VARIANT> items;
  };
  union Cell {
    LONG integer;
    double real;
  };

  VARIANT& argument(std::size_t index) {
    return values_.items[positionOf(values_.items.size(), index)];
  }
  const VARIANT& argument(std::size_t index) const {
    return values_.items[positionOf(values_.items.size(), index)];
  }
  void storeReference(std::size_t index, const Variant& value);

  Values values_;
  std::vector<Cell> cells_;
  DISPID putName_ = DISPID_PROPERTYPUT;
  DISPPARAMS params_{};
};

}  // namespace platform
