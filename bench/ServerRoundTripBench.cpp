// What one automation call over the socket costs beside the bare socket round trip under it:
// sequential NVertices calls on a surface of the stand-in editor, served by the real
// AutomationServer on its own thread, against a ping-pong of lines of the same sizes over a
// Unix-domain socket pair echoed by a plain thread, whose client blocks in recv or first waits
// awake as the tool's does; in wall time and in the CPU time of both ends per call.

#include "bench/CpuClock.h"
#include "bench/RatioReport.h"
#include "bench/RawPingPong.h"
#include "platform/socket/AutomationServer.h"
#include "platform/Dispatch.h"
#include "platform/socket/SocketObjectFactory.h"
#include "standin/ApplicationObject.h"
#include "standin/SampleLevel.h"
#include "tests/support/socket/TestRuntimeDir.h"

#include <benchmark/benchmark.h>

#include <string>
#include <thread>
#include <vector>

namespace {

// The lines one NVertices call puts on the wire, for the raw ping-pong to match in size.
const std::string RequestLine =
    R"({"id":1000,"object":3,"name":"NVertices","kind":"get","args":[]})"
    "\n";
const std::string ReplyLine = R"({"id":1000,"result":{"int":4}})"
                              "\n";

void BM_ServerRoundTrip(benchmark::State& state) {
  const platformtest::TestRuntimeDir runtime;
  standin::Level level = standin::makeSampleLevel();
  platform::AutomationServer server("JED.App", standin::makeApplicationObject(level));
  std::thread serving([&server] { server.run(); });
  {
    platform::SocketObjectFactory factory;
    const platform::ObjectRef app = factory.createObject("JED.App");
    const platform::ObjectRef levelObject =
        app->invoke("Level", platform::CallKind::Get, {}).as<platform::ObjectRef>();
    std::vector<platform::Argument> numbers = {{0, true}, {3, true}};
    const platform::ObjectRef wall =
        levelObject->invoke("GetSurface", platform::CallKind::Method, numbers)
            .as<platform::ObjectRef>();
    benchsupport::CallCpu cpu(benchsupport::CpuClock::ofThisThread(),
                              benchsupport::CpuClock::ofThread(serving));
    for (auto _ : state) {
      benchmark::DoNotOptimize(wall->invoke("NVertices", platform::CallKind::Get, {}));
    }
    cpu.pause();
    cpu.report(state, static_cast<double>(state.iterations()));
  }
  server.stop();
  serving.join();
}

void BM_RawSocketPingPong(benchmark::State& state) {
  benchsupport::timeRoundTrips(state, RequestLine, ReplyLine, benchsupport::ReplyWait::Blocking);
}

void BM_RawSocketPingPongAwake(benchmark::State& state) {
  benchsupport::timeRoundTrips(state, RequestLine, ReplyLine, benchsupport::ReplyWait::Awake);
}

BENCHMARK(BM_ServerRoundTrip)->UseRealTime();
BENCHMARK(BM_RawSocketPingPong)->UseRealTime();
BENCHMARK(BM_RawSocketPingPongAwake)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  benchmark::AddCustomContext(
      "compares", "the server round trip's wall time with both bare round trips', its CPU per "
                  "call (client_cpu_us_per_call: the caller's thread; server_cpu_us_per_call: "
                  "the server's) with the awake round trip's");
  benchsupport::runReportingRatios(
      argc, argv,
      benchsupport::againstBareRoundTrips(
          {"BM_ServerRoundTrip", "server round trip per call"},
          {"BM_RawSocketPingPong", "raw socket ping-pong of the same size, blocking"},
          {"BM_RawSocketPingPongAwake", "raw socket ping-pong of the same size, awake"}));
}
