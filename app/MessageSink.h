#pragma once

#include <string>

namespace app {

// Where the window's modal messages go: message boxes in the program, a recorder in tests.
class MessageSink {
 public:
  virtual ~MessageSink() = default;

  // The program's own message: the text, one OK button, no icon. Returns once it is closed.
  virtual void showMessage(const std::string& text) = 0;
  // The default error box: the text as given, a stop icon, one OK button.
  virtual void showError(const std::string& text) = 0;
};

}  // namespace app
