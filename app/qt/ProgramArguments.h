#pragma once

#include "form/CommandLine.h"

#include <optional>

namespace app {

// The usage or the version, if the command line asks for either. Needs no QApplication, so
// that it answers without a display.
std::optional<forms::CommandLineAnswer> answerInformationRequest(int argc, char* argv[]);

// The error for the first argument that the QApplication's own options leave.
std::optional<forms::CommandLineAnswer> refuseArgumentsLeftByQt();

// Prints the answer to the output or, an error, to the error stream; returns its exit code.
int printAnswer(const forms::CommandLineAnswer& answer);

}  // namespace app
