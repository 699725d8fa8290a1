#pragma once

#include <string>

namespace forms {

// The two modal boxes the window shows: the program's own message and the default error box.
// Each skin shows them its own way; tests record them.
class MessageSink {
 public:
  virtual ~MessageSink() = default;

  // The program's own message: the text, one OK button, no icon. Returns once it is closed.
  virtual void showMessage(const std::string& text) = 0;
  // The default error box: the text as given, a stop icon, one OK button.
  virtual void showError(const std::string& text) = 0;
};

}  // namespace forms
