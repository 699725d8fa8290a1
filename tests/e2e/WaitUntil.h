#pragma once

#include <chrono>
#include <thread>

namespace e2e {

// Long enough for a loaded machine under the sanitizers; a wait that ends by its deadline is a
// failure, so it never makes a test pass by itself.
constexpr std::chrono::milliseconds PatientWait = std::chrono::seconds(30);

// Asks `condition` again and again until it holds or `limit` has passed; says whether it held.
template <class Condition>
bool waitUntil(Condition condition, std::chrono::milliseconds limit = PatientWait) {
  constexpr auto Step = std::chrono::milliseconds(20);
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(Step);
  }
  return true;
}

}  // namespace e2e
