#pragma once

#include <span>
#include <string_view>

namespace standin {

class ServeLoop;

// The whole jed-standin program: reads the options, loads the level (or makes the sample
// room), serves it as JED.App until SIGINT or SIGTERM, then saves it if asked. Serves from
// `windowLoop` unless --headless is given. Returns the exit code: 0, or 1 after printing why
// to stderr.
int runStandin(std::span<const std::string_view> arguments, ServeLoop& windowLoop);

}  // namespace standin
