// What a whole generator run costs: a run of a 24-vertex outline against the stand-in editor,
// in-process and over the socket, as time per host call beside the bare socket round trip
// measured in the same run; and the tool's own peak heap for a short and a long run.
//
// The same runs against the real jed-standin program, headless and with its window (on Qt's
// offscreen platform unless QT_QPA_PLATFORM says otherwise), show what the window costs a call
// while a run streams in: its redraws and its event loop.
//
// The peak counts only what the tool allocates: blocks taken on the tool's thread outside the
// host's code. The in-process host runs behind a marker that excludes its allocations, and the
// socket server runs on a thread of its own; the socket client is the tool's and is counted.

#include "bench/CpuClock.h"
#include "bench/RatioReport.h"
#include "bench/RawPingPong.h"
#include "host/HostHandle.h"
#include "host/ToolState.h"
#include "pipe/SectorAssembly.h"
#include "platform/socket/AutomationServer.h"
#include "platform/socket/SocketObjectFactory.h"
#include "standin/ApplicationObject.h"
#include "standin/Level.h"
#include "standin/LevelFile.h"
#include "tests/support/FakePipeWindow.h"
#include "tests/support/SelectionRefresh.h"
#include "tests/support/socket/StandinProcess.h"
#include "tests/support/SurfaceOutlines.h"
#include "tests/support/socket/TestRuntimeDir.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int OutlineCount = 24;
constexpr double BendRadius = 50;
constexpr double BendDegrees = 720;

// Heap accounting for the tool's side. Only the tool's thread changes the counts.
struct ToolHeap {
  std::size_t live = 0;
  std::size_t peak = 0;
};
ToolHeap toolHeap;
thread_local bool isToolThread = false;
thread_local int hostDepth = 0;

struct BlockHeader {
  std::size_t size;
  bool isCounted;
};
constexpr std::size_t HeaderBytes = alignof(std::max_align_t);
static_assert(sizeof(BlockHeader) <= HeaderBytes);

void* allocateBlock(std::size_t size) {
  void* block = std::malloc(size + HeaderBytes);
  if (block == nullptr) throw std::bad_alloc();
  const bool isCounted = isToolThread && hostDepth == 0;
  *static_cast<BlockHeader*>(block) = {size, isCounted};
  if (isCounted) {
    toolHeap.live += size;
    toolHeap.peak = std::max(toolHeap.peak, toolHeap.live);
  }
  return static_cast<std::byte*>(block) + HeaderBytes;
}

void releaseBlock(void* pointer) {
  if (pointer == nullptr) return;
  void* block = static_cast<std::byte*>(pointer) - HeaderBytes;
  const BlockHeader header = *static_cast<BlockHeader*>(block);
  if (header.isCounted) toolHeap.live -= header.size;
  std::free(block);
}

// Whatever is allocated while one lives belongs to the host.
class HostSideScope {
 public:
  HostSideScope() { ++hostDepth; }
  HostSideScope(const HostSideScope&) = delete;
  HostSideScope& operator=(const HostSideScope&) = delete;
  ~HostSideScope() { --hostDepth; }
};

// An in-process host object whose work, and every object it hands out, is the host's.
class HostSideObject : public platform::Dispatch {
 public:
  explicit HostSideObject(platform::ObjectRef inner) : inner_(std::move(inner)) {}

  platform::Variant invoke(std::string_view name, platform::CallKind kind,
                           std::span<platform::Argument> args) override {
    const HostSideScope scope;
    platform::Variant result = inner_->invoke(name, kind, args);
    if (!result.is<platform::ObjectRef>()) return result;
    return platform::ObjectRef(
        std::make_shared<HostSideObject>(result.as<platform::ObjectRef>()));
  }

 private:
  platform::ObjectRef inner_;
};

std::int64_t hostCallsOf(std::int64_t sectors) {
  return 2 * OutlineCount + 1 + sectors * (13 * OutlineCount + 20);
}

