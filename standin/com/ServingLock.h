#pragma once

#include <windows.h>

#include <chrono>

namespace standin {

// The claim to be the one server of the stand-in's class in this session, a named mutex. A
// server loads, serves and saves its level only while it holds the claim, so that no two servers
// hold copies of one level and the last to end never writes over the others' edits.
class ServingLock {
 public:
  // Waits up to `patience` for a server that is ending, and saving, to let go. Throws
  // std::system_error.
  explicit ServingLock(std::chrono::milliseconds patience);
  ServingLock(const ServingLock&) = delete;
  ServingLock& operator=(const ServingLock&) = delete;
  ~ServingLock();

  bool isHeld() const { return isHeld_; }

 private:
  HANDLE mutex_ = nullptr;
  bool isHeld_ = false;
};

}  // namespace standin
