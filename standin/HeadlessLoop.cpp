/*
 * Lets the automation server's own loop drive the program, leaving level and options unused.
 */
#include "standin/HeadlessLoop.h"

#include "platform/AutomationServer.h"

namespace standin {

void HeadlessLoop::run(Level&, platform::AutomationServer& server, const ProgramOptions&) {
  server.run();
}

void HeadlessLoop::stop(platform::AutomationServer& server) noexcept { server.stop(); }

}  // namespace standin
