// How the stand-in editor scales with its level: levels of 1,000, 10,000 and 50,000 sectors of
// a 24-sided pipe coiled on a circle of radius 50, two turns per 1,000 sectors, as runs of
// 1000 x 24 with a bend of 720 degrees leave it. For each size:
//
// - the view's whole redraw (a new camera) and its incremental one (one more sector), drawn
//   as the window's drawing thread draws them, into a 900 x 640 image;
// - saving and loading the level file, with the heap a save adds to the peak and the peak of a
//   load beside the heap the loaded level holds;
// - calls served while the view draws: the window, its serving thread and its drawing thread
//   in this process, a client that makes every call change sector 0 so that each frame is a
//   whole redraw, and the window's event loop timed meanwhile;
// - per call, a generator run of 100 sectors against the jed-standin program serving the
//   level, with its window and headless, and its end on SIGTERM with --save-on-exit.

#include "host/HostHandle.h"
#include "host/ToolState.h"
#include "pipe/SectorAssembly.h"
#include "platform/socket/AutomationServer.h"
#include "platform/socket/SocketObjectFactory.h"
#include "standin/ApplicationObject.h"
#include "standin/Level.h"
#include "standin/LevelFile.h"
#include "standin/socket/GuardedObject.h"
#include "standin/view/EditorWindow.h"
#include "standin/view/LevelRenderer.h"
#include "standin/view/ServingThread.h"
#include "standin/view/SurfacePicker.h"
#include "tests/standin/TemporaryFolder.h"
#include "tests/support/FakePipeWindow.h"
#include "tests/support/SelectionRefresh.h"
#include "tests/support/socket/StandinProcess.h"
#include "tests/support/socket/TestRuntimeDir.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <numbers>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr int OutlineCount = 24;
constexpr double CoilRadius = 50;
constexpr double PipeRadius = 1;
constexpr double DegreesPerSector = 720.0 / 1000;
constexpr double ViewWidth = 900;
constexpr double ViewHeight = 640;
constexpr int RunSectors = 100;
constexpr double Mebibyte = 1024.0 * 1024.0;

// The heap of the whole process, every thread.
std::atomic<std::size_t> liveBytes = 0;
std::atomic<std::size_t> peakBytes = 0;

void* allocateCounted(std::size_t size) {
  void* block = std::malloc(size + alignof(std::max_align_t));
  if (block == nullptr) throw std::bad_alloc();
  *static_cast<std::size_t*>(block) = size;
  const std::size_t live = liveBytes += size;
  std::size_t peak = peakBytes.load();
  while (live > peak && !peakBytes.compare_exchange_weak(peak, live)) {
  }
  return static_cast<std::byte*>(block) + alignof(std::max_align_t);
}

void releaseCounted(void* pointer) {
  if (pointer == nullptr) return;
  void* block = static_cast<std::byte*>(pointer) - alignof(std::max_align_t);
  liveBytes -= *static_cast<std::size_t*>(block);
  std::free(block);
}

// The peak of the heap from now on, above what it holds now.
class HeapPeak {
 public:
  HeapPeak() : base_(liveBytes.load()) { peakBytes = base_; }
  double addedMiB() const { return static_cast<double>(peakBytes.load() - base_) / Mebibyte; }
  double liveAddedMiB() const {
    return (static_cast<double>(liveBytes.load()) - static_cast<double>(base_)) / Mebibyte;
  }

 private:
  std::size_t base_;
};

standin::Vec3 ringPoint(double coilAngle, int corner) {
  const double around = 2 * std::numbers::pi * corner / OutlineCount;
  const double radial = CoilRadius + PipeRadius * std::cos(around);
  return {radial * std::cos(coilAngle), radial * std::sin(coilAngle),
          PipeRadius + PipeRadius * std::sin(around)};
}

