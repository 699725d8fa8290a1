#pragma once

namespace standin {

// Counts the server's live objects and the clients' locks; the server ends when the count
// falls back to zero. Used on the thread that serves.
class ServerLifetime {
 public:
  void hold();
  void release();

  // Serves COM calls from the thread's message loop until the last object or lock is released.
  void serveUntilLastRelease();

 private:
  int holds_ = 0;
};

}  // namespace standin
