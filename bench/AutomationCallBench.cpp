// What one late-bound call costs in-process, over the automation socket to a real
// AutomationServer on its own thread, and as a bare ping-pong of lines of the same sizes
// over a Unix-domain socket pair. Prints how the socket call compares with both.

#include "platform/AutomationServer.h"
#include "platform/LineBuffer.h"
#include "platform/LocalSocket.h"
#include "platform/SocketObjectFactory.h"
#include "platform/WireCodec.h"
#include "tests/platform/EchoObject.h"
#include "tests/platform/TestRuntimeDir.h"

#include <benchmark/benchmark.h>

#include <sys/socket.h>

#include <cstdlib>
#include <iostream>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

using platform::Argument;
using platform::CallKind;

constexpr std::string_view ProgId = "Bench.Echo";
constexpr std::string_view InProcessName = "BM_InProcessCall";
constexpr std::string_view SocketName = "BM_SocketCall";
constexpr std::string_view RawName = "BM_RawPingPong";
constexpr std::size_t ChunkBytes = 64 * 1024;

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

// Waits for the next whole line; false when the other end has gone.
bool awaitLine(int fd, platform::LineBuffer& buffer) {
  while (!buffer.takeLine()) {
    const platform::ReadResult read = platform::receiveSome(fd, ChunkBytes);
    if (read.isEnd) {
      return false;
    }
    buffer.append(read.bytes);
  }
  return true;
}

void BM_RawPingPong(benchmark::State& state) {
  const WireLines lines = callLines();
  int ends[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
    std::abort();
  }
  platform::UniqueFd client(ends[0]);
  std::thread echo([server = platform::UniqueFd(ends[1]), &lines] {
    platform::LineBuffer received(platform::MaxLineBytes);
    while (awaitLine(server.get(), received)) {
      platform::sendAll(server.get(), lines.reply);
    }
  });
  platform::LineBuffer received(platform::MaxLineBytes);
  for (auto _ : state) {
    platform::sendAll(client.get(), lines.request);
    awaitLine(client.get(), received);
  }
  client.reset();
  echo.join();
}

BENCHMARK(BM_InProcessCall);
BENCHMARK(BM_SocketCall)->UseRealTime();
BENCHMARK(BM_RawPingPong)->UseRealTime();

// Keeps each run's real time per call to print the ratios at the end.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      const std::string name = run.benchmark_name();
      nanoseconds_[name.substr(0, name.find('/'))] = run.GetAdjustedRealTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }

  void printRatios() const {
    const auto socket = nanoseconds_.find(std::string(SocketName));
    if (socket == nanoseconds_.end()) {
      return;
    }
    printRatio(socket->second, RawName, "socket call / raw ping-pong of the same lines: ");
    printRatio(socket->second, InProcessName, "socket call / in-process call: ");
  }

 private:
  void printRatio(double socketTime, std::string_view other, std::string_view label) const {
    const auto found = nanoseconds_.find(std::string(other));
    if (found == nanoseconds_.end()) {
      return;
    }
    std::cout << label << socketTime / found->second << "\n";
  }

  std::map<std::string, double> nanoseconds_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.printRatios();
  benchmark::Shutdown();
}
