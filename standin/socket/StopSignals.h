#pragma once

#include "platform/socket/UniqueFd.h"

#include <functional>
#include <thread>

namespace standin {

// Turns SIGINT and SIGTERM into calls of `onSignal`, made on a thread of its own, so the
// program can end cleanly. Blocks both signals in the calling thread, which every thread made
// later inherits: make it before any other thread starts. They stay blocked after it goes, so
// a late signal cannot cut the shut-down short. Throws std::system_error.
class StopSignals {
 public:
  explicit StopSignals(std::function<void()> onSignal);
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;
  ~StopSignals();

 private:
  void watch();

  std::function<void()> onSignal_;
  platform::UniqueFd signals_;
  platform::UniqueFd wake_;
  std::thread watcher_;
};

}  // namespace standin
