#pragma once

#include "platform/AutomationError.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace platformtest {

// Runs `action` and checks that it throws `Error` with exactly `text` as its what().
template <class Error, class Action>
void expectThrowsWithText(Action&& action, const std::string& text) {
  try {
    action();
    ADD_FAILURE() << "nothing was thrown; expected: " << text;
  } catch (const Error& error) {
    EXPECT_EQ(error.what(), text);
  }
}

// Runs `action` and checks that it fails with this automation status and description.
template <class Action>
void expectAutomationError(Action&& action, std::uint32_t code, const std::string& description) {
  try {
    action();
    ADD_FAILURE() << "nothing was thrown; expected code " << std::hex << code;
  } catch (const platform::AutomationError& error) {
    EXPECT_EQ(error.code(), code) << std::hex << error.code();
    EXPECT_EQ(error.description(), description);
  }
}

}  // namespace platformtest