std::unique_ptr<standin::Level> makeOutlineLevel() {
  const HostSideScope scope;
  return std::make_unique<standin::Level>(
      std::vector<standin::Sector>{pipetest::outlineSector(pipetest::verticalPolygon(OutlineCount))},
      standin::Selection{0, 0});
}

struct RunCost {
  double seconds = 0;
  std::size_t peakBytes = 0;
};

// One generator run from the host's current selection, as CREATE would start it.
RunCost runFromSelection(host::ToolState& tool, std::int32_t sectors) {
  testsupport::FakePipeWindow window;
  window.mode = "RADIUS";
  pipetest::refreshSelection(tool);
  tool.RLValue = BendRadius;
  tool.SectorCount = sectors;
  tool.BendAngle = BendDegrees;
  const std::size_t before = toolHeap.live;
  toolHeap.peak = before;
  const auto start = std::chrono::steady_clock::now();
  pipes::CreateSectors(window, tool);
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
  return {elapsed.count(), toolHeap.peak - before};
}

// Sums the runs of one benchmark and reports per host call and the largest tool peak.
class RunTally {
 public:
  void add(benchmark::State& state, const RunCost& cost) {
    state.SetIterationTime(cost.seconds);
    seconds_ += cost.seconds;
    peakBytes_ = std::max(peakBytes_, cost.peakBytes);
  }

  void report(benchmark::State& state) const {
    const double calls = static_cast<double>(hostCallsOf(state.range(0)) * state.iterations());
    state.counters["host_calls_per_run"] = static_cast<double>(hostCallsOf(state.range(0)));
    state.counters["ns_per_host_call"] = seconds_ * 1e9 / calls;
    state.counters["tool_peak_KiB"] = static_cast<double>(peakBytes_) / 1024;
  }

  double nanosecondsPerCall(benchmark::State& state) const {
    return seconds_ * 1e9 / static_cast<double>(hostCallsOf(state.range(0)) * state.iterations());
  }

 private:
  double seconds_ = 0;
  std::size_t peakBytes_ = 0;
};

void BM_PipeRunInProcess(benchmark::State& state) {
  isToolThread = true;
  RunTally tally;
  for (auto _ : state) {
    const std::unique_ptr<standin::Level> level = makeOutlineLevel();
    host::ToolState tool;
    tool.JedApp = host::HostHandle(
        std::make_shared<HostSideObject>(standin::makeApplicationObject(*level)));
    tally.add(state, runFromSelection(tool, static_cast<std::int32_t>(state.range(0))));
  }
  tally.report(state);
}

// The size of one AddVertex request and its reply on the wire, for the bare round trip to carry.
const std::string RequestBytes =
    R"({"id":100000,"object":12,"name":"AddVertex","kind":"method","args":[)"
    R"({"double":-2.0000000002051035,"ref":true},{"double":3.141592653589793,"ref":true},)"
    R"({"double":1.5,"ref":true}]})"
    "\n";
const std::string ReplyBytes =
    R"({"id":100000,"result":{"empty":null},"refs":[{"double":-2.0000000002051035},)"
    R"({"double":3.141592653589793},{"double":1.5}]})"
    "\n";

// Request and reply of those sizes over a Unix-domain socket pair, echoed by a plain thread:
// the floor under every call over the socket, with the client blocking in recv and with it
// waiting awake first as the tool's client does. Measured before each run, with a tenth of the
// run's calls, so that both see the same load on a shared machine.
class BareRoundTrips {
  static constexpr double NanosecondsPerMicrosecond = 1000;

 public:
  void measureBefore(benchmark::State& state) {
    constexpr std::int64_t MinRoundTrips = 200;
    const auto roundTrips =
        static_cast<int>(std::max(MinRoundTrips, hostCallsOf(state.range(0)) / 10));
    blocking_.add(roundTrips, benchsupport::ReplyWait::Blocking);
    awake_.add(roundTrips, benchsupport::ReplyWait::Awake);
  }

