/*
 * Runs the sector generator against a separate jed-standin process over a socket and checks what
 * that process then holds. ServedEditor starts the program, connects the tool's state to it, runs
 * the generator and reads sectors, outlines and the selection back through host calls. The first
 * test compares these with the same run on in-process objects. The second keeps one editor for two
 * runs, because what it checks is that the selection left by the first run is where the second one
 * starts.
 */
#include "pipe/SectorAssembly.h"

#include "host/HostArgument.h"
#include "host/HostError.h"
#include "host/ToolState.h"
#include "host/VariantConversion.h"
#include "platform/socket/SocketObjectFactory.h"
#include "standin/SampleLevel.h"
#include "tests/pipe/GeneratorRig.h"
#include "tests/support/ErrorAssert.h"
#include "tests/support/socket/StandinProcess.h"
#include "tests/support/socket/TestRuntimeDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace pipetest {
namespace {

using host::byRef;
using host::byValue;
using host::CallKind;
using pipes::BendMode;
using standin::Vec3;

// The sample room's wall at x = 8, which the served editor selects when it starts.
constexpr standin::Selection SampleWall{0, 3};
// The corners of the sample wall. A sector built on it has a near and a far ring of four vertices,
// 8 in all, and 4 side faces plus 2 ends, so 6 surfaces numbered 0 to 5.
constexpr int WallCount = 4;

// The real jed-standin program without a window, in a runtime folder of its own, and the tool's
// state connected to it through the socket client. The members go in reverse: the state lets go
// of its objects before the client shuts down, and the client before the program is stopped.
struct ServedEditor {
  // Waits for the program's first line before asking for the application object, since the server
  // can be reached only once it reports that it is serving. A missing or different line throws,
  // which ends the test with the program's own error output.
  ServedEditor() : process(runtime.base(), {"--headless"}) {
    const std::optional<std::string> ready = process.readLine();
    if (!ready || ready->find("serving JED.App") == std::string::npos) {
      throw std::runtime_error("jed-standin did not start: " + process.errorOutput());
    }
    state.JedApp = host::HostHandle(factory.createObject("JED.App"));
  }

  void run(BendMode mode, double rlValue, std::int32_t sectorCount, double bendAngle = 0.0) {
    // The selection is refreshed before every run, so that a later run on the same editor starts
    // from the face the host has selected by then.
    refreshSelection(state);
    window.mode = std::string(mode == BendMode::Radius ? pipes::RadiusCaption
                                                       : pipes::LengthCaption);
    state.RLValue = rlValue;
    state.SectorCount = sectorCount;
    state.BendAngle = bendAngle;
    pipes::CreateSectors(window, state);
  }

  // One sector as the host reports it through its objects.
  standin::Sector readSector(int sector, int vertexCount, int surfaceCount) const {
    // The caller gives both counts and they are not checked against the host. Only coordinates and
    // outlines are filled in; the second member of each surface stays empty.
    standin::Sector read;
    host::HostHandle object;
    object.receive(level(), "GetSector", CallKind::Method, {byRef(sector)});
    for (int v = 0; v < vertexCount; ++v) {
      Vec3 point;
      object.call("GetVertex", CallKind::Method,
                  {byRef(v), byRef(point.x), byRef(point.y), byRef(point.z)});
      read.vertices.push_back(point);
    }
    for (int f = 0; f < surfaceCount; ++f) read.surfaces.push_back({readOutline(sector, f), {}});
    return read;
  }

  standin::Selection hostSelection() const {
    // Starts from -1, which is no valid index, so a call that stored nothing cannot pass for a
    // selection.
    std::int32_t sector = -1, surface = -1;
    state.JedApp.call("GetCurSF", CallKind::Method, {byRef(sector), byRef(surface)});
    return {sector, surface};
  }

  // There is no count to ask for here: the sector is requested, and a HostError is taken to mean
  // that it does not exist.
  bool hasSector(int sector) const {
    try {
      host::HostHandle object;
      object.receive(level(), "GetSector", CallKind::Method, {byRef(sector)});
      return true;
    } catch (const host::HostError&) {
      return false;
    }
  }

  host::HostHandle level() const {
    host::HostHandle level;
    level.receive(state.JedApp, "Level", CallKind::Get);
    return level;
  }

  // On a surface, GetVertex takes a position by value and returns the index of a sector vertex. On
  // a sector, as readSector uses it, the same name fills in three coordinates by reference.
  std::vector<int> readOutline(int sector, int surface) const {
    host::HostHandle object;
    object.receive(level(), "GetSurface", CallKind::Method, {byRef(sector), byRef(surface)});
    const int count = host::toInteger(object.call("NVertices", CallKind::Get));
    std::vector<int> outline;
    for (int p = 0; p < count; ++p) {
      outline.push_back(host::toInteger(object.call("GetVertex", CallKind::Method, {byValue(p)})));
    }
    return outline;
  }

