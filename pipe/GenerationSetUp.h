#pragma once

#include "pipe/RingGeometry.h"

#include <cstdint>
#include <stdexcept>
#include <string_view>

namespace host {
struct ToolState;
}

namespace pipes {

class PipeWindow;

// CreateButton's caption while a run is under way, and after one that failed.
constexpr std::string_view WaitCaption = "WAIT";

// The generator refuses what it cannot build without leaving the tool's own bounds.
class GenerationError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The first phase of a run: shows WAIT, reads the current surface's outline into BasePoints
// (LastVertex + 1 entries) and works out the plan for the mode the window shows. Host failures
// propagate as HostError, arithmetic ones as FloatingPointError; a host that reports more
// vertices than BasePoints holds is refused with GenerationError before any vertex is read.
GenerationPlan PrepareGeneration(PipeWindow& window, host::ToolState& state);

// The coordinates that the host holds for the vertex at `position` of the current surface,
// stored by the host straight into `point`.
void readCurrentSurfaceVertex(const host::ToolState& state, std::int32_t position,
                              host::Point3& point);

}  // namespace pipes
