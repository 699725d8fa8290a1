#pragma once

namespace host {
struct ToolState;
}

namespace pipetest {

// The selection refresh as the window makes it before CREATE hands over: CurSC, CurSF,
// CurSector and CurSurface from the host's selection, and the surface's normal read afresh.
void refreshSelection(host::ToolState& state);

}  // namespace pipetest