// Sector `number` of the coil: two rings, its two ends and the sides between them.
standin::Sector pipeSector(int number) {
  const double step = DegreesPerSector * std::numbers::pi / 180;
  standin::Sector sector;
  for (int ring = 0; ring < 2; ++ring) {
    for (int corner = 0; corner < OutlineCount; ++corner) {
      sector.vertices.push_back(ringPoint((number + ring) * step, corner));
    }
  }
  standin::Surface nearEnd;
  standin::Surface farEnd;
  for (int corner = 0; corner < OutlineCount; ++corner) {
    nearEnd.vertices.push_back(corner);
    farEnd.vertices.push_back(2 * OutlineCount - 1 - corner);
  }
  sector.surfaces = {nearEnd, farEnd};
  for (int corner = 0; corner < OutlineCount; ++corner) {
    const int next = (corner + 1) % OutlineCount;
    sector.surfaces.push_back({{corner, OutlineCount + corner, OutlineCount + next, next}, {}});
  }
  return sector;
}

std::vector<standin::Sector> pipeSectors(int count) {
  std::vector<standin::Sector> sectors;
  sectors.reserve(static_cast<std::size_t>(count));
  for (int s = 0; s < count; ++s) sectors.push_back(pipeSector(s));
  return sectors;
}

// The far end of the last sector, a vertical surface a RADIUS run goes on from.
std::unique_ptr<standin::Level> pipeLevel(int count) {
  return std::make_unique<standin::Level>(pipeSectors(count), standin::Selection{count - 1, 1});
}

standin::ViewCamera framingCamera(const std::vector<standin::Sector>& sectors) {
  std::vector<standin::Vec3> points;
  for (const standin::Sector& sector : sectors) {
    points.insert(points.end(), sector.vertices.begin(), sector.vertices.end());
  }
  standin::ViewCamera camera;
  camera.setViewport(ViewWidth, ViewHeight);
  camera.frame(points);
  return camera;
}

standin::SceneUpdate wholeUpdate(const std::vector<standin::Sector>& sectors) {
  standin::SceneUpdate update{sectors.size(), {}, {0, 1}, {}};
  update.changed.reserve(sectors.size());
  for (std::size_t s = 0; s < sectors.size(); ++s) {
    update.changed.emplace_back(s, standin::sceneSectorOf(sectors[s]));
  }
  return update;
}

double secondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_WholeRedraw(benchmark::State& state) {
  const std::vector<standin::Sector> sectors = pipeSectors(static_cast<int>(state.range(0)));
  standin::ViewCamera camera = framingCamera(sectors);
  standin::LevelRenderer renderer;
  renderer.render(camera, wholeUpdate(sectors));
  double turn = 1;
  for (auto _ : state) {
    camera.orbit(turn, 0);
    turn = -turn;
    const auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(renderer.render(camera, {sectors.size(), {}, {0, 1}, {}}));
    state.SetIterationTime(secondsSince(start));
  }
}

void BM_IncrementalRedraw(benchmark::State& state) {
  const auto count = static_cast<std::size_t>(state.range(0));
  const std::vector<standin::Sector> sectors = pipeSectors(static_cast<int>(count));
  const standin::ViewCamera camera = framingCamera(sectors);
  standin::LevelRenderer renderer;
  renderer.render(camera, wholeUpdate(sectors));
  std::size_t next = count;
  for (auto _ : state) {
    standin::SceneUpdate update{next + 1, {}, {0, 1}, {}};
    update.changed.emplace_back(next, standin::sceneSectorOf(pipeSector(static_cast<int>(next))));
    ++next;
    const auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(renderer.render(camera, std::move(update)));
    state.SetIterationTime(secondsSince(start));
  }
}

// A click on the coil, as the view picks: the picker reads the served level, holding its
// mutex, passing over the sectors whose box (as the view last copied them) the click misses.
void BM_PickSurface(benchmark::State& state) {
  const std::vector<standin::Sector> sectors = pipeSectors(static_cast<int>(state.range(0)));
  const standin::ViewCamera camera = framingCamera(sectors);
  std::vector<standin::Box> boxes;
  for (const standin::Sector& sector : sectors) boxes.push_back(standin::sceneSectorOf(sector).box);
  const standin::ScreenPoint onTheCoil = *camera.project(sectors.front().vertices.front());
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(standin::pickSurface(sectors, camera, onTheCoil, boxes));
    state.SetIterationTime(secondsSince(start));
  }
}

