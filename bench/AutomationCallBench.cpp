// What one late-bound call costs in-process, over the automation socket to a real
// AutomationServer on its own thread, and as a bare ping-pong of lines of the same sizes
// over a Unix-domain socket pair. Prints how the socket call compares with both.

#include "bench/RatioReport.h"
#include "bench/RawPingPong.h"
#include "platform/socket/AutomationServer.h"
#include "platform/socket/SocketObjectFactory.h"
#include "platform/socket/WireCodec.h"
#include "tests/support/EchoObject.h"
#include "tests/support/socket/TestRuntimeDir.h"

#include <benchmark/benchmark.h>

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

void BM_SocketCall(benchmark::State& state) {
  const platformtest::TestRuntimeDir runtime;
  platform::AutomationServer server(ProgId, std::make_shared<platformtest::EchoObject>());
  std::thread serving([&server] { server.run(); });
  {
    platform::SocketObjectFactory factory;
    callDouble(*factory.createObject(ProgId), state);
  }
  server.stop();
  serving.join();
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
  benchsupport::RawPingPong pingPong(lines.request, lines.reply);
  for (auto _ : state) {
    pingPong.roundTrip();
  }
}

BENCHMARK(BM_InProcessCall);
BENCHMARK(BM_SocketCall)->UseRealTime();
BENCHMARK(BM_RawPingPong)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  const benchsupport::NamedRun socketCall{"BM_SocketCall", "socket call"};
  benchsupport::runReportingRatios(
      argc, argv,
      {{socketCall, {"BM_RawPingPong", "raw ping-pong of the same lines"}},
       {socketCall, {"BM_InProcessCall", "in-process call"}}});
}
