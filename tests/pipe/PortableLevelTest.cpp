#include "pipe/ExtendedSineCosine.h"
#include "pipe/SectorAssembly.h"
#include "tests/pipe/FreshThread.h"
#include "tests/pipe/GeneratorRig.h"
#include "tests/support/DoublePrecisionX87.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <ios>
#include <functional>
#include <numbers>
#include <vector>

namespace pipetest {
namespace {

using pipes::BendMode;
using standin::Vec3;

// A vertical regular polygon of `count` corners and circumradius `radius` about (0, 0, 1),
// facing the horizontal direction `facing` (radians). Its corners come from the project's own
// sine and cosine, so that the outline is the same on every platform.
std::vector<Vec3> facingPolygon(int count, double radius, double facing) {
  const pipes::SineCosine turn = pipes::extendedSineCosine(facing);
  const double along = static_cast<double>(turn.cosine), across = static_cast<double>(turn.sine);
  std::vector<Vec3> corners;
  for (int j = 0; j < count; ++j) {
    const pipes::SineCosine corner = pipes::extendedSineCosine(2 * std::numbers::pi * j / count);
    const double u = radius * static_cast<double>(corner.cosine);
    const double v = radius * static_cast<double>(corner.sine);
    corners.push_back({-across * u, along * u, 1 + v});
  }
  return corners;
}

// FNV-1a over the bits of every coordinate of every sector of the level, in order.
std::uint64_t levelHash(const standin::Level& level) {
  std::uint64_t hash = 0xcbf29ce484222325;
  const auto mix = [&hash](double value) {
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(value);
    for (int byte = 0; byte < 8; ++byte) {
      hash ^= (bits >> (8 * byte)) & 0xff;
      hash *= 0x100000001b3;
    }
  };
  for (const standin::Sector& sector : level.sectors()) {
    for (const Vec3& vertex : sector.vertices) {
      mix(vertex.x);
      mix(vertex.y);
      mix(vertex.z);
    }
  }
  return hash;
}

struct RunCase {
  int corners;
  double radius;
  double facing;
  BendMode mode;
  double rlValue;
  std::int32_t sectorCount;
  double bendAngle;
  std::uint64_t levelHash;
};

// The hashes were taken on Linux with glibc; the same runs must give the same level under
// Windows with mingw-w64's library, bit for bit. RADIUS runs over many bend angles (the sine and
// cosine of every sector angle) and outlines, and a few straight runs.
const RunCase Runs[] = {
    {4, 1.0, 0.0, BendMode::Radius, 6, 8, 90, 0xeb820bc4fb692688},
    {4, 1.0, 0.0, BendMode::Radius, 2, 1, -90, 0x9ffd64886f98a4f2},
    {3, 2.5, 0.3, BendMode::Radius, 1.5, 17, 33.3, 0xbd51bafde147b711},
    {7, 0.75, 1.1, BendMode::Radius, 10, 48, 359, 0x1d611a88581d516},
    {13, 3.0, 2.0, BendMode::Radius, 0.5, 5, -179.9, 0x121360c7deb005f0},
    {24, 1.0, -0.7, BendMode::Radius, 1234.5, 24, 720, 0xe09924b642aface8},
    {24, 1.0, 4.0, BendMode::Radius, 7, 3, 1e-4, 0x2df2da7e2e0b8025},
    {5, 0.1, 0.01, BendMode::Radius, 3, 48, -12345.678, 0x717dfc078c3332f7},
    {9, 4.0, 5.5, BendMode::Radius, 0.25, 36, 1e6, 0x4ddba07a0b0d9f35},
    {6, 1.0, 3.0, BendMode::Radius, 100, 12, 7.5, 0x560a3b31e142a9},
    {11, 2.0, 1.9, BendMode::Radius, 2.75, 10, -45.125, 0x2896086a3877bf8b},
    {24, 2.0, 0.9, BendMode::Radius, 4, 48, 1, 0x5ea33e666a2b9575},
    {4, 1.0, 0.0, BendMode::Radius, 6, 48, 90, 0x35ce52b5c3514d30},
    {16, 1.0, 2.2, BendMode::Radius, 0.001, 40, 3.3, 0x259684f63894b9f9},
    {12, 5.0, -2.5, BendMode::Radius, 50, 30, -300, 0xc73d310f058bc56f},
    {20, 0.5, 1.3, BendMode::Radius, 8, 45, 1234567.5, 0x97db360c094c8acc},
    {10, 1.25, 0.05, BendMode::Radius, 2, 33, 0.01, 0x33dc5c841f129fae},
    {24, 3.0, 3.1, BendMode::Radius, 1e-3, 48, -2.5e7, 0x7fa1ffe88ce7fc2e},
    {8, 1.5, 0.4, BendMode::Length, 12, 4, 0, 0xee4ab318a6c6015b},
    {17, 1.5, 2.6, BendMode::Increment, 0.3, 9, 0, 0x5cda623381ac5fc9},
};

// Where a run computes: on the test's thread as it is, with the x87 unit lowered to 53 bits
// (the precision a Windows thread starts with), and on a thread of its own, which on Windows
// starts at 53 bits. The generator sets its own precision, so every way gives the same level.
struct Setting {
  const char* name;
  void (*run)(const std::function<void()>& generation);
};

const Setting Settings[] = {
    {"as the thread is", [](const std::function<void()>& generation) { generation(); }},
    {"at 53 bits",
     [](const std::function<void()>& generation) {
       const testsupport::DoublePrecisionX87 lowered;
       generation();
     }},
    {"on a fresh thread", &runOnAFreshThread},
};

TEST(PortableLevel, runsGiveTheSameLevelBitForBitOnEveryPlatform) {
  for (const Setting& setting : Settings) {
    for (const RunCase& run : Runs) {
      SCOPED_TRACE(testing::Message() << setting.name << ": " << run.corners << " corners facing "
                                      << run.facing << ", " << run.rlValue << " over "
                                      << run.sectorCount << " sectors, " << run.bendAngle
                                      << " degrees");
      GeneratorRig rig(facingPolygon(run.corners, run.radius, run.facing));
      rig.prepareRun(run.mode, run.rlValue, run.sectorCount, run.bendAngle);

      setting.run([&rig] { pipes::CreateSectors(rig.window, rig.state); });

      ASSERT_EQ(rig.level.sectors().size(), 1u + run.sectorCount);
      EXPECT_EQ(levelHash(rig.level), run.levelHash)
          << "level hash 0x" << std::hex << levelHash(rig.level);
    }
  }
}

}  // namespace
}  // namespace pipetest
