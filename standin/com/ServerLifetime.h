#pragma once

#include <windows.h>

#include <chrono>

namespace standin {

// Counts the server's live objects and the clients' locks; the server ends when the count
// falls back to zero. Used on the thread that serves.
class ServerLifetime {
 public:
  void hold();
  void release();

  // Ends the server after `grace` unless something holds it by then: a server that COM started
  // for a client that went elsewhere, or away, would otherwise wait forever for an object.
  void endUnlessHeldAfter(std::chrono::milliseconds grace);

  // Serves COM calls from the thread's message loop until the last object or lock is released
  // and no call has come for a moment since; whether anything held the server, that is,
  // whether it served at all.
  bool serveUntilLastRelease();

 private:
  // Serves the calls that come after the last release until none has come for a moment;
  // whether the server may end then, with no object or lock taken again meanwhile.
  bool hasQuietened();
  bool isGraceOver(const MSG& message);

  int holds_ = 0;
  bool wasHeld_ = false;
  UINT_PTR graceTimer_ = 0;
};

}  // namespace standin
