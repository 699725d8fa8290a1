#pragma once

#include <functional>

namespace pipetest {

// Runs `work` on a thread made as the platform makes one, and waits for it: on Windows a
// CreateThread thread, which starts with the x87 unit at 53 bits; elsewhere a thread that
// starts as the calling one is.
void runOnAFreshThread(const std::function<void()>& work);

}  // namespace pipetest
