#pragma once

#include "ChildProcess.h"
#include "WindowDriver.h"

#include <memory>
#include <optional>

namespace e2e {

class DesktopSession;

// Another program's window on the desktop, for the user to switch to and back from. It opens
// at the first call and closes with this object.
class OtherProgram {
 public:
  OtherProgram(DesktopSession& session, WindowDriver& driver)
      : session_(session), driver_(driver) {}

  // Throws std::runtime_error when the window does not open.
  const WindowId& window();

 private:
  DesktopSession& session_;
  WindowDriver& driver_;
  std::unique_ptr<ChildProcess> program_;
  std::optional<WindowId> window_;
};

}  // namespace e2e
