/*
 * Makes host calls fail in the middle of a two-sector bend and checks what CreateSectors leaves
 * behind. The first test repeats the run once for each expected call, failing that call, and
 * compares the recorded calls, the level, the handles in the state, the releases and the caption
 * with what the completed calls account for. The second looks closely at one failure point by
 * setting a full run beside one that stops there. A rig carries its level, state and recorded
 * calls through a run, so each run gets a fresh one.
 */
#include "pipe/SectorAssembly.h"

#include "host/HostError.h"
#include "tests/pipe/GeneratorRig.h"
#include "tests/support/ErrorAssert.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace pipetest {
namespace {

using pipes::BendMode;
using testsupport::RecordedCall;

// The expected call list and the counts below are built from these two numbers, so they have to
// match exampleSquare and prepareBend.
constexpr int OutlineCount = 4;
constexpr int SectorCount = 2;

// The run every case below fails somewhere in: a two-sector bend of the example square.
void prepareBend(GeneratorRig& rig) { rig.prepareRun(BendMode::Radius, 2, SectorCount, 90); }

ExpectedRun expectedBend() { return expectedOutlineRun(OutlineCount, SectorCount); }

// The call at index end is left out. Passing the index of the failed call therefore counts only
// the calls that completed.
std::ptrdiff_t countBefore(const std::vector<RecordedCall>& calls, std::size_t end, const std::string& name) {
  return std::count_if(calls.begin(), calls.begin() + end,
                       [&](const RecordedCall& call) { return call.name == name; });
}

// Links the receiver named in an expected call to the handle in the state that takes its result.
// Receiver::None falls through to JedApp, but expectedHeld never puts None in its map.
const host::HostHandle& handleOf(const host::ToolState& state, Receiver receiver) {
  switch (receiver) {
    case Receiver::NewSector: return state.NewSector;
    case Receiver::NewSurface: return state.NewSurface;
    case Receiver::CurSector: return state.CurSector;
    case Receiver::CurSurface: return state.CurSurface;
    case Receiver::None: break;
  }
  return state.JedApp;
}

// A handle is empty after the failure when it was never filled, or was to receive the failed
// call's result.
std::map<Receiver, bool> expectedHeld(const std::vector<ExpectedCall>& calls, std::size_t failed) {
  // The Cur handles start as held because the run is prepared with a selected sector and surface;
  // the New handles are first filled by the run.
  std::map<Receiver, bool> held = {{Receiver::NewSector, false},
                                   {Receiver::NewSurface, false},
                                   {Receiver::CurSector, true},
                                   {Receiver::CurSurface, true}};
  for (std::size_t i = 0; i < failed; ++i) {
    if (calls[i].receiver != Receiver::None) held[calls[i].receiver] = true;
  }
  // This has to follow the loop: a handle filled during sector 1 is emptied again when the call
  // meant to refill it in sector 2 fails.
  if (calls[failed].receiver != Receiver::None) held[calls[failed].receiver] = false;
  return held;
}

std::size_t heldHandles(const host::ToolState& state) {
  std::size_t held = 0;
  for (const host::HostHandle* handle : {&state.JedApp, &state.CurSector, &state.CurSurface,
                                         &state.NewSector, &state.NewSurface}) {
    held += handle->hasObject() ? 1 : 0;
  }
  return held;
}

// Takes a plain function pointer, so the lambdas passed in cannot capture anything.
std::size_t totalOf(const standin::Level& level, std::size_t (*count)(const standin::Sector&)) {
  std::size_t total = 0;
  for (const standin::Sector& sector : level.sectors()) total += count(sector);
  return total;
}

TEST(CreateSectors, stopsAtAFailureInEveryCallAndKeepsWhatWasBuilt) {
  const ExpectedRun expected = expectedBend();
  const std::vector<ExpectedCall>& calls = expected.calls();
  // For the square this is 9 set-up calls plus 2 * 72, or 153 in all. The loop below runs once per
  // call, so a list that is too short would leave failure points untested without any sign of it.
  ASSERT_EQ(calls.size(), 2u * OutlineCount + 1 + SectorCount * (13u * OutlineCount + 20));
  for (std::size_t failed = 0; failed < calls.size(); ++failed) {
    SCOPED_TRACE("failing call " + std::to_string(failed) + ": " + calls[failed].line);
    GeneratorRig rig(exampleSquare());
    prepareBend(rig);
    // Numbering the text ties the caught error to this very injection. The injected description
    // also ends in a full stop and a space, which the expected text does not have.
    const std::string text = "Injected failure " + std::to_string(failed);
    rig.host.failCall(failed, {0x80020009, text + ". "});

    platformtest::expectThrowsWithText<host::HostError>(
        [&] { pipes::CreateSectors(rig.window, rig.state); }, text);

    const std::vector<RecordedCall>& made = rig.host.calls();
    // Indices count from 0, so failing call 0 still records one call. This must hold before back()
    // and the prefix comparison below are used.
    ASSERT_EQ(made.size(), failed + 1) << "the run goes no further than the failed call";
    EXPECT_TRUE(made.back().failed);
    const std::vector<std::string> madeLines = describe(made);
    const std::vector<std::string> expectedLines = expected.lines();
    EXPECT_TRUE(std::equal(madeLines.begin(), madeLines.end(), expectedLines.begin()));

    // What the completed calls built stays in the level.
    EXPECT_EQ(rig.level.sectors().size(), 1 + countBefore(made, failed, "AddSector"));
    // The starting level already holds 5 vertices and 1 surface, and each completed add call
    // contributes one more.
    EXPECT_EQ(totalOf(rig.level, [](const standin::Sector& s) { return s.vertices.size(); }),
              5 + countBefore(made, failed, "AddVertex"));
    EXPECT_EQ(totalOf(rig.level, [](const standin::Sector& s) { return s.surfaces.size(); }),
              1 + countBefore(made, failed, "AddSurface"));
    EXPECT_EQ(rig.level.sentKeys().size(), countBefore(made, failed, "SendKey"));

    for (auto [receiver, isHeld] : expectedHeld(calls, failed)) {
      EXPECT_EQ(handleOf(rig.state, receiver).hasObject(), isHeld)
          << "handle " << static_cast<int>(receiver);
    }
    EXPECT_TRUE(rig.state.JedApp.hasObject());
    // Every object the run was handed and let go of is released; the rest sit in the state.
    const std::size_t handedOut = countBefore(made, failed, "Level") +
                                  countBefore(made, failed, "GetSector") +
                                  countBefore(made, failed, "GetSurface");
    // The 3 stands for the application, current sector and current surface, held before the first
    // call. Objects handed out are added and releases subtracted, which must leave exactly the
    // filled handles; a leaked or doubly released object shifts the balance.
    EXPECT_EQ(3 + handedOut - rig.host.releases().size(), heldHandles(rig.state));

    // DONE is not reached after a failure, so the caption stays at WAIT.
    EXPECT_EQ(rig.window.paintedCaptions, std::vector<std::string>{"WAIT"});
    EXPECT_EQ(rig.window.createCaption(), "WAIT");
  }
}

TEST(CreateSectors, failingFirstAddSurfaceOfSectorTwoLeavesSectorOneCompleteAndSelected) {
  GeneratorRig complete(exampleSquare());
  prepareBend(complete);
  pipes::CreateSectors(complete.window, complete.state);

  // Sector 1 adds OutlineCount + 2 surfaces; the next AddSurface is sector 2's first.
  const std::vector<std::string> lines = expectedBend().lines();
  std::size_t failed = 0;
  // Stops after the seventh AddSurface: six belong to sector 1 and the next is sector 2's. The
  // increment also runs after the match, leaving the index one past it, hence failed - 1 below.
  for (int seen = 0; seen < OutlineCount + 3; ++failed) {
    seen += lines[failed].find(" AddSurface ") != std::string::npos ? 1 : 0;
  }
  GeneratorRig failing(exampleSquare());
  prepareBend(failing);
  failing.host.failCall(failed - 1, {0x80020009, "No more surfaces"});

  platformtest::expectThrowsWithText<host::HostError>(
      [&] { pipes::CreateSectors(failing.window, failing.state); }, "No more surfaces");

  ASSERT_EQ(failing.level.sectors().size(), 3u);
  EXPECT_EQ(failing.level.sector(1), complete.level.sector(1));
  // The selection is still sector 1's end face, surface 5, although CurSC already says 2: the
  // number moves on before the new sector's faces are made, while CurSF still belongs to sector 1.
  EXPECT_EQ(failing.level.selection(), (standin::Selection{1, OutlineCount + 1}));
  // A sector gets its vertices, both rings, before its first surface, so sector 2 has the full set
  // and no faces.
  EXPECT_EQ(failing.level.sector(2).vertices, complete.level.sector(2).vertices);
  EXPECT_TRUE(failing.level.sector(2).surfaces.empty());
  EXPECT_EQ(failing.state.CurSC, 2);
  EXPECT_EQ(failing.state.CurSF, OutlineCount + 1);
  // The failing AddSurface was not going to fill a handle, so all four keep what earlier calls put
  // in them.
  for (const host::HostHandle* handle : {&failing.state.CurSector, &failing.state.CurSurface,
                                         &failing.state.NewSector, &failing.state.NewSurface}) {
    EXPECT_TRUE(handle->hasObject());
  }
  EXPECT_EQ(failing.window.paintedCaptions, std::vector<std::string>{"WAIT"});
}

}  // namespace
}  // namespace pipetest
