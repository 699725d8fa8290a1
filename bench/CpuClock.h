#pragma once

#include <sys/types.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <thread>

namespace benchsupport {

// The CPU time, user and system, that one thread or one whole process has used so far.
class CpuClock {
 public:
  static CpuClock ofThisThread();
  // The thread must still run when the clock is read.
  static CpuClock ofThread(std::thread& thread);
  static CpuClock ofProcess(pid_t pid);

  // Throws std::system_error.
  std::chrono::nanoseconds now() const;

 private:
  explicit CpuClock(clockid_t id) : id_(id) {}

  clockid_t id_;
};

// The CPU time both ends of a series of calls take per call: the caller (the tool, or the bare
// round trip's client) and whoever answers (a server thread or process, or the echo thread).
// Reported as the counters client_cpu_us_per_call and server_cpu_us_per_call.
class CallCpu {
 public:
  CallCpu(CpuClock client, CpuClock server);

  // Starts counting from now; the time before is not counted.
  void restart();
  // Adds what both used since the start or the last pause.
  void pause();
  void report(benchmark::State& state, double calls) const;

 private:
  CpuClock client_;
  CpuClock server_;
  std::chrono::nanoseconds clientStart_{};
  std::chrono::nanoseconds serverStart_{};
  std::chrono::nanoseconds clientUsed_{};
  std::chrono::nanoseconds serverUsed_{};
};

}  // namespace benchsupport
