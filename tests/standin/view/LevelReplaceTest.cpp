/*
 * Checks that replacing a level's content swaps its sectors and selection in place, while map
 * mode, sent keys, version and listeners stay.
 */
#include "standin/Level.h"

#include "standin/LevelListener.h"
#include "standin/SampleLevel.h"

#include <gtest/gtest.h>

namespace {

struct CountingListener : standin::LevelListener {
  void levelChanged() override { ++changes; }
  void redrawRequested() override {}
  int changes = 0;
};

standin::Level triangleLevel() {
  standin::Sector triangle{{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{{0, 1, 2}, {}}}};
  return standin::Level({triangle, triangle}, {1, 0});
}

TEST(Level, replaceWithTakesTheOtherSectorsAndSelectionButKeepsTheEditorState) {
  standin::Level level = standin::makeSampleLevel();
  level.setMapMode(2);
  level.sendKey({1, 65});
  level.setVersion(platform::Currency{8500});
  CountingListener listener;
  // Added after the setup calls, so the single change counted below is the replacement alone.
  level.addListener(listener);

  standin::Level other = triangleLevel();
  // Copied first, because the level is moved from on the next line.
  const std::vector<standin::Sector> otherSectors = other.sectors();
  level.replaceWith(std::move(other));

  EXPECT_EQ(level.sectors(), otherSectors);
  EXPECT_EQ(level.selection(), (standin::Selection{1, 0}));
  EXPECT_EQ(level.mapMode(), 2);
  EXPECT_EQ(level.sentKeys(), (std::vector<standin::KeyPress>{{1, 65}}));
  EXPECT_EQ(level.version(), platform::Variant(platform::Currency{8500}));
  EXPECT_EQ(listener.changes, 1);
  // The listener is destroyed before the level, being declared later, so it must be taken off
  // first.
  level.removeListener(listener);
}

}  // namespace
