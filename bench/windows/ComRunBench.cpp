// What a host call costs a generator run over COM: a 10-sector run of the stand-in's 4-vertex
// wall, against jed-standin.exe in a process of its own, per host call, with the DISPIDs each
// object was told kept and with them asked for at every call; beside two bare cross-process
// round trips on the same machine in the same run: COM's own, one Invoke by a DISPID asked for
// once of a minimal local server (this program started again by COM), and a named-pipe
// ping-pong between two processes; and what each piece of a host call costs in bare Invokes.
//
// It registers jed-standin.exe as JED.App for the run and removes the registration after it, so
// run it where that is wanted (a wine prefix of its own, as scripts/test-windows.sh makes).
//
//   com_run_bench [RUNS [ROUND_TRIPS]]     (defaults: 20 runs, 20000 round trips of each kind)

#include "bench/windows/BareInvoke.h"
#include "bench/windows/ComOperationCosts.h"
#include "bench/windows/NamedPipePingPong.h"
#include "bench/windows/StandinRegistration.h"
#include "host/HostHandle.h"
#include "host/ToolState.h"
#include "pipe/SectorAssembly.h"
#include "platform/com/ComApartment.h"
#include "platform/com/ComObjectFactory.h"
#include "tests/support/FakePipeWindow.h"
#include "tests/support/ObservedObject.h"
#include "tests/support/SelectionRefresh.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>
#include <string_view>

