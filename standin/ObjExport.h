#pragma once

#include "standin/Level.h"

#include <filesystem>
#include <string>

namespace standin {

// The level as Wavefront OBJ: per sector an `o sector<N>` group with a `v` line for each of
// its vertices and an `f` line for each surface of three or more vertices, numbered from 1
// across the whole file. Coordinates stay as the level has them, z up.
std::string objText(const std::vector<Sector>& sectors);

// Writes objText atomically. Throws LevelFileError naming the file.
void exportObj(const Level& level, const std::filesystem::path& file);

}  // namespace standin
