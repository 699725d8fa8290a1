#pragma once

#include "standin/Level.h"

#include <filesystem>
#include <stdexcept>

namespace standin {

// A level file that cannot be read or written; the text names the file and what is wrong.
class LevelFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Reads a level in the format of LevelFormat.md. Throws LevelFileError; nothing is half-loaded.
Level loadLevel(const std::filesystem::path& file);

// Writes the level's sectors and selection; a crash never leaves a torn file.
// Throws LevelFileError.
void saveLevel(const Level& level, const std::filesystem::path& file);

}  // namespace standin
