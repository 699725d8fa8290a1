/*
 * Opens enough connections to use up the server's remaining files and go past them, and hands them
 * to the caller, who owns them.
 */
#include "tests/support/socket/ConnectionFlood.h"

#include "tests/support/socket/StandinProcess.h"

namespace standintest {

std::vector<std::unique_ptr<RawConnection>> connectPastTheLimit(const StandinProcess& server,
                                                                const std::string& socketPath,
                                                                int openFileLimit, int beyond) {
  // With a limit of 20, 8 files open and 3 beyond, this makes 15 connections; a result of zero or
  // less makes none.
  const int count = openFileLimit - server.openFileCount() + beyond;
  std::vector<std::unique_ptr<RawConnection>> connections;
  for (int index = 0; index < count; ++index) {
    connections.push_back(std::make_unique<RawConnection>(socketPath));
  }
  return connections;
}

}  // namespace standintest
