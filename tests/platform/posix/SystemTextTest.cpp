/*
 * Checks, row by row, the words systemText gives for status codes of failed automation calls,
 * including codes for which it must give an empty text.
 */
#include "platform/SystemText.h"

#include "platform/AutomationError.h"

#include <gtest/gtest.h>

namespace {

using namespace platform;

TEST(SystemText, wordsTheCodesAutomationCallsFailWith) {
  struct Case {
    std::uint32_t code;
    const char* text;
  };
  const Case cases[] = {
      {status::Exception, "Exception occurred"},
      {status::TypeMismatch, "Type mismatch"},
      {status::BadParamCount, "Invalid number of parameters"},
      {status::MemberNotFound, "Member not found"},
      {status::CallFailed, "The remote procedure call failed"},
      {status::ServerUnavailable, "The RPC server is unavailable"},
      {status::UnknownName, ""},
      {0x80004005, ""},
  };
  for (const Case& c : cases) {
    // Names the code in a failure, since two rows expect the same empty text.
    SCOPED_TRACE(c.code);
    EXPECT_EQ(systemText(c.code), c.text);
  }
}

}  // namespace
