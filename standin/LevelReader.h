#pragma once

#include "standin/Level.h"

#include <istream>
#include <stdexcept>
#include <vector>

namespace standin {

// Why a level's text cannot be read, before the file's name is put in front of it.
class LevelReadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// What a level file holds, before the Level checks it as a whole.
struct LevelContents {
  std::vector<Sector> sectors;
  Selection selection;
};

// No member of a level file lies deeper than a vertex's coordinates: the file's object, its
// sectors, a sector, its vertices, a vertex.
inline constexpr int MaxLevelDepth = 5;

// Reads the level text of LevelFormat.md from `in` as it comes, building the sectors without a
// tree of the whole document; nesting beyond MaxLevelDepth is refused where it starts. The
// faults are reported in the order the text's parts are checked: the JSON itself, the file's
// object, its sectors one by one, the selection. Throws LevelReadError.
LevelContents readLevelContents(std::istream& in);

}  // namespace standin
