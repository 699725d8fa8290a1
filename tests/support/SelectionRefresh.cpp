/*
 * Reads the host's selection into the tool state through a fixed chain of calls, where each step
 * uses what an earlier one brought.
 */
#include "tests/support/SelectionRefresh.h"

#include "host/HostArgument.h"
#include "host/HostHandle.h"
#include "host/ToolState.h"

namespace pipetest {

using host::byRef;
using host::CallKind;

void refreshSelection(host::ToolState& state) {
  // Must come first: the host writes CurSC and CurSF here, and the sector and surface lookups
  // below pass them on.
  state.JedApp.call("GetCurSF", CallKind::Method, {byRef(state.CurSC), byRef(state.CurSF)});
  host::HostHandle level;
  level.receive(state.JedApp, "Level", CallKind::Get);
  state.CurSector.receive(level, "GetSector", CallKind::Method, {byRef(state.CurSC)});
  state.CurSurface.receive(level, "GetSurface", CallKind::Method,
                           {byRef(state.CurSC), byRef(state.CurSF)});
  // Asks the surface just received, so the normal belongs to the new selection.
  state.CurSurface.call("GetNormal", CallKind::Method,
                        {byRef(state.NormalX), byRef(state.NormalY), byRef(state.NormalZ)});
}

}  // namespace pipetest
