#pragma once

#include "tests/standin/TemporaryFolder.h"
#include "tests/standin/com/RawCom.h"
#include "tests/standin/com/StandinServer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace standintest {

// Each test registers jed-standin.exe as JED.App in HKLM (the test's wine prefix is its own)
// and removes the registration at its end, when the server it started has ended too.
class ComServerSession : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK);
    registerServer(L"");
  }

  void TearDown() override {
    ::CoUninitialize();
    EXPECT_TRUE(waitUntilNoStandinRuns());
    EXPECT_EQ(runStandin(L"/unregserver"), 0u);
  }

  // Registers the server anew, to be started with `options`.
  static void registerServer(const std::wstring& options) {
    ASSERT_EQ(runStandin(L"/regserver " + options), 0u);
  }

  // The application object, made by ProgID as a client does; COM starts the server.
  static ComRef createApplication() {
    CLSID classId;
    EXPECT_EQ(::CLSIDFromProgID(L"JED.App", &classId), S_OK);
    IDispatch* application = nullptr;
    EXPECT_EQ(::CoCreateInstance(classId, nullptr, CLSCTX_LOCAL_SERVER, IID_IDispatch,
                                 reinterpret_cast<void**>(&application)),
              S_OK);
    return ComRef(application);
  }

  // Releases the last reference and waits until the server has ended.
  static void releaseLast(ComRef& object) {
    const StandinServer server;
    object.reset();
    EXPECT_TRUE(server.waitForExit());
  }

  std::filesystem::path file(const std::filesystem::path& name) const { return folder_.path() / name; }
  static std::wstring quotedPath(const std::filesystem::path& path) {
    return L"\"" + path.wstring() + L"\"";
  }

 private:
  TemporaryFolder folder_;
};

}  // namespace standintest
