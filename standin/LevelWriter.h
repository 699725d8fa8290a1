#pragma once

#include <functional>
#include <string_view>

namespace standin {

class Level;

// Writes the level in the format of LevelFormat.md as it walks it, handing `write` a piece of
// at most about a MiB at a time, so that a save needs no room of the whole file's size.
void writeLevelText(const Level& level, const std::function<void(std::string_view)>& write);

}  // namespace standin