  // Must stay ahead of process, whose constructor takes the folder's path.
  platformtest::TestRuntimeDir runtime;
  standintest::StandinProcess process;
  platform::SocketObjectFactory factory;
  host::ToolState state;
  testsupport::FakePipeWindow window;
};

// Reduces surfaces to their outlines, the one part of a surface that readSector fills in, so that
// both sides can be compared.
std::vector<std::vector<int>> facesOf(const standin::Sector& sector) {
  std::vector<std::vector<int>> faces;
  for (const standin::Surface& surface : sector.surfaces) faces.push_back(surface.vertices);
  return faces;
}

TEST(CreateSectorsOverTheSocket, buildsTheSameSectorsAsInProcess) {
  struct Case {
    const char* name;
    BendMode mode;
    double rlValue;
    std::int32_t sectorCount;
    double bendAngle;
  };
  const Case cases[] = {
      {"LENGTH 10 over 4", BendMode::Length, 10, 4, 0},
      {"RADIUS 3, -135 degrees over 3", BendMode::Radius, 3, 3, -135},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ServedEditor editor;
    editor.run(c.mode, c.rlValue, c.sectorCount, c.bendAngle);
    // The same run against the stand-in's objects in this process.
    GeneratorRig expected(standin::makeSampleLevel().sectors(), SampleWall);
    expected.prepareRun(c.mode, c.rlValue, c.sectorCount, c.bendAngle);
    pipes::CreateSectors(expected.window, expected.state);

    // Sector 0 is the sample room, so a run over 4 adds sectors 1 to 4 and sector 5 must not
    // exist.
    for (int i = 1; i <= c.sectorCount; ++i) {
      SCOPED_TRACE("sector " + std::to_string(i));
      const standin::Sector read = editor.readSector(i, 2 * WallCount, WallCount + 2);
      // Coordinates cross the wire as shortest round-trip text: they must arrive bit for bit.
      EXPECT_EQ(read.vertices, expected.level.sector(i).vertices);
      EXPECT_EQ(facesOf(read), facesOf(expected.level.sector(i)));
    }
    EXPECT_FALSE(editor.hasSector(c.sectorCount + 1));
    // The run leaves the far end of its last sector selected: after 4 sectors that is sector 4,
    // surface 5.
    EXPECT_EQ(editor.hostSelection(), (standin::Selection{c.sectorCount, WallCount + 1}));
    EXPECT_EQ(editor.window.createCaption(), "DONE");
  }
}

TEST(CreateSectorsOverTheSocket, aSecondRunContinuesFromTheFirstRunsEndFace) {
  ServedEditor editor;
  editor.run(BendMode::Length, 10, 4);
  const double normalX = editor.state.NormalX;
  ASSERT_EQ(std::fabs(normalX), 1);

  // Nothing is selected by hand between the runs. The second adds two sectors to the first four,
  // so 6 is the last one.
  editor.run(BendMode::Length, 6, 2);

  EXPECT_TRUE(editor.hasSector(6));
  EXPECT_FALSE(editor.hasSector(7));
  const standin::Sector fourth = editor.readSector(4, 2 * WallCount, WallCount + 2);
  const standin::Sector fifth = editor.readSector(5, 2 * WallCount, WallCount + 2);
  const standin::Sector sixth = editor.readSector(6, 2 * WallCount, WallCount + 2);
  for (int k = 0; k < WallCount; ++k) {
    SCOPED_TRACE(k);
    const Vec3 end = fourth.vertices[WallCount + k];
    // The wall stands at x = 8 and the first run is 10 long, so the end face is at 18 for a normal
    // of -1. The second run then steps by 6 / 2 = 3, to 21 and 24. These numbers are exact in
    // binary, so plain equality holds.
    EXPECT_EQ(end.x, 8 - 10 * normalX);
    EXPECT_EQ(fifth.vertices[k], end);
    EXPECT_EQ(fifth.vertices[WallCount + k], (Vec3{end.x - 3 * normalX, end.y, end.z}));
    EXPECT_EQ(sixth.vertices[WallCount + k], (Vec3{end.x - 6 * normalX, end.y, end.z}));
  }
  EXPECT_EQ(editor.hostSelection(), (standin::Selection{6, WallCount + 1}));
}

}  // namespace
}  // namespace pipetest
