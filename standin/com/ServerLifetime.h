#pragma once

namespace standin {

// Counts the server's live objects and the clients' locks; the server ends when the count
// falls back to zero. Used on the thread that serves.
class ServerLifetime {
 public:
  void hold();
  void release();

  // Serves COM calls from the thread's message loop until the last object or lock is released
  // and no call has come for a moment since.
  void serveUntilLastRelease();

 private:
  // Serves the calls that come after the last release until none has come for a moment;
  // whether the server may end then, with no object or lock taken again meanwhile.
  bool hasQuietened();

  int holds_ = 0;
};

}  // namespace standin
