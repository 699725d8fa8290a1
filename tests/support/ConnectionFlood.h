#pragma once

#include "tests/support/RawConnection.h"

#include <memory>
#include <string>
#include <vector>

namespace standintest {

class StandinProcess;

// Connects until `server`, which may hold `openFileLimit` files, has none left to take a
// connection with, and then `pending` more that wait in its queue.
std::vector<std::unique_ptr<RawConnection>> connectPastTheLimit(const StandinProcess& server,
                                                                const std::string& socketPath,
                                                                int openFileLimit, int pending);

}  // namespace standintest
