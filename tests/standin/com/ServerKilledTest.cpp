#include "tests/standin/com/ComServerSession.h"

#include <iostream>

namespace {

using namespace standintest;

using ServerKilled = ComServerSession;

constexpr WORD Get = DISPATCH_METHOD | DISPATCH_PROPERTYGET;

// Wine refuses to start a class again once its server was killed, until its wineserver restarts:
// this case runs as a ctest entry of its own, followed by that restart.
TEST_F(ServerKilled, failsTheNextCallsWithTheSystemsTextAndLivesOn) {
  ComRef application = createApplication();
  ASSERT_NE(application.get(), nullptr);
  ComRef level = objectOf(invokeByName(application.get(), L"Level", Get));
  ASSERT_EQ(invokeByName(application.get(), L"Version", Get).result, S_OK);
  StandinServer().kill();
  for (IDispatch* object : {application.get(), application.get(), level.get()}) {
    const InvokeOutcome outcome = invokeByName(object, L"Version", Get);
    EXPECT_TRUE(FAILED(outcome.result));
    const std::wstring text = systemTextOf(outcome.result);
    EXPECT_FALSE(text.empty()) << std::hex << static_cast<unsigned long>(outcome.result);
    std::wcout << std::hex << static_cast<unsigned long>(outcome.result) << L": " << text;
  }
}

}  // namespace
