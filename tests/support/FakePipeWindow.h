#pragma once

#include "pipe/PipeWindow.h"

#include <map>
#include <string>
#include <vector>

namespace testsupport {

// A window without a toolkit: its texts are set by the test, and what the tool does to it is
// recorded in order.
class FakePipeWindow : public pipes::PipeWindow {
 public:
  std::string createCaption() const override { return createCaption_; }
  void setCreateCaption(const std::string& caption) override {
    createCaption_ = caption;
    paintedCaptions.push_back(caption);
  }
  std::string modeCaption() const override { return mode; }
  std::string boxText(pipes::EditBox box) const override {
    auto found = boxTexts.find(box);
    return found == boxTexts.end() ? std::string() : found->second;
  }
  void showMessage(const std::string& text) override { messages.push_back(text); }
  void focusBox(pipes::EditBox box) override { focusedBoxes.push_back(box); }
  void updateSurfaceSelections() override { ++selectionUpdates; }

  // Sets the caption as the window would show it at start, without recording a paint.
  void showCreateCaption(std::string caption) { createCaption_ = std::move(caption); }

  std::string mode = "RADIUS";
  std::map<pipes::EditBox, std::string> boxTexts;
  std::vector<std::string> paintedCaptions;
  std::vector<std::string> messages;
  std::vector<pipes::EditBox> focusedBoxes;
  int selectionUpdates = 0;

 private:
  std::string createCaption_ = "CREATE";
};

}  // namespace testsupport