  // The bare figures beside the run's, and the run's over the bare ones.
  void report(benchmark::State& state, const RunTally& tally) const {
    state.counters["bare_round_trip_ns"] = blocking_.wallPerTrip();
    state.counters["bare_awake_round_trip_ns"] = awake_.wallPerTrip();
    state.counters["bare_awake_client_cpu_us"] = awake_.clientCpuPerTrip();
    state.counters["bare_awake_server_cpu_us"] = awake_.serverCpuPerTrip();
    const double call = tally.nanosecondsPerCall(state);
    state.counters["host_call_over_bare"] = call / blocking_.wallPerTrip();
    state.counters["host_call_over_bare_awake"] = call / awake_.wallPerTrip();
    state.counters["tool_cpu_over_bare_awake"] =
        state.counters["client_cpu_us_per_call"] / awake_.clientCpuPerTrip();
  }

 private:
  class Series {
   public:
    void add(int roundTrips, benchsupport::ReplyWait wait) {
      benchsupport::RawPingPong pingPong(RequestBytes, ReplyBytes, wait);
      const benchsupport::CpuClock client = benchsupport::CpuClock::ofThisThread();
      const benchsupport::CpuClock echo = benchsupport::CpuClock::ofThread(pingPong.echoThread());
      const auto clientStart = client.now();
      const auto echoStart = echo.now();
      const auto start = std::chrono::steady_clock::now();
      for (int i = 0; i < roundTrips; ++i) {
        pingPong.roundTrip();
      }
      wall_ += std::chrono::steady_clock::now() - start;
      clientCpu_ += client.now() - clientStart;
      serverCpu_ += echo.now() - echoStart;
      trips_ += roundTrips;
    }

    double wallPerTrip() const { return perTrip(wall_); }
    double clientCpuPerTrip() const { return perTrip(clientCpu_) / NanosecondsPerMicrosecond; }
    double serverCpuPerTrip() const { return perTrip(serverCpu_) / NanosecondsPerMicrosecond; }

   private:
    double perTrip(std::chrono::nanoseconds time) const {
      return static_cast<double>(time.count()) / static_cast<double>(trips_);
    }

    std::chrono::nanoseconds wall_{};
    std::chrono::nanoseconds clientCpu_{};
    std::chrono::nanoseconds serverCpu_{};
    std::int64_t trips_ = 0;
  };

  Series blocking_;
  Series awake_;
};

// The stand-in's level served by the real automation server on its own thread.
class ServedLevel {
 public:
  ServedLevel() : level_(makeOutlineLevel()), server_(makeServer(*level_)) {
    serving_ = std::thread([this] { server_->run(); });
  }
  ServedLevel(const ServedLevel&) = delete;
  ServedLevel& operator=(const ServedLevel&) = delete;
  ~ServedLevel() {
    server_->stop();
    serving_.join();
    const HostSideScope scope;
    server_.reset();
    level_.reset();
  }

  benchsupport::CpuClock cpuClock() { return benchsupport::CpuClock::ofThread(serving_); }

 private:
  static std::unique_ptr<platform::AutomationServer> makeServer(standin::Level& level) {
    const HostSideScope scope;
    return std::make_unique<platform::AutomationServer>("JED.App",
                                                        standin::makeApplicationObject(level));
  }

  platformtest::TestRuntimeDir runtime_;
  std::unique_ptr<standin::Level> level_;
  std::unique_ptr<platform::AutomationServer> server_;
  std::thread serving_;
};

// Runs on the tool's side against a server, each going on from the end face the run before
// left selected, each after a measure of the bare round trips; with the CPU per host call of
// the tool's thread and of the server.
void runAgainstServer(benchmark::State& state, const benchsupport::CpuClock& server) {
  isToolThread = true;
  RunTally tally;
  BareRoundTrips bare;
  platform::SocketObjectFactory factory;
  host::ToolState tool;
  tool.JedApp = host::HostHandle(factory.createObject("JED.App"));
  benchsupport::CallCpu cpu(benchsupport::CpuClock::ofThisThread(), server);
  for (auto _ : state) {
    bare.measureBefore(state);
    cpu.restart();
    tally.add(state, runFromSelection(tool, static_cast<std::int32_t>(state.range(0))));
    cpu.pause();
  }
  tally.report(state);
  cpu.report(state, static_cast<double>(hostCallsOf(state.range(0)) * state.iterations()));
  bare.report(state, tally);
}

