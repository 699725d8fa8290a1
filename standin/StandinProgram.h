#pragma once

#include <span>
#include <string_view>

namespace standin {

// The whole jed-standin program: reads the options, loads the level (or makes the sample
// room), serves it as JED.App until SIGINT or SIGTERM, then saves it if asked. Returns the
// exit code: 0, or 1 after printing why to stderr.
int runStandin(std::span<const std::string_view> arguments);

}  // namespace standin
