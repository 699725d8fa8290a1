#pragma once

#include "tests/support/socket/RawConnection.h"

#include <memory>
#include <string>
#include <vector>

namespace standintest {

class StandinProcess;

// Makes as many connections to `server`, which may hold `openFileLimit` files, as it has
// files left, and `beyond` more.
std::vector<std::unique_ptr<RawConnection>> connectPastTheLimit(const StandinProcess& server,
                                                                const std::string& socketPath,
                                                                int openFileLimit, int beyond);

}  // namespace standintest