std::filesystem::path benchFolder() {
  static const standintest::TemporaryFolder folder;
  return folder.path();
}

std::filesystem::path levelFile(std::int64_t count) {
  return benchFolder() / ("pipe-" + std::to_string(count) + ".json");
}

// Each size's file, saved once.
const std::filesystem::path& savedLevelFile(std::int64_t count) {
  static std::map<std::int64_t, std::filesystem::path> files;
  auto found = files.find(count);
  if (found != files.end()) return found->second;
  standin::saveLevel(*pipeLevel(static_cast<int>(count)), levelFile(count));
  return files.emplace(count, levelFile(count)).first->second;
}

void BM_Save(benchmark::State& state) {
  const std::unique_ptr<standin::Level> level = pipeLevel(static_cast<int>(state.range(0)));
  const std::filesystem::path file = benchFolder() / "saved.json";
  double addedMiB = 0;
  for (auto _ : state) {
    const HeapPeak peak;
    const auto start = std::chrono::steady_clock::now();
    standin::saveLevel(*level, file);
    state.SetIterationTime(secondsSince(start));
    addedMiB = std::max(addedMiB, peak.addedMiB());
  }
  state.counters["file_MiB"] = static_cast<double>(std::filesystem::file_size(file)) / Mebibyte;
  state.counters["save_adds_to_peak_MiB"] = addedMiB;
}

void BM_Load(benchmark::State& state) {
  const std::filesystem::path& file = savedLevelFile(state.range(0));
  double peakMiB = 0;
  double levelMiB = 0;
  for (auto _ : state) {
    const HeapPeak peak;
    const auto start = std::chrono::steady_clock::now();
    const standin::Level level = standin::loadLevel(file);
    state.SetIterationTime(secondsSince(start));
    peakMiB = std::max(peakMiB, peak.addedMiB());
    levelMiB = peak.liveAddedMiB();
  }
  state.counters["file_MiB"] = static_cast<double>(std::filesystem::file_size(file)) / Mebibyte;
  state.counters["load_peak_MiB"] = peakMiB;
  state.counters["loaded_level_MiB"] = levelMiB;
}

// Microseconds of each call, sorted: calls that each change sector 0, so that a view draws
// the level whole for every frame.
std::vector<double> callsWhileDrawing(int durationMs) {
  using Clock = std::chrono::steady_clock;
  std::vector<double> micros;
  platform::SocketObjectFactory factory;
  const platform::ObjectRef app = factory.createObject("JED.App");
  const platform::ObjectRef levelObject =
      app->invoke("Level", platform::CallKind::Get, {}).as<platform::ObjectRef>();
  std::vector<platform::Argument> first = {{0, true}};
  const platform::ObjectRef sector =
      levelObject->invoke("GetSector", platform::CallKind::Method, first).as<platform::ObjectRef>();
  const auto end = Clock::now() + std::chrono::milliseconds(durationMs);
  while (Clock::now() < end) {
    for (const auto& [object, name] : {std::pair{sector, "Update"}, std::pair{app, "UpdateMap"}}) {
      const auto start = Clock::now();
      object->invoke(name, platform::CallKind::Method, {});
      micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
  }
  std::ranges::sort(micros);
  return micros;
}

void reportCalls(benchmark::State& state, const std::vector<double>& micros) {
  state.counters["calls"] = static_cast<double>(micros.size());
  state.counters["call_median_us"] = micros[micros.size() / 2];
  state.counters["call_p99_us"] = micros[micros.size() * 99 / 100];
  state.counters["call_p999_us"] = micros[micros.size() * 999 / 1000];
  state.counters["call_max_us"] = micros.back();
}

void BM_CallsWhileDrawing(benchmark::State& state) {
  constexpr int ClientMs = 2000;
  constexpr int TickMs = 5;
  constexpr int WarmUpMs = 3000;
  const platformtest::TestRuntimeDir runtime;
  const std::unique_ptr<standin::Level> level = pipeLevel(static_cast<int>(state.range(0)));
  std::mutex levelMutex;
  platform::AutomationServer server(
      "JED.App", standin::guardedObject(standin::makeApplicationObject(*level), levelMutex));
  standin::EditorWindow window(*level, levelMutex, std::nullopt);
  window.resize(static_cast<int>(ViewWidth), static_cast<int>(ViewHeight));
  window.show();
  const standin::ServingThread serving(server);
  // The window's first copy of the level and its first frames are not what is measured.
  QElapsedTimer warmUp;
  warmUp.start();
  while (warmUp.elapsed() < WarmUpMs)
    QCoreApplication::processEvents(QEventLoop::AllEvents, TickMs);
  for (auto _ : state) {
    // The event loop's lateness stands for how soon the window answers the window manager.
    double latestTickMs = 0;
    QElapsedTimer sinceTick;
    sinceTick.start();
    QTimer ticks;
    QObject::connect(&ticks, &QTimer::timeout, [&] {
      latestTickMs = std::max(latestTickMs, static_cast<double>(sinceTick.elapsed() - TickMs));
      sinceTick.restart();
    });
    ticks.start(TickMs);
    std::vector<double> micros;
    std::atomic<bool> isDone = false;
    std::thread client([&] {
      micros = callsWhileDrawing(ClientMs);
      isDone = true;
    });
    const auto start = std::chrono::steady_clock::now();
    while (!isDone) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, TickMs);
    state.SetIterationTime(secondsSince(start));
    client.join();
    reportCalls(state, micros);
    state.counters["event_loop_late_max_ms"] = latestTickMs;
  }
}

