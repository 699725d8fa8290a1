#pragma once

#include <span>
#include <string_view>

namespace standin {

// The whole jed-standin program on Windows: /regserver and /unregserver write and remove its
// registration as JED.App (the level's options given with /regserver are those COM starts it
// with); otherwise it loads the level (or makes the sample room), serves it as a COM local
// server until the last object and lock are released, then saves it if asked. Returns the exit
// code: 0, or 1 after printing why to stderr.
int runComServer(std::span<const std::string_view> arguments);

}  // namespace standin
