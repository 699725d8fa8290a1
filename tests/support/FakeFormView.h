#pragma once

#include "form/FormView.h"
#include "tests/support/RecordingMessages.h"

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

// A window without a toolkit, with the controls' first texts: what the behaviour does to it is
// recorded in order, and the boxes it shows go to `messages`.
class FakeFormView : public forms::FormView {
 public:
  std::string caption(forms::Button button) const override { return captions.at(button); }
  void setCaption(forms::Button button, const std::string& caption) override {
    captions[button] = caption;
  }
  std::string boxText(pipes::EditBox box) const override { return boxTexts.at(box); }
  void focusBox(pipes::EditBox box) override { focusedBoxes.push_back(box); }
  void setPanelText(const std::string& text) override { panelText = text; }
  void enableControl(forms::Control control, bool isEnabled) override {
    enablings.emplace_back(control, isEnabled);
  }
  void requestTermination() override { ++terminationRequests; }
  void openWebPage(const std::string& address) override { openedPages.push_back(address); }
  void showMessage(const std::string& text) override {
    messages.showMessage(text);
    whileBoxIsOpen();
  }
  void showError(const std::string& text) override {
    messages.showError(text);
    whileBoxIsOpen();
  }

  // Whether the control is enabled after the changes so far; all start enabled.
  bool isEnabled(forms::Control control) const {
    bool isOn = true;
    for (const auto& [changed, isEnabled] : enablings) {
      if (changed == control) isOn = isEnabled;
    }
    return isOn;
  }

  std::map<forms::Button, std::string> captions{{forms::Button::CreateButton, "CREATE"},
                                                {forms::Button::RLButton, "RADIUS"}};
  std::map<pipes::EditBox, std::string> boxTexts{{pipes::EditBox::RLBox, "1"},
                                                 {pipes::EditBox::SectorsBox, "10"},
                                                 {pipes::EditBox::BendAngleBox, "90"}};
  std::vector<pipes::EditBox> focusedBoxes;
  std::string panelText;
  std::vector<std::pair<forms::Control, bool>> enablings;
  int terminationRequests = 0;
  std::vector<std::string> openedPages;
  RecordingMessages messages;
  // What the platform does while a box is open, before the user closes it.
  std::function<void()> whileBoxIsOpen = [] {};
};

}  // namespace testsupport