// The same calls served by the same thread with no window drawing: what the figures above
// compare against on a machine whose CPUs are shared.
void BM_CallsWithoutWindow(benchmark::State& state) {
  constexpr int ClientMs = 2000;
  const platformtest::TestRuntimeDir runtime;
  const std::unique_ptr<standin::Level> level = pipeLevel(static_cast<int>(state.range(0)));
  std::mutex levelMutex;
  platform::AutomationServer server(
      "JED.App", standin::guardedObject(standin::makeApplicationObject(*level), levelMutex));
  const standin::ServingThread serving(server);
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const std::vector<double> micros = callsWhileDrawing(ClientMs);
    state.SetIterationTime(secondsSince(start));
    reportCalls(state, micros);
  }
}

// The jed-standin program serving the level of the benchmark's size from its file.
class StandinProgram {
 public:
  StandinProgram(std::int64_t sectors, bool hasWindow, std::vector<std::string> extra = {})
      : process_(runtime_.base(), arguments(sectors, hasWindow, std::move(extra))) {
    if (!process_.readLine(std::chrono::minutes(2))) {
      throw std::runtime_error("jed-standin did not start: " + process_.errorOutput());
    }
  }
  standintest::StandinProcess& process() { return process_; }

 private:
  static std::vector<std::string> arguments(std::int64_t sectors, bool hasWindow,
                                            std::vector<std::string> extra) {
    std::vector<std::string> all{"--level", savedLevelFile(sectors).string()};
    if (!hasWindow) all.emplace_back("--headless");
    all.insert(all.end(), extra.begin(), extra.end());
    return all;
  }

  platformtest::TestRuntimeDir runtime_;
  standintest::StandinProcess process_;
};

// The peak resident memory of the program this process started, from the kernel's account of
// it (VmHWM); 0 when it cannot be read.
double childPeakResidentMiB() {
  std::ifstream children("/proc/self/task/" + std::to_string(::getpid()) + "/children");
  pid_t child = 0;
  if (!(children >> child)) return 0;
  std::ifstream status("/proc/" + std::to_string(child) + "/status");
  constexpr std::string_view PeakKey = "VmHWM:";
  for (std::string line; std::getline(status, line);) {
    if (!line.starts_with(PeakKey)) continue;
    return std::stod(line.substr(PeakKey.size())) / 1024;
  }
  return 0;
}

