/*
 * Reads CPU clocks of threads and processes through POSIX clock ids and turns them into per-call
 * counters. CallCpu takes a start reading of both clocks in restart, adds the time used since then
 * in pause, and divides the sums in report, so time after the last pause is not reported.
 */
#include "bench/CpuClock.h"

#include <pthread.h>

#include <cerrno>
#include <system_error>

namespace benchsupport {
namespace {

// Takes an error number, which the two getcpuclockid calls return directly; clock_gettime returns
// -1 and leaves it in errno.
void check(int error, const char* what) {
  if (error != 0) throw std::system_error(error, std::generic_category(), what);
}

constexpr double NanosecondsPerMicrosecond = 1000;

}  // namespace

CpuClock CpuClock::ofThisThread() { return CpuClock(CLOCK_THREAD_CPUTIME_ID); }

CpuClock CpuClock::ofThread(std::thread& thread) {
  clockid_t id{};
  check(::pthread_getcpuclockid(thread.native_handle(), &id), "pthread_getcpuclockid");
  return CpuClock(id);
}

CpuClock CpuClock::ofProcess(pid_t pid) {
  clockid_t id{};
  check(::clock_getcpuclockid(pid, &id), "clock_getcpuclockid");
  return CpuClock(id);
}

std::chrono::nanoseconds CpuClock::now() const {
  timespec time{};
  if (::clock_gettime(id_, &time) != 0) check(errno, "clock_gettime");
  return std::chrono::seconds(time.tv_sec) + std::chrono::nanoseconds(time.tv_nsec);
}

CallCpu::CallCpu(CpuClock client, CpuClock server) : client_(client), server_(server) { restart(); }

void CallCpu::restart() {
  clientStart_ = client_.now();
  serverStart_ = server_.now();
}

void CallCpu::pause() {
  clientUsed_ += client_.now() - clientStart_;
  serverUsed_ += server_.now() - serverStart_;
}

// For example, 3,000,000 ns used over 1,000 calls is 3,000 us, reported as 3 per call.
void CallCpu::report(benchmark::State& state, double calls) const {
  const auto perCall = [calls](std::chrono::nanoseconds used) {
    return static_cast<double>(used.count()) / NanosecondsPerMicrosecond / calls;
  };
  state.counters["client_cpu_us_per_call"] = perCall(clientUsed_);
  state.counters["server_cpu_us_per_call"] = perCall(serverUsed_);
}

}  // namespace benchsupport