void BM_PipeRunOverSocket(benchmark::State& state) {
  ServedLevel served;
  runAgainstServer(state, served.cpuClock());
}

// The jed-standin program serving the outline level from a file, ready for calls.
class StandinProgram {
 public:
  explicit StandinProgram(bool hasWindow)
      : levelFile_(std::filesystem::path(runtime_.base()) / "outline.json"),
        process_(startProgram(runtime_, levelFile_, hasWindow)) {
    if (!process_.readLine()) {
      throw std::runtime_error(std::string(NotReadyText) + process_.errorOutput());
    }
  }

  benchsupport::CpuClock cpuClock() const {
    return benchsupport::CpuClock::ofProcess(process_.pid());
  }

 private:
  static constexpr std::string_view NotReadyText = "jed-standin did not start: ";

  static standintest::StandinProcess startProgram(const platformtest::TestRuntimeDir& runtime,
                                                  const std::filesystem::path& levelFile,
                                                  bool hasWindow) {
    {
      const HostSideScope scope;
      standin::saveLevel(*makeOutlineLevel(), levelFile);
    }
    std::vector<std::string> arguments{"--level", levelFile.string()};
    if (!hasWindow) {
      arguments.emplace_back("--headless");
    }
    return standintest::StandinProcess(runtime.base(), std::move(arguments));
  }

  platformtest::TestRuntimeDir runtime_;
  std::filesystem::path levelFile_;
  standintest::StandinProcess process_;
};

void runAgainstStandin(benchmark::State& state, bool hasWindow) {
  // Any platform the user chose stays; without one the window needs no display.
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  const StandinProgram program(hasWindow);
  runAgainstServer(state, program.cpuClock());
}

void BM_PipeRunStandinHeadless(benchmark::State& state) { runAgainstStandin(state, false); }
void BM_PipeRunStandinWindow(benchmark::State& state) { runAgainstStandin(state, true); }

BENCHMARK(BM_PipeRunInProcess)->Arg(10)->Arg(1000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PipeRunOverSocket)->Arg(10)->Arg(1000)->UseManualTime()->Unit(benchmark::kMillisecond);
// Each run adds its sectors to the level the window draws, so runs are kept to a few.
constexpr int StandinSectors = 100;
constexpr int StandinRuns = 5;
BENCHMARK(BM_PipeRunStandinHeadless)->Arg(StandinSectors)->Iterations(StandinRuns)->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PipeRunStandinWindow)->Arg(StandinSectors)->Iterations(StandinRuns)->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

void* operator new(std::size_t size) { return allocateBlock(size); }
void* operator new[](std::size_t size) { return allocateBlock(size); }
void operator delete(void* pointer) noexcept { releaseBlock(pointer); }
void operator delete[](void* pointer) noexcept { releaseBlock(pointer); }
void operator delete(void* pointer, std::size_t) noexcept { releaseBlock(pointer); }
void operator delete[](void* pointer, std::size_t) noexcept { releaseBlock(pointer); }

int main(int argc, char** argv) {
  benchmark::AddCustomContext(
      "compares", "ns_per_host_call of a whole run against bare_round_trip_ns and "
                  "bare_awake_round_trip_ns, socket-pair ping-pongs of one AddVertex request and "
                  "reply measured before each run whose client blocks in recv or first waits "
                  "awake as the tool's does; client_cpu_us_per_call (the tool's thread) and "
                  "server_cpu_us_per_call (the server's thread or process) per host call against "
                  "the awake ping-pong's bare_awake_client_cpu_us and bare_awake_server_cpu_us; "
                  "tool_peak_KiB is the tool's own heap above its level before the run; "
                  "the jed-standin program with its window against it headless");
  benchsupport::runReportingRatios(
      argc, argv,
      {{{"BM_PipeRunStandinWindow", "jed-standin with its window per call"},
        {"BM_PipeRunStandinHeadless", "jed-standin headless per call"},
        {}}});
}
