/*
 * Runs CreateSectors to the end against a recording host and checks both the calls it makes and
 * the level it builds. One group of tests compares the call sequence and its counts for outlines
 * of several sizes; another reads vertices, faces, selection, keys and captions back from the
 * finished level. In a sector built from n outline points, vertices 0 to n - 1 are the near ring
 * and n to 2n - 1 the far ring, and the face checks rest on that numbering. The last test balances
 * objects handed out against objects released.
 */
#include "pipe/SectorAssembly.h"

#include "host/HostError.h"
#include "pipe/RingGeometry.h"
#include "standin/SampleLevel.h"
#include "tests/pipe/GeneratorRig.h"
#include "tests/support/ErrorAssert.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace pipetest {
namespace {

using pipes::BendMode;
using standin::Vec3;

// Copies count vertices starting at first, which must lie within the sector. For a square, first
// is 0 for the near ring and 4 for the far one.
std::vector<Vec3> ringOf(const standin::Sector& sector, int first, int count) {
  return {sector.vertices.begin() + first, sector.vertices.begin() + first + count};
}

// Keeps the order of the surfaces and of the vertices within each, so comparing the result also
// checks the order of creation and the winding.
std::vector<std::vector<int>> facesOf(const standin::Sector& sector) {
  std::vector<std::vector<int>> faces;
  for (const standin::Surface& surface : sector.surfaces) faces.push_back(surface.vertices);
  return faces;
}

std::ptrdiff_t countOf(const std::vector<testsupport::RecordedCall>& calls, const std::string& name) {
  return std::count_if(calls.begin(), calls.end(),
                       [&](const testsupport::RecordedCall& call) { return call.name == name; });
}

TEST(CreateSectors, makesTheCallsOfTheFaceTablesInOrder) {
  // The smallest outline, the example's size and a large one, so a call count or index fixed for
  // four vertices would show up.
  for (int count : {3, 4, 24}) {
    SCOPED_TRACE(std::to_string(count) + " vertices");
    GeneratorRig rig(verticalPolygon(count));
    rig.prepareRun(BendMode::Radius, 3, 2, 60);

    pipes::CreateSectors(rig.window, rig.state);

    EXPECT_EQ(describe(rig.host.calls()), expectedOutlineRun(count, 2).lines());
  }
}

// Splits the recorded calls into set-up and sectors, then checks each share. A square takes 9
// set-up calls and 13 * 4 + 20 = 72 per sector; a triangle takes 7 and 59.
TEST(CreateSectors, makesThirteenCallsPerVertexAndTwentyMorePerSector) {
  for (int count : {3, 4, 24}) {
    SCOPED_TRACE(std::to_string(count) + " vertices");
    GeneratorRig rig(verticalPolygon(count));
    rig.prepareRun(BendMode::Increment, 1, 3);

    pipes::CreateSectors(rig.window, rig.state);

    const std::vector<testsupport::RecordedCall>& calls = rig.host.calls();
    std::vector<std::size_t> sectorStarts;
    for (std::size_t i = 0; i < calls.size(); ++i) {
      // Each sector starts by fetching the level for its AddSector.
      if (i + 1 < calls.size() && calls[i + 1].name == "AddSector") sectorStarts.push_back(i);
    }
    ASSERT_EQ(sectorStarts.size(), 3u);
    EXPECT_EQ(sectorStarts.front(), 2u * count + 1) << "set-up calls";
    // The end of the list serves as one more start, so the last sector can be sliced like the
    // others.
    sectorStarts.push_back(calls.size());
    for (std::size_t s = 0; s < 3; ++s) {
      const std::vector<testsupport::RecordedCall> sector(calls.begin() + sectorStarts[s],
                                                          calls.begin() + sectorStarts[s + 1]);
      EXPECT_EQ(sector.size(), 13u * count + 20) << "sector " << s + 1;
      EXPECT_EQ(countOf(sector, "Level"), 4);
      EXPECT_EQ(countOf(sector, "Update"), count + 5);
      // The start and end faces take count vertices each and the count side faces four each: 2 *
      // count + 4 * count.
      EXPECT_EQ(countOf(sector, "InsertVertex"), 6 * count);
    }
  }
}

// The start face lists the near ring backwards and the end face lists the far ring forwards. Side
// k is {k, k + 1, k + 1 + n, k + n}, with k + 1 wrapping to 0 on the last side, as in {3, 0, 4,
// 7}. Neighbouring faces thus run along their shared edge in opposite directions: side 0 goes 0 to
// 1 and the start face 1 to 0.
TEST(CreateSectors, buildsTheTabledVerticesAndFaces) {
  struct Case {
    const char* name;
    int count;
    std::vector<std::vector<int>> faces;
  };
  const Case cases[] = {
      {"triangle", 3, {{2, 1, 0}, {0, 1, 4, 3}, {1, 2, 5, 4}, {2, 0, 3, 5}, {3, 4, 5}}},
      {"square",
       4,
       {{3, 2, 1, 0}, {0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}, {4, 5, 6, 7}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GeneratorRig rig(verticalPolygon(c.count));
    rig.prepareRun(BendMode::Length, 10, 1);
    pipes::CreateSectors(rig.window, rig.state);
    // Sector 0 is the one the rig starts with, so the new sector has index 1.
    ASSERT_EQ(rig.level.sectors().size(), 2u);
    EXPECT_EQ(rig.level.sector(1).vertices.size(), 2u * c.count);
    EXPECT_EQ(facesOf(rig.level.sector(1)), c.faces);
  }
}

TEST(CreateSectors, buildsTwentyFourVertexOutlines) {
  GeneratorRig rig(verticalPolygon(24));
  rig.prepareRun(BendMode::Length, 10, 1);
  pipes::CreateSectors(rig.window, rig.state);

  const standin::Sector& sector = rig.level.sector(1);
  ASSERT_EQ(sector.vertices.size(), 48u);
  const std::vector<std::vector<int>> faces = facesOf(sector);
  // 24 sides plus the two ring faces.
  ASSERT_EQ(faces.size(), 26u);
  std::vector<int> startFace(24), endFace(24);
  for (int k = 0; k < 24; ++k) {
    startFace[k] = 23 - k;
    endFace[k] = 24 + k;
  }
  EXPECT_EQ(faces.front(), startFace);
  // The start face has index 0, so side k is faces[k + 1]; this is side 23, the one that wraps
  // from vertex 23 back to vertex 0.
  EXPECT_EQ(faces[24], (std::vector<int>{23, 0, 24, 47}));
  EXPECT_EQ(faces.back(), endFace);
}

TEST(CreateSectors, runsAgainstTheHostNormalAndEndsOnTheLastEndFace) {
  // The sample room's wall at x = 8, whatever way its normal points.
  GeneratorRig rig(standin::makeSampleLevel().sectors(), {0, 3});
  rig.prepareRun(BendMode::Length, 10, 4);
  const double normalX = rig.state.NormalX;
  // With a normal of length 1 along x, the expected positions need no rounding and only x may
  // change.
  ASSERT_EQ(std::fabs(normalX), 1);
  // The wall's vertices as indices into sector 0, in the order in which the new rings follow them.
  const int wallVertices[] = {1, 5, 6, 2};

  pipes::CreateSectors(rig.window, rig.state);

  ASSERT_EQ(rig.level.sectors().size(), 5u);
  for (int i = 1; i <= 4; ++i) {
    SCOPED_TRACE("sector " + std::to_string(i));
    const standin::Sector& sector = rig.level.sector(i);
    for (int k = 0; k < 4; ++k) {
      const Vec3 wall = rig.level.vertex(0, wallVertices[k]);
      // Sector i ends i steps of 10 / 4 = 2.5 from the wall, against the normal: for a normal of
      // +1 the far rings lie at x = 5.5, 3, 0.5 and -2.
      EXPECT_EQ(sector.vertices[4 + k], (Vec3{8 - 2.5 * i * normalX, wall.y, wall.z}));
    }
  }
  // Surface 5 is the sixth and last face of a square sector, its end face, so another run could
  // carry on from there.
  EXPECT_EQ(rig.level.selection(), (standin::Selection{4, 5}));
  EXPECT_EQ(rig.state.CurSC, 4);
  EXPECT_EQ(rig.state.CurSF, 5);
  for (const host::HostHandle* handle : {&rig.state.CurSector, &rig.state.CurSurface,
                                         &rig.state.NewSector, &rig.state.NewSurface}) {
    EXPECT_TRUE(handle->hasObject());
  }
  // One key press for each of the four sectors.
  EXPECT_EQ(rig.level.sentKeys(), (std::vector<standin::KeyPress>(4, {0, 65})));
  EXPECT_EQ(rig.window.paintedCaptions, (std::vector<std::string>{"WAIT", "DONE"}));
}

TEST(CreateSectors, startsEachSectorOnTheFarRingOfTheOneBefore) {
  GeneratorRig rig(exampleSquare());
  rig.prepareRun(BendMode::Radius, 2, 3, 90);
  pipes::CreateSectors(rig.window, rig.state);

  ASSERT_EQ(rig.level.sectors().size(), 4u);
  EXPECT_EQ(ringOf(rig.level.sector(1), 0, 4), exampleSquare());
  for (int i = 2; i <= 3; ++i) {
    SCOPED_TRACE("sector " + std::to_string(i));
    // Exact equality matters: any difference between the end of one sector and the start of the
    // next would leave a gap in the pipe.
    EXPECT_EQ(ringOf(rig.level.sector(i), 0, 4), ringOf(rig.level.sector(i - 1), 4, 4));
    // Guards the check above, which would also pass if the rings never moved.
    EXPECT_NE(ringOf(rig.level.sector(i), 4, 4), ringOf(rig.level.sector(i), 0, 4));
  }
}

TEST(CreateSectors, releasesEveryTemporaryAndKeepsOnlyTheStateHandles) {
  GeneratorRig rig(verticalPolygon(4));
  rig.prepareRun(BendMode::Radius, 2, 2, 45);
  pipes::CreateSectors(rig.window, rig.state);

  // Only calls recorded during the run are counted here, so the three objects held beforehand are
  // added separately. What remains afterwards must be five: the application and the two Cur and
  // two New handles.
  const std::ptrdiff_t handedOut = countOf(rig.host.calls(), "Level") +
                         countOf(rig.host.calls(), "GetSector") +
                         countOf(rig.host.calls(), "GetSurface");
  // Before the run the application, the current sector and the current surface were held.
  EXPECT_EQ(3 + handedOut - static_cast<std::ptrdiff_t>(rig.host.releases().size()), 5);
  // Letting go of the state's handles, the application included, must bring the balance to zero.
  rig.state.releaseHandles();
  EXPECT_EQ(3 + handedOut, static_cast<std::ptrdiff_t>(rig.host.releases().size()));
}

}  // namespace
}  // namespace pipetest
