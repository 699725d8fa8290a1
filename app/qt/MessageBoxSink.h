#pragma once

#include "form/MessageSink.h"

namespace app {

// Shows each message in a modal QMessageBox titled with the application's title.
class MessageBoxSink : public forms::MessageSink {
 public:
  void showMessage(const std::string& text) override;
  void showError(const std::string& text) override;
};

}  // namespace app
