#pragma once

#include "host/HostHandle.h"
#include "host/Point3.h"

#include <array>
#include <cstdint>

namespace host {

constexpr int MaxSurfaceVertices = 24;

// The program's one set of working variables, shared by every handler. Exactly one lives in
// the program, from start to exit; nothing in it is saved or reset between generations.
struct ToolState {
  ToolState() = default;
  ToolState(const ToolState&) = delete;
  ToolState& operator=(const ToolState&) = delete;
  ~ToolState() { releaseHandles(); }

  // Reverse of declaration: the objects built last go first, the application last.
  void releaseHandles();

  HostHandle JedApp;
  HostHandle CurSector;
  HostHandle CurSurface;
  HostHandle NewSector;
  HostHandle NewSurface;
  std::int32_t CurSC = 0;
  std::int32_t CurSF = 0;
  std::int32_t SectorCount = 0;
  std::int32_t LastVertex = 0;
  double RLValue = 0.0;
  double BendAngle = 0.0;
  double NormalX = 0.0;
  double NormalY = 0.0;
  double NormalZ = 0.0;
  std::array<Point3, MaxSurfaceVertices> BasePoints{};
};

}  // namespace host
