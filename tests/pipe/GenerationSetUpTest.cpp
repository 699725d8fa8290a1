/*
 * Checks the set-up step of a generator run: which host calls it makes, what it leaves in the tool
 * state, and where it stops when it fails. Each test builds a GeneratorRig, calls prepareRun to
 * fill the state and empty the recording, and then runs the set-up, so the recorded calls belong
 * to the set-up alone. Filling BasePoints with Untouched beforehand makes a stray write visible.
 * The last test goes through CreateSectors, to show that a refused surface also leaves the level
 * as it was.
 */
#include "pipe/GenerationSetUp.h"

#include "pipe/ExtendedArithmetic.h"
#include "pipe/SectorAssembly.h"
#include "tests/pipe/GeneratorRig.h"
#include "tests/support/ErrorAssert.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace pipetest {
namespace {

using host::Point3;
using pipes::BendMode;

// Entries the set-up must not touch hold this.
constexpr Point3 Untouched{-7, -7, -7};

Point3 pointOf(const standin::Vec3& v) { return {v.x, v.y, v.z}; }

// The sum of the x coordinates overflows a double at vertex 1.
const std::vector<standin::Vec3> OverflowingOutline = {
    {std::numeric_limits<double>::max(), 0, 0},
    {std::numeric_limits<double>::max(), 0, 2},
    {0, 0, 2},
    {0, 0, 0}};

// The counts run from a triangle to 24, the most that BasePoints holds.
TEST(PrepareGeneration, readsTheOutlineInSurfaceOrderWithTwoCallsPerVertex) {
  for (int count : {3, 4, 24}) {
    SCOPED_TRACE(std::to_string(count) + " vertices");
    const std::vector<standin::Vec3> outline = verticalPolygon(count);
    GeneratorRig rig(outline);
    rig.state.BasePoints.fill(Untouched);
    rig.prepareRun(BendMode::Length, 10, 4);

    pipes::PrepareGeneration(rig.window, rig.state);

    // Zero sectors are asked for, so the expected list holds the set-up calls only.
    EXPECT_EQ(describe(rig.host.calls()), expectedOutlineRun(count, 0).lines());
    // One call for the vertex count and two for each vertex: 4 vertices make 9 calls.
    EXPECT_EQ(rig.host.calls().size(), 2u * count + 1);
    // LastVertex is an index, not a count: 4 vertices leave 3.
    EXPECT_EQ(rig.state.LastVertex, count - 1);
    for (int j = 0; j < host::MaxSurfaceVertices; ++j) {
      EXPECT_EQ(rig.state.BasePoints[j], j < count ? pointOf(outline[j]) : Untouched) << j;
    }
    EXPECT_EQ(rig.window.paintedCaptions, std::vector<std::string>{"WAIT"});
  }
}

TEST(PrepareGeneration, radiusTurnsTheStateIntoItsBendForm) {
  GeneratorRig rig(exampleSquare());
  rig.prepareRun(BendMode::Radius, 2, 1, -90);
  // Taken after prepareRun, which refreshes the selection, and before the set-up, which reverses
  // the normal in place.
  const Point3 hostNormal{rig.state.NormalX, rig.state.NormalY, rig.state.NormalZ};

  const pipes::GenerationPlan plan = pipes::PrepareGeneration(rig.window, rig.state);

  EXPECT_EQ(plan.BendMode, BendMode::Radius);
  EXPECT_EQ(plan.Centroid, (Point3{0, 0, 1}));
  // The angle of -90 becomes 90 and the normal is negated instead, so later steps see the same
  // bend with a positive angle.
  EXPECT_EQ(rig.state.BendAngle, 90);
  EXPECT_EQ((Point3{rig.state.NormalX, rig.state.NormalY, rig.state.NormalZ}),
            (Point3{-hostNormal.x, -hostNormal.y, -hostNormal.z}));
}

TEST(PrepareGeneration, radiusStopsReadingAtTheVertexWhoseSumOverflows) {
  const std::vector<standin::Vec3>& outline = OverflowingOutline;
  GeneratorRig rig(outline);
  rig.state.BasePoints.fill(Untouched);
  rig.prepareRun(BendMode::Radius, 2, 1, 90);

  platformtest::expectThrowsWithText<pipes::FloatingPointError>(
      [&] { pipes::PrepareGeneration(rig.window, rig.state); }, "Floating point overflow");

  // NVertices, then two calls for each of vertices 0 and 1.
  EXPECT_EQ(rig.host.calls().size(), 5u);
  // Vertex 1 is in BasePoints although its sum overflowed, so each point is stored before it is
  // added to the sum; vertices 2 and 3 are never read.
  for (int j = 0; j < host::MaxSurfaceVertices; ++j) {
    EXPECT_EQ(rig.state.BasePoints[j], j < 2 ? pointOf(outline[j]) : Untouched) << j;
  }
}

// The outline that overflows in RADIUS mode must pass here, since the straight modes need no
// centroid. All four vertices are read, in 2 * 4 + 1 = 9 calls.
TEST(PrepareGeneration, straightModesReadEveryVertexWithoutSumming) {
  const std::vector<standin::Vec3>& outline = OverflowingOutline;
  GeneratorRig rig(outline);
  rig.prepareRun(BendMode::Length, 2, 1);

  pipes::PrepareGeneration(rig.window, rig.state);

  EXPECT_EQ(rig.host.calls().size(), 9u);
  EXPECT_EQ(rig.state.BasePoints[3], pointOf(outline[3]));
}

TEST(PrepareGeneration, refusesMoreVerticesThanBasePointsHoldBeforeReadingAny) {
  GeneratorRig rig(verticalPolygon(host::MaxSurfaceVertices + 1));
  rig.state.BasePoints.fill(Untouched);
  rig.prepareRun(BendMode::Length, 10, 4);
  // A value the set-up would not leave for this outline, so the check below shows that LastVertex
  // is not written before the refusal.
  rig.state.LastVertex = 5;

  platformtest::expectThrowsWithText<pipes::GenerationError>(
      [&] { pipes::CreateSectors(rig.window, rig.state); }, "Surface has more than 24 vertices");

  EXPECT_EQ(describe(rig.host.calls()), std::vector<std::string>{"3 NVertices get ()"});
  EXPECT_EQ(rig.state.LastVertex, 5);
  for (const Point3& point : rig.state.BasePoints) EXPECT_EQ(point, Untouched);
  // Only the sector the rig started with.
  EXPECT_EQ(rig.level.sectors().size(), 1u);
  EXPECT_EQ(rig.window.paintedCaptions, std::vector<std::string>{"WAIT"});
}

}  // namespace
}  // namespace pipetest
