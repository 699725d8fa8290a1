#include "platform/SystemText.h"

#include <gtest/gtest.h>

#include <windows.h>

namespace {

using platform::systemText;

// As wine words them: it has no texts for the automation codes of FACILITY_DISPATCH.
TEST(SystemText, isTheSystemsMessageWithoutItsClosing) {
  struct Case {
    std::uint32_t code;
    const char* text;
  };
  const Case cases[] = {
      {static_cast<std::uint32_t>(HRESULT_FROM_WIN32(RPC_S_SERVER_UNAVAILABLE)),
       "RPC server unavailable"},
      {static_cast<std::uint32_t>(HRESULT_FROM_WIN32(RPC_S_CALL_FAILED)), "RPC call failed"},
      {static_cast<std::uint32_t>(E_ACCESSDENIED), "Access denied"},
      {static_cast<std::uint32_t>(DISP_E_EXCEPTION), ""},
      {0x8000ABCD, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(systemText(c.code), c.text);
  }
}

}  // namespace