namespace {

constexpr int DefaultRuns = 20;
constexpr int DefaultRoundTrips = 20000;
// Enough objects held at once to time their releases apart from their making.
constexpr int OperationCount = 1000;
constexpr std::int32_t RunSectors = 10;
constexpr double RunLength = 10;
// About what one Invoke of AddVertex with three doubles by reference carries each way.
constexpr std::size_t RequestBytes = 256;
constexpr std::size_t ReplyBytes = 128;

using Clock = std::chrono::steady_clock;

std::wstring thisProgram() {
  wchar_t path[MAX_PATH];
  const DWORD length = ::GetModuleFileNameW(nullptr, path, MAX_PATH);
  return std::wstring(path, length);
}

struct CallCost {
  double microsecondsPerCall = 0;
  long long callsPerRun = 0;
};

// Time per host call over `runs` runs, each going on from the end face the one before left
// selected; a first run, untimed, starts the server.
CallCost measureRuns(platform::MemberIdCache cache, int runs) {
  long long calls = 0;
  platform::ComObjectFactory factory(cache);
  host::ToolState tool;
  tool.JedApp = host::HostHandle(std::make_shared<testsupport::ObservedObject>(
      factory.createObject("JED.App"), [&](std::string_view) { ++calls; }));
  Clock::duration elapsed{};
  for (int run = 0; run <= runs; ++run) {
    testsupport::FakePipeWindow window;
    window.mode = "LENGTH";
    pipetest::refreshSelection(tool);
    tool.RLValue = RunLength;
    tool.SectorCount = RunSectors;
    calls = 0;
    const Clock::time_point start = Clock::now();
    pipes::CreateSectors(window, tool);
    if (run > 0) elapsed += Clock::now() - start;
  }
  const double microseconds = std::chrono::duration<double, std::micro>(elapsed).count();
  return {microseconds / static_cast<double>(calls * runs), calls};
}

double roundTripMicroseconds(int roundTrips) {
  benchsupport::NamedPipePingPong pingPong(thisProgram(), RequestBytes, ReplyBytes);
  pingPong.roundTrip();
  const Clock::time_point start = Clock::now();
  for (int trip = 0; trip < roundTrips; ++trip) pingPong.roundTrip();
  return std::chrono::duration<double, std::micro>(Clock::now() - start).count() / roundTrips;
}

double bareInvokeMicroseconds(int invokes) {
  const platform::ComApartment apartment;
  benchsupport::BareInvoke bare(thisProgram());
  bare.invoke();
  const Clock::time_point start = Clock::now();
  for (int invoke = 0; invoke < invokes; ++invoke) bare.invoke();
  return std::chrono::duration<double, std::micro>(Clock::now() - start).count() / invokes;
}

// The pieces of a host call, against a fresh JED.App.
benchsupport::ComOperationCosts operationCosts(int count) {
  const platform::ComApartment apartment;
  return benchsupport::measureComOperations(count);
}

void printCost(const char* label, double microseconds, double bareInvoke) {
  std::printf("  %-42s %9.1f us %6.2f bare Invokes\n", label, microseconds,
              microseconds / bareInvoke);
}

int positiveOr(int argc, char** argv, int index, int fallback) {
  if (argc <= index) return fallback;
  const int value = std::atoi(argv[index]);
  return value > 0 ? value : fallback;
}

void measure(int runs, int roundTrips) {
  const benchsupport::StandinRegistration registration;
  const CallCost cached = measureRuns(platform::MemberIdCache::Kept, runs);
  const CallCost uncached = measureRuns(platform::MemberIdCache::Forgotten, runs);
  const double roundTrip = roundTripMicroseconds(roundTrips);
  const double bareInvoke = bareInvokeMicroseconds(roundTrips);
  const benchsupport::ComOperationCosts costs = operationCosts(OperationCount);
  std::printf("A %d-sector LENGTH run of a 4-vertex wall over COM against jed-standin.exe, "
              "%lld host calls a run, %d runs:\n",
              RunSectors, cached.callsPerRun, runs);
  std::printf("  per host call, DISPIDs kept:               %9.1f us\n",
              cached.microsecondsPerCall);
  std::printf("  per host call, DISPID asked at every call: %9.1f us\n",
              uncached.microsecondsPerCall);
  std::printf("A named-pipe round trip between two processes (%zu bytes there, %zu back), "
              "%d trips:\n",
              RequestBytes, ReplyBytes, roundTrips);
  std::printf("  per round trip:                            %9.1f us\n", roundTrip);
  std::printf("A bare Invoke of a minimal local server (DISPID asked once, one integer back), "
              "%d calls:\n",
              roundTrips);
  std::printf("  per Invoke:                                %9.1f us\n", bareInvoke);
  std::printf("The pieces of a host call against jed-standin.exe, %d of each:\n", OperationCount);
  printCost("GetIDsOfNames:", costs.memberId, bareInvoke);
  printCost("GetTypeInfo, one answer held:", costs.typeInfo, bareInvoke);
  printCost("Invoke handing out no object (MapMode):", costs.plainInvoke, bareInvoke);
  printCost("Invoke handing out a new object (Level):", costs.objectInvoke, bareInvoke);
  printCost("release of such an object:", costs.objectRelease, bareInvoke);
  std::printf("Ratios:\n");
  std::printf("  host call with DISPIDs kept / bare Invoke: %9.2f\n",
              cached.microsecondsPerCall / bareInvoke);
  std::printf("  host call asking DISPIDs / bare Invoke:    %9.2f\n",
              uncached.microsecondsPerCall / bareInvoke);
  std::printf("  bare Invoke / named-pipe round trip:       %9.2f\n", bareInvoke / roundTrip);
  std::printf("  host call with DISPIDs kept / round trip:  %9.2f\n",
              cached.microsecondsPerCall / roundTrip);
  std::printf("  host call asking DISPIDs / round trip:     %9.2f\n",
              uncached.microsecondsPerCall / roundTrip);
  std::printf("  asking DISPIDs / keeping them:             %9.2f\n",
              uncached.microsecondsPerCall / cached.microsecondsPerCall);
}

}  // namespace

int main(int argc, char** argv) {
  // COM starts the server with its own switch after ours.
  if (argc >= 2 && std::string_view(argv[1]) == benchsupport::BareServerSwitch) {
    return benchsupport::serveBareInvokes();
  }
  if (argc == 4 && std::string_view(argv[1]) == benchsupport::EchoSwitch) {
    return benchsupport::answerRequests(argv[2], static_cast<std::size_t>(std::atoll(argv[3])));
  }
  try {
    measure(positiveOr(argc, argv, 1, DefaultRuns), positiveOr(argc, argv, 2, DefaultRoundTrips));
    return 0;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "com_run_bench: %s\n", error.what());
    return 1;
  }
}
