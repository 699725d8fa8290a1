#pragma once

#include "form/ModalBoxes.h"
#include "pipe/PipeWindow.h"

#include <string>

namespace host {
struct ToolState;
}
namespace platform {
class ObjectFactory;
}

namespace forms {

class FormView;

// The program's one window, as behaviour: every handler of the window, free of any toolkit. A
// skin makes the controls, implements FormView and passes each event in through `handle`, so
// an error a handler lets through ends in the default error box.
class TForm1 : public pipes::PipeWindow {
 public:
  using Handler = void (TForm1::*)();

  TForm1(FormView& view, host::ToolState& state, platform::ObjectFactory& automation);

  // The event boundary: runs the handler and shows what it lets through in the default error box.
  void handle(Handler handler);
  // The platform's activation event: the program has become the active application, or has
  // stopped being it. Once start-up has hooked it, each switch back to the program refreshes
  // the selection; the changes that the program's own boxes cause do not.
  void activationChanged(bool isActive);
  // Set once start-up has refused the host: the window is not to be shown.
  bool hasRequestedTermination() const { return hasRequestedTermination_; }

  // Connects to the host, checks its version, hooks the activation event and shows the host's
  // selection.
  void FormCreate();
  void OnActivated();
  void UpdateSurfaceSelections();
  void CreateButtonClick();
  void VarnLinkPicDblClick();
  // Closing keeps the default action: the window closes and the program ends.
  void FormClose();
  void RLButtonClick();

  // pipes::PipeWindow
  std::string createCaption() const override;
  void setCreateCaption(const std::string& caption) override;
  std::string modeCaption() const override;
  std::string boxText(pipes::EditBox box) const override;
  void showMessage(const std::string& text) override;
  void focusBox(pipes::EditBox box) override;
  void updateSurfaceSelections() override;

 private:
  bool connectHost();
  void requestTermination();
  void setBendAngleEnabled(bool isEnabled);

  FormView& view_;
  ModalBoxes boxes_;
  host::ToolState& state_;
  platform::ObjectFactory& automation_;
  bool isActivationHooked_ = false;
  bool hasRequestedTermination_ = false;
};

}  // namespace forms
