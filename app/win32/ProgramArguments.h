#pragma once

#include "form/CommandLine.h"

#include <optional>

namespace app {

// The program's answer to its command line, when it has one instead of its window: the usage,
// the version, or the error for an argument it does not know.
std::optional<forms::CommandLineAnswer> answerCommandLine();

// Shows the answer on the console the program was started from, or in a message box; returns
// its exit code.
int showAnswer(const forms::CommandLineAnswer& answer);

}  // namespace app
