/*
 * Supplies fixed pipe runs, each with a hash of the level file it should produce, and the helpers
 * to perform and check them. pressCreate types a run into a fake window and clicks Create,
 * pressCreateExpectingDone does so with a fresh state and expects success, and fileHash computes
 * the value to compare with the table.
 */
#include "tests/pipe/ServedRuns.h"

#include "host/ToolState.h"
#include "pipe/CreateCommand.h"
#include "tests/support/FakePipeWindow.h"
#include "tests/support/SelectionRefresh.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <utility>

namespace pipetest {
namespace {

using pipes::EditBox;

// The hashes were taken from the level files saved on Linux.
constexpr ServedRun Runs[] = {
    {"LENGTH 12 over 4", "LENGTH", "12", "4", "0", 0x4137fea0671ae3cf},
    {"RADIUS 6, 8 sectors, 90 degrees", "RADIUS", "6", "8", "90", 0xc5393001665c5aad},
};

}  // namespace

std::span<const ServedRun> servedRuns() { return Runs; }

// JedApp must already be set in the state. The mode and boxes are filled before the click, which
// reads its input from the window.
void pressCreate(const ServedRun& run, host::ToolState& state, testsupport::FakePipeWindow& window) {
  refreshSelection(state);
  window.mode = run.mode;
  window.boxTexts[EditBox::RLBox] = run.rlText;
  window.boxTexts[EditBox::SectorsBox] = run.sectorsText;
  window.boxTexts[EditBox::BendAngleBox] = run.bendAngleText;
  pipes::CreateButtonClick(window, state);
}

void pressCreateExpectingDone(const ServedRun& run, platform::ObjectRef jedApp) {
  host::ToolState state;
  testsupport::FakePipeWindow window;
  state.JedApp = host::HostHandle(std::move(jedApp));
  pressCreate(run, state, window);
  EXPECT_EQ(window.createCaption(), "DONE");
  EXPECT_TRUE(window.messages.empty());
}

// This is 64-bit FNV-1a: XOR the byte in, then multiply, wrapping modulo 2^64. Binary mode keeps
// line endings as stored. An empty file, or one that cannot be opened, returns the starting value.
std::uint64_t fileHash(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::uint64_t hash = 0xcbf29ce484222325;
  for (auto byte = std::istreambuf_iterator<char>(in); byte != std::istreambuf_iterator<char>();
       ++byte) {
    // The cast keeps bytes of 0x80 and above from being sign-extended into the upper bits where
    // char is signed.
    hash ^= static_cast<unsigned char>(*byte);
    hash *= 0x100000001b3;
  }
  return hash;
}

}  // namespace pipetest
