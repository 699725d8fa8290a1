#pragma once

#include <string_view>

namespace host {
struct ToolState;
}

namespace pipes {

class PipeWindow;

// CreateButton's caption when the command is ready for a run.
constexpr std::string_view CreateCaption = "CREATE";

// The largest absolute z of the normal that RADIUS mode takes for a vertical surface.
constexpr double VerticalTolerance = 0.001;

// CreateButton's click. On CREATE: reads the current surface's normal and vertex count, tests
// the surface and the three edit boxes in a fixed order, reports only the first failure (the
// message, then the focus on the offending box) and stops; else stores the numbers made
// positive and runs CreateSectors. On DONE: refreshes the selection and re-arms CREATE. On
// anything else (WAIT): nothing. Host failures propagate as HostError, leaving the caption
// and whatever was written before them.
void CreateButtonClick(PipeWindow& window, host::ToolState& state);

}  // namespace pipes
