/*
 * Runs a server's loop in a thread and, on destruction, stops it before waiting for that thread.
 */
#include "tests/platform/socket/ServerThread.h"

namespace platformtest {

ServerThread::ServerThread(std::string_view progId, platform::ObjectRef root)
    : server_(progId, std::move(root)), thread_([this] { server_.run(); }) {}

ServerThread::~ServerThread() {
  server_.stop();
  thread_.join();
}

}  // namespace platformtest
