/*
 * Empties the host handles and leaves the numbers as they are.
 */
#include "host/ToolState.h"

namespace host {

void ToolState::releaseHandles() {
  NewSurface.release();
  NewSector.release();
  CurSurface.release();
  CurSector.release();
  JedApp.release();
}

}  // namespace host
