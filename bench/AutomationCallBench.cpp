// What one late-bound call costs in-process, over the automation socket to a real
// AutomationServer on its own thread, and as a bare ping-pong of lines of the same sizes
// over a Unix-domain socket pair, whose client blocks in recv or first waits awake as the
// tool's does. Prints how the socket call compares with each, in wall time and in the CPU time
// of both ends per call.
//
// Two more show what the awake wait costs when it does not pay: a server that answers after a
// millisecond (the client's CPU per call should stay near the awake wait, not the millisecond),
// and a connected client that makes no call (its CPU per idle second should be nil).

#include "bench/CpuClock.h"
#include "bench/RatioReport.h"
#include "bench/RawPingPong.h"
#include "platform/socket/AutomationServer.h"
#include "platform/socket/ClientConnection.h"
#include "platform/socket/SocketObjectFactory.h"
#include "platform/socket/WireCodec.h"
#include "tests/support/EchoObject.h"
#include "tests/support/socket/TestRuntimeDir.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

using platform::Argument;
using platform::CallKind;

constexpr std::string_view ProgId = "Bench.Echo";

// The call every benchmark makes: one integer doubled in place.
std::vector<Argument> callArguments() { return {{std::int32_t{21}, true}}; }

void callDouble(platform::Dispatch& object, benchmark::State& state) {
  for (auto _ : state) {
    std::vector<Argument> args = callArguments();
    object.invoke("Double", CallKind::Method, args);
    benchmark::DoNotOptimize(args);
  }
}

void BM_InProcessCall(benchmark::State& state) {
  platformtest::EchoObject echo;
  callDouble(echo, state);
}

// An echo object that answers each call a while after it came.
class SlowEchoObject : public platformtest::EchoObject {
 public:
  static constexpr std::chrono::milliseconds Delay{1};

  platform::Variant invoke(std::string_view name, CallKind kind,
                           std::span<Argument> args) override {
    std::this_thread::sleep_for(Delay);
    return EchoObject::invoke(name, kind, args);
  }
};

// The echo object served on a thread of its own, a client connected to it.
class ServedEcho {
 public:
  explicit ServedEcho(std::shared_ptr<platformtest::EchoObject> echo)
      : server_(ProgId, std::move(echo)), serving_([this] { server_.run(); }),
        client_(factory_.createObject(ProgId)) {}
  ServedEcho(const ServedEcho&) = delete;
  ServedEcho& operator=(const ServedEcho&) = delete;
  ~ServedEcho() {
    client_.reset();
    server_.stop();
    serving_.join();
  }

  platform::Dispatch& client() { return *client_; }
  benchsupport::CallCpu cpu() {
    return {benchsupport::CpuClock::ofThisThread(), benchsupport::CpuClock::ofThread(serving_)};
  }

 private:
  platformtest::TestRuntimeDir runtime_;
  platform::AutomationServer server_;
  std::thread serving_;
  platform::SocketObjectFactory factory_;
  platform::ObjectRef client_;
};

void timeSocketCalls(benchmark::State& state, std::shared_ptr<platformtest::EchoObject> echo) {
  ServedEcho served(std::move(echo));
  benchsupport::CallCpu cpu = served.cpu();
  callDouble(served.client(), state);
  cpu.pause();
  cpu.report(state, static_cast<double>(state.iterations()));
}

void BM_SocketCall(benchmark::State& state) {
  timeSocketCalls(state, std::make_shared<platformtest::EchoObject>());
}

void BM_SocketCallSlowReply(benchmark::State& state) {
  timeSocketCalls(state, std::make_shared<SlowEchoObject>());
  state.counters["reply_delay_us"] =
      std::chrono::duration<double, std::micro>(SlowEchoObject::Delay).count();
  state.counters["awake_wait_us"] =
      std::chrono::duration<double, std::micro>(platform::ReplyAwakeWait).count();
}

// A client that has made its call and sits connected, as the tool does while the user looks at
// it, for a second an iteration.
void BM_IdleConnectedClient(benchmark::State& state) {
  constexpr std::chrono::seconds IdleSpan{1};
  ServedEcho served(std::make_shared<platformtest::EchoObject>());
  std::vector<Argument> args = callArguments();
  served.client().invoke("Double", CallKind::Method, args);
  benchsupport::CallCpu cpu = served.cpu();
  for (auto _ : state) {
    std::this_thread::sleep_for(IdleSpan);
  }
  cpu.pause();
  // Per idle second rather than per call.
  const double seconds = std::chrono::duration<double>(IdleSpan).count() *
                         static_cast<double>(state.iterations());
  cpu.report(state, seconds);
}

// The codec never sends handles here, so it needs no table.
class NoHandles : public platform::HandleMap {
 public:
  platform::Handle handleOf(const platform::ObjectRef&) override { std::abort(); }
  platform::ObjectRef objectOf(platform::Handle) override { std::abort(); }
};

struct WireLines {
  std::string request;
  std::string reply;
};

WireLines callLines() {
  NoHandles none;
  return {platform::encodeRequest(
              platform::CallRequest{1000, platform::RootHandle, "Double", CallKind::Method,
                                    callArguments()},
              none),
          platform::encodeReply(
              platform::SuccessReply{1000, platform::Variant(), {platform::Variant(std::int32_t{42})}},
              none)};
}

void BM_RawPingPong(benchmark::State& state) {
  const WireLines lines = callLines();
  benchsupport::timeRoundTrips(state, lines.request, lines.reply,
                               benchsupport::ReplyWait::Blocking);
}

void BM_RawPingPongAwake(benchmark::State& state) {
  const WireLines lines = callLines();
  benchsupport::timeRoundTrips(state, lines.request, lines.reply, benchsupport::ReplyWait::Awake);
}

BENCHMARK(BM_InProcessCall);
BENCHMARK(BM_SocketCall)->UseRealTime();
BENCHMARK(BM_RawPingPong)->UseRealTime();
BENCHMARK(BM_RawPingPongAwake)->UseRealTime();
BENCHMARK(BM_SocketCallSlowReply)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_IdleConnectedClient)->UseRealTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::AddCustomContext(
      "compares", "the socket call's wall time with both bare round trips', its CPU per call "
                  "(client_cpu_us_per_call: the caller's thread; server_cpu_us_per_call: the "
                  "server's) with the awake round trip's; the slow reply's client CPU with "
                  "awake_wait_us; the idle client's counters are per second, not per call");
  const benchsupport::NamedRun socketCall{"BM_SocketCall", "socket call"};
  std::vector<benchsupport::RunRatio> ratios = benchsupport::againstBareRoundTrips(
      socketCall, {"BM_RawPingPong", "raw ping-pong of the same lines, blocking"},
      {"BM_RawPingPongAwake", "raw ping-pong of the same lines, awake"});
  ratios.push_back({socketCall, {"BM_InProcessCall", "in-process call"}, {}});
  benchsupport::runReportingRatios(argc, argv, ratios);
}
