/*
 * Runs the server's own loop on the calling thread, and passes a stop request straight to the
 * server.
 */
#include "standin/socket/HeadlessLoop.h"

#include "platform/socket/AutomationServer.h"

namespace standin {

void HeadlessLoop::run(Level&, std::mutex&, platform::AutomationServer& server,
                       const ProgramOptions&) {
  server.run();
}

void HeadlessLoop::stop(platform::AutomationServer& server) noexcept { server.stop(); }

}  // namespace standin
