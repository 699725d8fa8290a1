/*
 * Runs the work on a new std::thread and waits for it to end.
 */
#include "tests/pipe/FreshThread.h"

#include <thread>

namespace pipetest {

void runOnAFreshThread(const std::function<void()>& work) { std::thread(work).join(); }

}  // namespace pipetest
