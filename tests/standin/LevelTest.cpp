/*
 * Tests the Level class directly, without automation objects: what its constructor refuses, the
 * normals it computes, and when it notifies its listeners. Bad surfaces, bad selections and failed
 * edits all end in a LevelError. The notification tests count levelChanged calls on a small local
 * listener that is added and removed around the changes.
 */
#include "standin/Level.h"

#include "standin/LevelError.h"
#include "standin/LevelListener.h"
#include "standin/SampleLevel.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using standin::Level;
using standin::Sector;

// Returns a valid sector of three vertices with one surface over them, whose normal is left at
// zero.
standin::Sector triangleSector() {
  return {{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{{0, 1, 2}, {}}}};
}

TEST(Level, refusesSurfacesNamingMissingVerticesAndSelectionsNamingNothing) {
  struct Case {
    std::string name;
    std::vector<Sector> sectors;
    standin::Selection selection;
    std::string error;
  };
  Sector dangling = triangleSector();
  // Only vertices 0 to 2 exist, so 3 is the first missing one. This becomes surface 1, and the
  // sector is passed second, which gives "surface 1 of sector 1" in the message.
  dangling.surfaces.push_back({{2, 3}, {}});
  // Each row breaks one thing and keeps the rest valid. A level without sectors is refused too,
  // because even the selection (0, 0) must name a surface.
  const std::vector<Case> cases = {
      {"vertex past the end", {triangleSector(), dangling}, {0, 0},
       "Surface 1 of sector 1 names vertex 3, which the sector does not have."},
      {"negative vertex", {Sector{{{0, 0, 0}}, {{{-1}, {}}}}}, {0, 0},
       "Surface 0 of sector 0 names vertex -1, which the sector does not have."},
      {"no sectors", {}, {0, 0},
       "The selection (sector 0, surface 0) names no surface of the level."},
      {"missing sector", {triangleSector()}, {1, 0},
       "The selection (sector 1, surface 0) names no surface of the level."},
      {"missing surface", {triangleSector()}, {0, 1},
       "The selection (sector 0, surface 1) names no surface of the level."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      Level level(c.sectors, c.selection);
      ADD_FAILURE() << "accepted";
    } catch (const standin::LevelError& error) {
      // c.error is a std::string, so this compares the text and not two pointers.
      EXPECT_EQ(error.what(), c.error);
    }
  }
}

TEST(Level, computesEveryNormalWhenItIsMade) {
  Sector sector = triangleSector();
  // A wrong normal is planted so that the test fails if the constructor keeps what it is given.
  // The edges (1, 0, 0) and (0, 1, 0) have the cross product (0, 0, 1).
  sector.surfaces[0].normal = {5, 5, 5};
  const Level level({sector}, {0, 0});
  EXPECT_EQ(level.surface(0, 0).normal, (standin::Vec3{0, 0, 1}));
}

TEST(Level, tellsItsListenersOfEveryChange) {
  struct Listener : standin::LevelListener {
    void levelChanged() override { ++changes; }
    void redrawRequested() override {}
    int changes = 0;
  };
  const std::vector<std::pair<std::string, std::function<void(Level&)>>> changes = {
      {"addSector", [](Level& l) { l.addSector(); }},
      {"addVertex", [](Level& l) { l.addVertex(0, {1, 2, 3}); }},
      {"addSurface", [](Level& l) { l.addSurface(0); }},
      {"insertVertex", [](Level& l) { l.insertVertex(0, 0, 0, 1); }},
      {"updateSector", [](Level& l) { l.updateSector(0); }},
      {"updateSurface", [](Level& l) { l.updateSurface(0, 0); }},
      {"select", [](Level& l) { l.select({0, 1}); }},
      {"setMapMode", [](Level& l) { l.setMapMode(1); }},
      {"sendKey", [](Level& l) { l.sendKey({0, 65}); }},
      {"setVersion", [](Level& l) { l.setVersion(1.0); }},
  };
  for (const auto& [name, change] : changes) {
    SCOPED_TRACE(name);
    // A fresh level and listener for each row keep the counts from adding up across changes.
    Level level = standin::makeSampleLevel();
    Listener listener;
    level.addListener(listener);
    change(level);
    EXPECT_EQ(listener.changes, 1);
    // The same change is made again after removal and must succeed without raising the count. The
    // listener is also destroyed before the level, so it should not stay registered.
    level.removeListener(listener);
    change(level);
    EXPECT_EQ(listener.changes, 1);
  }
}

TEST(Level, tellsNoListenerOfAFailedChange) {
  struct Listener : standin::LevelListener {
    void levelChanged() override { ++changes; }
    void redrawRequested() override {}
    int changes = 0;
  };
  Level level = standin::makeSampleLevel();
  Listener listener;
  level.addListener(listener);
  // The sample level has vertices 0 to 7 and surfaces 0 to 5, so vertex 8 and surface 6 are each
  // one past the end.
  EXPECT_THROW(level.insertVertex(0, 0, 0, 8), standin::LevelError);
  EXPECT_THROW(level.select({0, 6}), standin::LevelError);
  EXPECT_EQ(listener.changes, 0);
  level.removeListener(listener);
}

}  // namespace