// The calls one RADIUS run of the outline makes: the generator's own count.
std::int64_t hostCallsOf(std::int64_t sectors) {
  return 2 * OutlineCount + 1 + sectors * (13 * OutlineCount + 20);
}

void runAgainstStandin(benchmark::State& state, bool hasWindow) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  double seconds = 0;
  {
    StandinProgram program(state.range(0), hasWindow);
    platform::SocketObjectFactory factory;
    host::ToolState tool;
    tool.JedApp = host::HostHandle(factory.createObject("JED.App"));
    for (auto _ : state) {
      testsupport::FakePipeWindow window;
      window.mode = "RADIUS";
      pipetest::refreshSelection(tool);
      tool.RLValue = CoilRadius;
      tool.SectorCount = RunSectors;
      tool.BendAngle = 720;
      const auto start = std::chrono::steady_clock::now();
      pipes::CreateSectors(window, tool);
      const double elapsed = secondsSince(start);
      state.SetIterationTime(elapsed);
      seconds += elapsed;
    }
    state.counters["program_peak_RSS_MiB"] = childPeakResidentMiB();
  }
  const double calls = static_cast<double>(hostCallsOf(RunSectors) * state.iterations());
  state.counters["us_per_host_call"] = seconds * 1e6 / calls;
}

void BM_StandinRunHeadless(benchmark::State& state) { runAgainstStandin(state, false); }
void BM_StandinRunWindow(benchmark::State& state) { runAgainstStandin(state, true); }

void BM_SigtermSaveOnExitWindow(benchmark::State& state) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  for (auto _ : state) {
    const std::filesystem::path saved = benchFolder() / "on-exit.json";
    StandinProgram program(state.range(0), true, {"--save-on-exit", saved.string()});
    const auto start = std::chrono::steady_clock::now();
    program.process().signal(SIGTERM);
    const int code = program.process().waitForExit(std::chrono::minutes(1));
    state.SetIterationTime(secondsSince(start));
    if (code != 0) state.SkipWithError("jed-standin did not end cleanly");
  }
}

void sizes(benchmark::internal::Benchmark* benchmark) {
  benchmark->Arg(1000)->Arg(10000)->Arg(50000)->UseManualTime()->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_WholeRedraw)->Apply(sizes)->Iterations(10);
BENCHMARK(BM_IncrementalRedraw)->Apply(sizes)->Iterations(200);
BENCHMARK(BM_PickSurface)->Apply(sizes)->Iterations(3);
BENCHMARK(BM_Save)->Apply(sizes)->Iterations(3);
BENCHMARK(BM_Load)->Apply(sizes)->Iterations(3);
BENCHMARK(BM_CallsWhileDrawing)->Apply(sizes)->Iterations(1);
BENCHMARK(BM_CallsWithoutWindow)->Apply(sizes)->Iterations(1);
BENCHMARK(BM_StandinRunHeadless)->Apply(sizes)->Iterations(3);
BENCHMARK(BM_StandinRunWindow)->Apply(sizes)->Iterations(3);
BENCHMARK(BM_SigtermSaveOnExitWindow)->Apply(sizes)->Iterations(1);

}  // namespace

void* operator new(std::size_t size) { return allocateCounted(size); }
void* operator new[](std::size_t size) { return allocateCounted(size); }
void operator delete(void* pointer) noexcept { releaseCounted(pointer); }
void operator delete[](void* pointer) noexcept { releaseCounted(pointer); }
void operator delete(void* pointer, std::size_t) noexcept { releaseCounted(pointer); }
void operator delete[](void* pointer, std::size_t) noexcept { releaseCounted(pointer); }

int main(int argc, char** argv) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication application(argc, argv);
  benchmark::AddCustomContext(
      "compares",
      "whole_redraw against the 50 ms goal and incremental_redraw against a 16 ms frame; "
      "save time against 1 s and save_adds_to_peak_MiB against a few MiB; load_peak_MiB "
      "against loaded_level_MiB (one copy of the level, no second copy of the file); "
      "calls while drawing against 1 ms; us_per_host_call of jed-standin with its window "
      "against headless at the same level size");
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
}
