/*
 * Checks that a fresh ToolState holds no objects and only zeros, and that its handles are let go
 * in reverse of their declaration. Each handle that is filled gets its own reference from a
 * recording host, whose list of released numbers then gives the order. The same order must hold
 * for an explicit releaseHandles and for the end of the state's life.
 */
#include "host/ToolState.h"

#include "tests/support/ScriptedObject.h"
#include "tests/support/RecordingHost.h"

#include <gtest/gtest.h>

#include <memory>

namespace host {
namespace {

TEST(ToolState, startsAllZero) {
  ToolState state;
  for (const HostHandle* handle : {&state.JedApp, &state.CurSector, &state.CurSurface,
                                   &state.NewSector, &state.NewSurface}) {
    EXPECT_FALSE(handle->hasObject());
  }
  EXPECT_EQ(state.CurSC, 0);
  EXPECT_EQ(state.CurSF, 0);
  EXPECT_EQ(state.SectorCount, 0);
  EXPECT_EQ(state.LastVertex, 0);
  EXPECT_EQ(state.RLValue, 0.0);
  EXPECT_EQ(state.BendAngle, 0.0);
  EXPECT_EQ(state.NormalX, 0.0);
  EXPECT_EQ(state.NormalY, 0.0);
  EXPECT_EQ(state.NormalZ, 0.0);
  for (const Point3& point : state.BasePoints) EXPECT_EQ(point, Point3{});
  EXPECT_EQ(state.BasePoints.size(), 24u);
}

// Hands out the root object for handle number k, so every handle holds a distinct reference.
void fill(HostHandle& handle, testsupport::RecordingHost& host) { handle.assign(host.createObject("JED.App")); }

TEST(ToolState, releasesItsHandlesInReverseOfDeclarationSkippingEmptyOnes) {
  testsupport::RecordingHost host(std::make_shared<testsupport::ScriptedObject>());
  {
    ToolState state;
    fill(state.JedApp, host);      // object 0
    fill(state.CurSector, host);   // object 1
    fill(state.CurSurface, host);  // object 2
    fill(state.NewSurface, host);  // object 3; NewSector stays empty
    state.releaseHandles();
    EXPECT_EQ(host.releases(), (std::vector<int>{3, 2, 1, 0}));
  }
  // The state has been destroyed by now and the count is still 4, so handles already released are
  // not released a second time.
  EXPECT_EQ(host.releases().size(), 4u);
}

TEST(ToolState, releasesAtTheEndOfItsLifeInTheSameOrder) {
  testsupport::RecordingHost host(std::make_shared<testsupport::ScriptedObject>());
  {
    ToolState state;
    fill(state.JedApp, host);
    fill(state.CurSector, host);
    fill(state.CurSurface, host);
    fill(state.NewSector, host);
    fill(state.NewSurface, host);
  }
  EXPECT_EQ(host.releases(), (std::vector<int>{4, 3, 2, 1, 0}));
  // Letting go of the handles must not call anything on the host's objects.
  EXPECT_TRUE(host.calls().empty());
}

}  // namespace
}  // namespace host
