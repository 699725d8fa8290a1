/*
 * Starts xmessage on the first request, waits until its titled window is visible, and answers
 * later requests from the stored id without starting it again.
 */
#include "OtherProgram.h"

#include "DesktopSession.h"

#include <stdexcept>

namespace e2e {

const WindowId& OtherProgram::window() {
  if (!window_) {
    program_ = session_.start("xmessage", "xmessage",
                              {"-title", "Elsewhere", "-geometry", "+700+400", "another program"});
    window_ = driver_.waitForWindow("^Elsewhere$");
    if (!window_) throw std::runtime_error("xmessage did not open: " + program_->errorOutput());
  }
  return *window_;
}

}  // namespace e2e
