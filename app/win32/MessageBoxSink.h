#pragma once

#include "form/MessageSink.h"

namespace app {

// Shows each message in a modal system message box titled with the application's title. The
// box is modal to the thread's active window: the program's window once the user works in it,
// none while start-up runs.
class MessageBoxSink : public forms::MessageSink {
 public:
  void showMessage(const std::string& text) override;
  void showError(const std::string& text) override;
};

}  // namespace app
