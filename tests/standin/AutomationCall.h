/*
 * Helpers to call an automation object by name and to look at what the call did to its arguments.
 * A test builds arguments with byRef or byValue, passes them through call and reads the result and
 * the arguments left behind, or uses expectFailure for a call that must be refused.
 */
#pragma once

#include "platform/AutomationError.h"
#include "platform/Dispatch.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

namespace standintest {

inline platform::Argument byRef(platform::Variant value) { return {std::move(value), true}; }
inline platform::Argument byValue(platform::Variant value) { return {std::move(value), false}; }

// One call and the by-reference values it left behind.
struct CallResult {
  platform::Variant result;
  std::vector<platform::Argument> args;
};

inline CallResult call(const platform::ObjectRef& object, std::string_view name,
                       platform::CallKind kind, std::vector<platform::Argument> args = {}) {
  // invoke works on this function's own copy of the arguments and may write to it, so it has to
  // finish before args is moved into the result.
  platform::Variant result = object->invoke(name, kind, args);
  return {std::move(result), std::move(args)};
}

inline platform::ObjectRef objectOf(const CallResult& call) {
  return call.result.as<platform::ObjectRef>();
}

// Equal values, NaN included.
inline bool isSameValue(const platform::Variant& a, const platform::Variant& b) {
  // Bits are compared because NaN == NaN is false; as a consequence 0.0 and -0.0 count as
  // different.
  if (a.is<double>() && b.is<double>()) {
    return std::bit_cast<std::uint64_t>(a.as<double>()) ==
           std::bit_cast<std::uint64_t>(b.as<double>());
  }
  return a == b;
}

// The call fails with exactly this code and description, and leaves its arguments as sent.
inline void expectFailure(const platform::ObjectRef& object, std::string_view name,
                          platform::CallKind kind, const std::vector<platform::Argument>& args,
                          std::uint32_t code, const std::string& description) {
  // A copy is sent so that args still holds the original values for the comparison at the end.
  std::vector<platform::Argument> sent = args;
  try {
    object->invoke(name, kind, sent);
    ADD_FAILURE() << name << " did not fail";
  } catch (const platform::AutomationError& error) {
    EXPECT_EQ(error.code(), code) << name;
    EXPECT_EQ(error.description(), description) << name;
  }
  for (std::size_t i = 0; i < args.size(); ++i) {
    EXPECT_TRUE(isSameValue(sent[i].value, args[i].value)) << name << " changed argument " << i;
  }
}

}  // namespace standintest
