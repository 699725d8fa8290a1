#pragma once

#include "platform/socket/AutomationServer.h"
#include "standin/Level.h"

#include <atomic>
#include <memory>
#include <thread>

namespace e2e {

// The stand-in editor's sample level served as JED.App from the test's own process, over the
// real automation socket, so that the test can make the tool's selection refresh fail at will
// and count the refreshes. Serve it only once the desktop (and its runtime folder) is up.
class ServedEditor {
 public:
  ServedEditor();
  ServedEditor(const ServedEditor&) = delete;
  ServedEditor& operator=(const ServedEditor&) = delete;
  ~ServedEditor();

  // While set, each refresh fails at its first call, the put of MapMode.
  void failRefreshes(bool isFailing) { isFailing_->store(isFailing); }
  // The refreshes begun so far, failed ones included.
  int refreshes() const { return refreshes_->load(); }

 private:
  standin::Level level_;
  std::shared_ptr<std::atomic<bool>> isFailing_;
  std::shared_ptr<std::atomic<int>> refreshes_;
  platform::AutomationServer server_;
  std::thread serving_;
};

}  // namespace e2e
