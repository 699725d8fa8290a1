#pragma once

#include "form/MessageSink.h"
#include "pipe/PipeWindow.h"

#include <string>

namespace forms {

// The buttons whose captions hold the window's two states.
enum class Button { CreateButton, RLButton };

// The controls the mode cycle enables and disables.
enum class Control { BendAngleLabel, BendAngleBox };

// What the window's behaviour needs of a skin: each toolkit's window implements it, makes the
// controls and passes their events to TForm1.
class FormView : public MessageSink {
 public:
  virtual std::string caption(Button button) const = 0;
  // The new caption is painted at once, before the caller goes on.
  virtual void setCaption(Button button, const std::string& caption) = 0;
  virtual std::string boxText(pipes::EditBox box) const = 0;
  // The box receives the keyboard focus with its whole text selected.
  virtual void focusBox(pipes::EditBox box) = 0;
  virtual void setPanelText(const std::string& text) = 0;
  // A disabled label is drawn greyed; a disabled box takes neither focus nor input.
  virtual void enableControl(Control control, bool isEnabled) = 0;
  // The event loop ends at its next turn, once it runs.
  virtual void requestTermination() = 0;
  // The desktop opens the address with its default action; a failure is not reported.
  virtual void openWebPage(const std::string& address) = 0;
};

}  // namespace forms
