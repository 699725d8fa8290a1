#include "tests/app/win32/WindowSession.h"
#include "tests/standin/TemporaryFolder.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

namespace win32test {
namespace {

constexpr wchar_t DesktopKey[] = L"Control Panel\\Desktop";
constexpr wchar_t DensityValue[] = L"LogPixels";
constexpr DWORD ProbeDeadlineMs = 60'000;
constexpr int BoxCount = 3;
// Space is shared out in whole pixels: the odd one goes below.
constexpr long CentringTolerance = 1;

// The density wine gives the programs of the prefix that start while this lives; the one
// before comes back with it.
class PrefixDensity {
 public:
  explicit PrefixDensity(DWORD dpi) {
    RegCreateKeyExW(HKEY_CURRENT_USER, DesktopKey, 0, nullptr, 0, KEY_QUERY_VALUE | KEY_SET_VALUE,
                    nullptr, &key_, nullptr);
    DWORD before = 0;
    DWORD size = sizeof before;
    if (RegQueryValueExW(key_, DensityValue, nullptr, nullptr, reinterpret_cast<BYTE*>(&before),
                         &size) == ERROR_SUCCESS) {
      before_ = before;
    }
    set(dpi);
  }
  PrefixDensity(const PrefixDensity&) = delete;
  PrefixDensity& operator=(const PrefixDensity&) = delete;
  ~PrefixDensity() {
    if (before_) {
      set(*before_);
    } else {
      RegDeleteValueW(key_, DensityValue);
    }
    RegCloseKey(key_);
  }

 private:
  void set(DWORD dpi) {
    RegSetValueExW(key_, DensityValue, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dpi), sizeof dpi);
  }

  HKEY key_ = nullptr;
  std::optional<DWORD> before_;
};

DWORD runProbe(const std::filesystem::path& output) {
  std::wstring commandLine =
      L"\"" + std::wstring(KESTROW_EDIT_BOX_TEXT_PROBE_EXE) + L"\" \"" + output.wstring() + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &process)) {
    return GetLastError();
  }
  CloseHandle(process.hThread);
  DWORD exitCode = ~0u;
  if (WaitForSingleObject(process.hProcess, ProbeDeadlineMs) == WAIT_OBJECT_0) {
    GetExitCodeProcess(process.hProcess, &exitCode);
  }
  CloseHandle(process.hProcess);
  return exitCode;
}

// The edit box draws its text at the top of its client area; at 200% its border stays as thin
// as at 100% and the box grows faster than its text, which then sat at the top.
TEST(MainWindow, centresTheEditBoxesTextVerticallyAt100150And200Percent) {
  standintest::TemporaryFolder folder;
  for (const DWORD dpi : {96u, 144u, 192u}) {
    SCOPED_TRACE(testing::Message() << dpi << " dpi");
    const std::filesystem::path output = folder.path() / ("boxes-" + std::to_string(dpi) + ".txt");
    {
      const PrefixDensity density(dpi);
      ASSERT_EQ(runProbe(output), 0u);
    }
    std::ifstream places(output);
    std::string name;
    DWORD windowDpi = 0;
    long above = 0;
    long below = 0;
    int boxes = 0;
    while (places >> name >> windowDpi >> above >> below) {
      SCOPED_TRACE(name);
      ++boxes;
      EXPECT_EQ(windowDpi, dpi);
      EXPECT_GE(below, above);
      EXPECT_LE(below - above, CentringTolerance);
    }
    EXPECT_EQ(boxes, BoxCount);
  }
}

// The space above and below the text is the box's frame, yet a click there must reach the box.
TEST(MainWindow, aClickAboveOrBelowAnEditBoxsTextIsAClickInTheBox) {
  WindowSession session;
  session.recorder.refuseCreation();
  app::MainWindow& form = session.open();
  RECT suggested{0, 0, 600, 500};
  SendMessageW(form.handle(), WM_DPICHANGED, MAKEWPARAM(192, 192), reinterpret_cast<LPARAM>(&suggested));
  RECT outer;
  GetWindowRect(form.SectorsBox, &outer);
  RECT client;
  GetClientRect(form.SectorsBox, &client);
  ASSERT_LT(client.bottom, outer.bottom - outer.top - 2 * GetSystemMetrics(SM_CYEDGE) - 4)
      << "the text's line is narrower than the box";
  const int middle = (outer.left + outer.right) / 2;
  for (const int y : {outer.top + 4, outer.bottom - 4}) {
    SCOPED_TRACE(y - outer.top);
    EXPECT_EQ(SendMessageW(form.SectorsBox, WM_NCHITTEST, 0, MAKELPARAM(middle, y)), HTCLIENT);
  }
  EXPECT_NE(SendMessageW(form.SectorsBox, WM_NCHITTEST, 0, MAKELPARAM(middle, outer.top)), HTCLIENT)
      << "the border is not";
}

}  // namespace
}  // namespace win32test
