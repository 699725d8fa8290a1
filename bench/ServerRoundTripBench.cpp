// What one automation call over the socket costs beside the bare socket round trip under it:
// sequential NVertices calls on a surface of the stand-in editor, served by the real
// AutomationServer on its own thread, against a ping-pong of lines of the same sizes over a
// Unix-domain socket pair echoed by a plain thread.

#include "platform/AutomationServer.h"
#include "platform/Dispatch.h"
#include "platform/SocketObjectFactory.h"
#include "standin/ApplicationObject.h"
#include "standin/SampleLevel.h"

#include <benchmark/benchmark.h>

#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <string>
#include <thread>

namespace {

// The lines one NVertices call puts on the wire, for the raw ping-pong to match in size.
const std::string RequestLine =
    R"({"id":1000,"object":3,"name":"NVertices","kind":"get","args":[]})"
    "\n";
const std::string ReplyLine = R"({"id":1000,"result":{"int":4}})"
                              "\n";

// A private runtime folder, so the benchmark never meets a running editor.
class RuntimeFolderForBench {
 public:
  RuntimeFolderForBench() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "kestrow-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    path_ = pattern;
    ::setenv("XDG_RUNTIME_DIR", path_.c_str(), 1);
  }
  ~RuntimeFolderForBench() { std::filesystem::remove_all(path_); }

 private:
  std::filesystem::path path_;
};

void BM_ServerRoundTrip(benchmark::State& state) {
  RuntimeFolderForBench folder;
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
    for (auto _ : state) {
      benchmark::DoNotOptimize(wall->invoke("NVertices", platform::CallKind::Get, {}));
    }
  }
  server.stop();
  serving.join();
}

bool sendAll(int fd, const std::string& bytes) {
  return ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
}

// Reads up to and including the next newline, in chunks as the server does; false at the end.
bool readLine(int fd, std::string& line) {
  constexpr std::size_t ChunkBytes = 4096;
  line.clear();
  char bytes[ChunkBytes];
  while (line.empty() || line.back() != '\n') {
    const ssize_t got = ::recv(fd, bytes, sizeof bytes, 0);
    if (got <= 0) return false;
    line.append(bytes, static_cast<std::size_t>(got));
  }
  return true;
}

void BM_RawSocketPingPong(benchmark::State& state) {
  int fds[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) std::abort();
  std::thread echo([server = fds[1]] {
    std::string line;
    while (readLine(server, line) && sendAll(server, ReplyLine)) {
    }
    ::close(server);
  });
  std::string reply;
  for (auto _ : state) {
    sendAll(fds[0], RequestLine);
    readLine(fds[0], reply);
  }
  ::shutdown(fds[0], SHUT_RDWR);
  echo.join();
  ::close(fds[0]);
}

BENCHMARK(BM_ServerRoundTrip)->UseRealTime();
BENCHMARK(BM_RawSocketPingPong)->UseRealTime();

// Keeps each run's real time per iteration to print their ratio at the end.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs)
      nanosecondsPerCall_[run.benchmark_name()] = run.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  void printRatio() const {
    const auto server = nanosecondsPerCall_.find("BM_ServerRoundTrip/real_time");
    const auto raw = nanosecondsPerCall_.find("BM_RawSocketPingPong/real_time");
    if (server == nanosecondsPerCall_.end() || raw == nanosecondsPerCall_.end()) return;
    std::cout << "server round trip per call / raw socket ping-pong of the same size: "
              << server->second / raw->second << "\n";
  }

 private:
  std::map<std::string, double> nanosecondsPerCall_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.printRatio();
  benchmark::Shutdown();
}
