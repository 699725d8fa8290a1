#pragma once

#include "standin/Level.h"

#include <vector>

namespace standintest {

// Everything a failed operation must leave as it was.
struct LevelSnapshot {
  explicit LevelSnapshot(const standin::Level& level)
      : sectors(level.sectors()),
        selection(level.selection()),
        mapMode(level.mapMode()),
        sentKeys(level.sentKeys()) {}

  bool operator==(const LevelSnapshot&) const = default;

  std::vector<standin::Sector> sectors;
  standin::Selection selection;
  int mapMode;
  std::vector<standin::KeyPress> sentKeys;
};

}  // namespace standintest
