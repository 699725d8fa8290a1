/*
 * Receives the two stop signals through a signalfd on a watcher thread, which calls the callback
 * for each one it reads. An eventfd sits in the same poll, so the destructor can wake the thread
 * and join it.
 */
#include "standin/socket/StopSignals.h"

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/signalfd.h>
#include <system_error>
#include <unistd.h>

namespace standin {
namespace {

sigset_t stopSignalSet() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  return set;
}

int checked(int result, const char* what) {
  if (result < 0) throw std::system_error(errno, std::generic_category(), what);
  return result;
}

}  // namespace

StopSignals::StopSignals(std::function<void()> onSignal) : onSignal_(std::move(onSignal)) {
  const sigset_t set = stopSignalSet();
  const int blocked = pthread_sigmask(SIG_BLOCK, &set, nullptr);
  // pthread_sigmask returns its error number and leaves errno alone, so checked() would not fit
  // here.
  if (blocked != 0) throw std::system_error(blocked, std::generic_category(), "pthread_sigmask");
  signals_ = platform::UniqueFd(checked(::signalfd(-1, &set, SFD_CLOEXEC), "signalfd"));
  wake_ = platform::UniqueFd(checked(::eventfd(0, EFD_CLOEXEC), "eventfd"));
  // Started last, since watch() uses the callback and both descriptors at once.
  watcher_ = std::thread(&StopSignals::watch, this);
}

StopSignals::~StopSignals() {
  const std::uint64_t one = 1;
  [[maybe_unused]] const ssize_t written = ::write(wake_.get(), &one, sizeof one);
  watcher_.join();
}

void StopSignals::watch() {
  enum { Signals, Wake };
  pollfd watched[] = {{signals_.get(), POLLIN, 0}, {wake_.get(), POLLIN, 0}};
  while (true) {
    if (::poll(watched, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    // Looked at before the signals, so a signal pending during destruction is not reported.
    if (watched[Wake].revents != 0) return;
    signalfd_siginfo info;
    if (::read(signals_.get(), &info, sizeof info) == sizeof info) onSignal_();
  }
}

}  // namespace standin
