#pragma once

#include "form/MessageSink.h"

namespace forms {

// Shows the window's modal boxes through the skin, and tells a switch back to the program from
// the activation changes that its own boxes cause. A box of the program's own coming and going
// is no activation: while one is open, changes are not counted, and one that opens puts the
// program in front, where the user sees it. The program is left when it becomes inactive with
// no box of its own open, and comes back when it then becomes active, once.
class ModalBoxes : public MessageSink {
 public:
  explicit ModalBoxes(MessageSink& skin) : skin_(skin) {}

  void showMessage(const std::string& text) override;
  void showError(const std::string& text) override;

  // The platform's activation event; true when it is a switch back to the program. The program
  // starts away, so its first activation is one.
  bool isSwitchBack(bool isActive);

 private:
  class OpenBox;

  MessageSink& skin_;
  int openBoxes_ = 0;
  bool isAway_ = true;
};

}  // namespace forms
