#include "form/TForm1.h"
#include "host/ToolState.h"
#include "platform/com/ComObjectFactory.h"
#include "tests/pipe/ServedRuns.h"
#include "tests/pipe/com/typedhost/AnswerType.h"
#include "tests/standin/TemporaryFolder.h"
#include "tests/support/FakeFormView.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>
#include <filesystem>
#include <ios>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace pipetest {
namespace {

using testsupport::MessageKind;
using testsupport::ShownMessage;
using typedhost::AnswerType;

constexpr DWORD ProgramDeadlineMs = 60'000;
constexpr auto SaveDeadline = std::chrono::seconds(60);
const std::vector<ShownMessage> Started;
const std::vector<ShownMessage> TooOld{
    {MessageKind::Message, "REQUIRES JED VERSION 8.5 OR HIGHER"}};

// Runs typed-host.exe to its end; its exit code.
DWORD runTypedHost(const std::wstring& arguments) {
  const std::string path = KESTROW_TYPED_HOST_EXE;
  std::wstring commandLine = L"\"" + std::wstring(path.begin(), path.end()) + L"\" " + arguments;
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process)) {
    return ::GetLastError();
  }
  ::WaitForSingleObject(process.hProcess, ProgramDeadlineMs);
  DWORD exitCode = ~0u;
  ::GetExitCodeProcess(process.hProcess, &exitCode);
  ::CloseHandle(process.hThread);
  ::CloseHandle(process.hProcess);
  return exitCode;
}

// The program's JED.App is the typed host.
class TypedHostFactory : public platform::ObjectFactory {
 public:
  explicit TypedHostFactory(const AnswerType& answer) {
    const std::wstring progId = typedhost::progIdOf(answer);
    progId_.assign(progId.begin(), progId.end());
  }

  platform::ObjectRef createObject(std::string_view) override { return com_.createObject(progId_); }

 private:
  platform::ComObjectFactory com_;
  std::string progId_;
};

// Whether `file` appeared before the deadline; the host saves its levels as it ends.
bool waitForFile(const std::filesystem::path& file) {
  const auto deadline = std::chrono::steady_clock::now() + SaveDeadline;
  while (!std::filesystem::exists(file)) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return true;
}

struct TypedHostCase {
  const char* type;
  // What start-up shows when Version, 0.85 as text, comes in that type.
  std::vector<ShownMessage> shown;
  // Whether the type holds the level's numbers, so that a run can be built through it.
  bool carriesNumbers;

  friend void PrintTo(const TypedHostCase& c, std::ostream* out) { *out << c.type; }
};

// The system's conversions of 0.85: to 1 in every integer type, to a float a little above 0.85,
// to the double just below it, to 8500 ten-thousandths, to the decimal 0.85 itself, to True.
const TypedHostCase Cases[] = {
    {"I1", Started, true},
    {"I2", Started, true},
    {"I4", Started, true},
    {"INT", Started, true},
    {"I8", Started, true},
    {"UI1", Started, true},
    {"UI2", Started, true},
    {"UI4", Started, true},
    {"UINT", Started, true},
    {"UI8", Started, true},
    {"R4", Started, true},
    {"R8", TooOld, true},
    {"CY", Started, true},
    {"DECIMAL", Started, true},
    {"BSTR", Started, true},
    {"BOOL", TooOld, false},
    {"EMPTY", {{MessageKind::Error, "Invalid variant operation."}}, false},
    {"NULL", TooOld, false},
    {"UNKNOWN", Started, true},
    {"BYREF-I2", Started, true},
    {"BYREF-UI8", Started, true},
    {"BYREF-R4", Started, true},
    {"BYREF-DECIMAL", Started, true},
    {"BYREF-BSTR", Started, true},
};

class TypedHostRuns : public ::testing::TestWithParam<TypedHostCase> {};

// Against a host, not written with the program's conversions, whose every number comes in one
// automation type: start-up takes its Version by the version rules, and the same LENGTH and
// RADIUS runs save the same level, bit for bit, as against the stand-in.
TEST_P(TypedHostRuns, startUpAndRunsTakeTheHostsNumbersInItsType) {
  const TypedHostCase& c = GetParam();
  const AnswerType& answer = *typedhost::answerTypeNamed(c.type);
  const std::wstring name(answer.name.begin(), answer.name.end());
  const standintest::TemporaryFolder folder;
  ASSERT_EQ(runTypedHost(L"/regserver " + name + L" \"" + folder.path().wstring() + L"\""), 0u);
  {
    TypedHostFactory factory(answer);
    // The first object keeps the host running, so that it serves every level below.
    const platform::ObjectRef keeper = factory.createObject("JED.App");
    {
      host::ToolState state;
      testsupport::FakeFormView view;
      forms::TForm1 form(view, state, factory);
      form.handle(&forms::TForm1::FormCreate);
      EXPECT_EQ(view.messages.shown, c.shown);
    }
    if (c.carriesNumbers) {
      for (const ServedRun& run : servedRuns()) {
        SCOPED_TRACE(run.name);
        pressCreateExpectingDone(run, factory.createObject("JED.App"));
      }
    }
  }
  // Level 0 is the keeper's, 1 the start-up's, then one per run.
  const int levelCount = 2 + (c.carriesNumbers ? static_cast<int>(servedRuns().size()) : 0);
  ASSERT_TRUE(waitForFile(folder.path() / typedhost::levelFileName(answer, levelCount - 1)));
  if (c.carriesNumbers) {
    for (std::size_t index = 0; index < servedRuns().size(); ++index) {
      const ServedRun& run = servedRuns()[index];
      SCOPED_TRACE(run.name);
      const std::uint64_t hash =
          fileHash(folder.path() / typedhost::levelFileName(answer, static_cast<int>(index) + 2));
      EXPECT_EQ(hash, run.savedLevelHash) << "saved level hash 0x" << std::hex << hash;
    }
  }
  EXPECT_EQ(runTypedHost(L"/unregserver " + name), 0u);
}

// A test's name has no '-'.
std::string testNameOf(const ::testing::TestParamInfo<TypedHostCase>& param) {
  std::string name = param.param.type;
  for (char& c : name) {
    if (c == '-') c = '_';
  }
  return name;
}

INSTANTIATE_TEST_SUITE_P(EachType, TypedHostRuns, ::testing::ValuesIn(Cases), testNameOf);

}  // namespace
}  // namespace pipetest
