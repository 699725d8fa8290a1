// How long kestrow.exe takes to end after its window is closed, beside a trivial Win32 window
// program in the same run: each is started, left until its window shows and it waits for
// input, sent WM_CLOSE, and timed from there to the end of its process. The runs alternate,
// so that both see the same load.
//
// Kestrow connects to JED.App as it starts, so the benchmark registers jed-standin.exe for the
// run and removes the registration after it: run it where that is wanted (a wine prefix of its
// own, as scripts/test-windows.sh makes).
//
//   close_time_bench [RUNS]     (default: 5 of each)

#include "bench/windows/ChildProcess.h"
#include "bench/windows/StandinRegistration.h"

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int DefaultRuns = 5;
constexpr std::chrono::seconds ShowWait{60};
constexpr std::chrono::milliseconds PollInterval{10};
// After its window shows, Kestrow still reads the editor's selection; the close comes once the
// program has waited for input for a while.
constexpr std::chrono::milliseconds SettleTime{1000};

using Clock = std::chrono::steady_clock;

std::wstring widened(const std::string& path) { return std::wstring(path.begin(), path.end()); }

struct WindowSearch {
  DWORD processId = 0;
  HWND found = nullptr;
};

// The process's visible top-level window that has a size (Kestrow's task-bar entry has none).
BOOL CALLBACK findShownWindow(HWND window, LPARAM context) {
  auto& search = *reinterpret_cast<WindowSearch*>(context);
  DWORD owner = 0;
  ::GetWindowThreadProcessId(window, &owner);
  RECT frame{};
  if (owner != search.processId || !::IsWindowVisible(window) || !::GetWindowRect(window, &frame) ||
      frame.right <= frame.left) {
    return TRUE;
  }
  search.found = window;
  return FALSE;
}

HWND awaitShownWindow(HANDLE process) {
  WindowSearch search{::GetProcessId(process), nullptr};
  const Clock::time_point deadline = Clock::now() + ShowWait;
  while (Clock::now() < deadline) {
    ::EnumWindows(findShownWindow, reinterpret_cast<LPARAM>(&search));
    if (search.found != nullptr) return search.found;
    if (::WaitForSingleObject(process, 0) == WAIT_OBJECT_0) break;
    std::this_thread::sleep_for(PollInterval);
  }
  throw std::runtime_error("the program showed no window");
}

// Seconds from the close to the process's end.
double closeTime(const std::wstring& program) {
  const HANDLE process = benchsupport::startProcess(benchsupport::quoted(program));
  const HWND window = awaitShownWindow(process);
  ::WaitForInputIdle(process, INFINITE);
  std::this_thread::sleep_for(SettleTime);
  const Clock::time_point start = Clock::now();
  ::PostMessageW(window, WM_CLOSE, 0, 0);
  ::WaitForSingleObject(process, INFINITE);
  const Clock::duration elapsed = Clock::now() - start;
  ::CloseHandle(process);
  return std::chrono::duration<double>(elapsed).count();
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

void printSeries(const char* label, const std::vector<double>& times) {
  std::printf("  %-28s median %6.3f s  (", label, median(times));
  for (const double time : times) std::printf(" %.3f", time);
  std::printf(" )\n");
}

void measure(int runs) {
  const benchsupport::StandinRegistration registration;
  const std::wstring trivial = widened(TRIVIAL_WINDOW_EXE);
  const std::wstring kestrow = widened(KESTROW_EXE);
  std::vector<double> trivialTimes;
  std::vector<double> kestrowTimes;
  for (int run = 0; run < runs; ++run) {
    trivialTimes.push_back(closeTime(trivial));
    kestrowTimes.push_back(closeTime(kestrow));
  }
  std::printf("From WM_CLOSE to the end of the process, %d runs of each, alternately:\n", runs);
  printSeries("trivial_window.exe:", trivialTimes);
  printSeries("kestrow.exe (with JED.App):", kestrowTimes);
  std::printf("Ratio:\n  kestrow.exe / trivial window: %.2f\n",
              median(kestrowTimes) / median(trivialTimes));
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 && std::atoi(argv[1]) > 0 ? std::atoi(argv[1]) : DefaultRuns;
  try {
    measure(runs);
    return 0;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "close_time_bench: %s\n", error.what());
    return 1;
  }
}
