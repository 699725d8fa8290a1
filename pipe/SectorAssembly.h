#pragma once

#include <string_view>

namespace host {
struct ToolState;
}

namespace pipes {

class PipeWindow;

// CreateButton's caption once every sector of a run is built.
constexpr std::string_view DoneCaption = "DONE";

// The generator: extrudes the current surface into SectorCount new sectors of the host's level,
// moving the host's selection and the tool's current sector and surface to each new end face,
// then shows DONE. Synchronous: it processes no window events. It catches nothing: a failure
// stops the run where it happened, leaves what was built, keeps WAIT and propagates; only the
// run's temporaries are released. The run computes at 64-bit precision, rounding to nearest,
// whatever the thread was set to, and gives the thread its own setting back.
void CreateSectors(PipeWindow& window, host::ToolState& state);

}  // namespace pipes
