#include "standin/view/ServingThread.h"

#include "platform/socket/AutomationServer.h"

#include <cstring>
#include <iostream>
#include <string_view>

namespace standin {
namespace {

constexpr std::string_view AcceptFailedText = "jed-standin: cannot take a connection: ";

}  // namespace

ServingThread::ServingThread(platform::AutomationServer& server)
    : server_(server), thread_(&ServingThread::serve, this) {}

ServingThread::~ServingThread() {
  server_.stop();
  thread_.join();
}

// A failed accept leaves the connection pending; the server waits a while before it tries
// again. A streak of failures is reported once.
void ServingThread::serve() {
  while (server_.pollOnce(-1)) {
    const platform::AcceptOutcome& accept = server_.lastPoll().accept;
    if (accept.error != 0 && accept.isFirstFailure) {
      std::cerr << AcceptFailedText << std::strerror(accept.error) << '\n';
    }
  }
}

}  // namespace standin
