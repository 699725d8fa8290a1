#pragma once

#include "platform/Dispatch.h"

#include <optional>
#include <span>

namespace standin {

// How an operation takes one argument.
enum class Parameter {
  Integer,     // by value: an integer, or a double with an integral value
  IntegerRef,  // by reference: exactly an integer
  DoubleRef,   // by reference: exactly a double
};

// Whether `argument` can be passed for `parameter`.
bool fits(Parameter parameter, const platform::Argument& argument);

// The arguments of one call, already checked against the operation's parameters.
class CallArguments {
 public:
  explicit CallArguments(std::span<platform::Argument> arguments) : arguments_(arguments) {}

  int integer(std::size_t index) const;
  double real(std::size_t index) const;
  void setInteger(std::size_t index, int value);
  void setReal(std::size_t index, double value);

 private:
  platform::Argument& byRef(std::size_t index);

  std::span<platform::Argument> arguments_;
};

}  // namespace standin
