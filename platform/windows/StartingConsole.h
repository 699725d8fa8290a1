#pragma once

#include <string_view>

namespace platform {

// A window-system program has no console of its own. Started from a console it writes its
// output there, and to the handles it is given when it is given some.
void writeToTheStartingConsole();

// Writes `text` to the output, or to the error stream when it is an error; a program with
// neither (started from no console, given no handles) shows it in a message box instead,
// titled `title`.
void showProgramText(std::string_view text, std::string_view title, bool isError);

}  // namespace platform
