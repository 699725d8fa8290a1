/*
 * Checks arguments against parameter kinds and gives operations typed access to them. The check
 * and the integer reader share one conversion, so whatever fits Integer can be read as one. The
 * check must come first, because the accessors assert or assume its outcome.
 */
#include "standin/CallArguments.h"

#include <cassert>
#include <cmath>
#include <cstdint>
#include <limits>

namespace standin {
namespace {

std::optional<int> integerValue(const platform::Variant& value) {
  if (value.is<std::int32_t>()) return value.as<std::int32_t>();
  if (!value.is<double>()) return std::nullopt;
  const double number = value.as<double>();
  // NaN fails both comparisons, so the cast below sees only numbers an int can hold: 3.0 gives 3,
  // while 3.5 and 2147483648.0 give nullopt.
  const bool isInRange = number >= std::numeric_limits<std::int32_t>::min() &&
                         number <= std::numeric_limits<std::int32_t>::max();
  if (!isInRange || std::trunc(number) != number) return std::nullopt;
  return static_cast<int>(number);
}

}  // namespace

bool fits(Parameter parameter, const platform::Argument& argument) {
  switch (parameter) {
    case Parameter::Integer: return integerValue(argument.value).has_value();
    // No conversion here: a double 3.0 fits Integer but not IntegerRef.
    case Parameter::IntegerRef: return argument.isByRef && argument.value.is<std::int32_t>();
    case Parameter::DoubleRef: return argument.isByRef && argument.value.is<double>();
  }
  return false;
}

int CallArguments::integer(std::size_t index) const {
  const std::optional<int> value = integerValue(arguments_[index].value);
  assert(value && "arguments are checked before the operation runs");
  return *value;
}

double CallArguments::real(std::size_t index) const { return arguments_[index].value.as<double>(); }

void CallArguments::setInteger(std::size_t index, int value) { byRef(index).value = value; }

void CallArguments::setReal(std::size_t index, double value) { byRef(index).value = value; }

platform::Argument& CallArguments::byRef(std::size_t index) {
  assert(arguments_[index].isByRef && "only a by-reference argument takes a result");
  return arguments_[index];
}

}  // namespace standin
