#include "form/ModalBoxes.h"

namespace forms {

// Counts the box as open for as long as the skin shows it, whatever ends it.
class ModalBoxes::OpenBox {
 public:
  explicit OpenBox(ModalBoxes& boxes) : boxes_(boxes) {
    ++boxes_.openBoxes_;
    boxes_.isAway_ = false;
  }
  OpenBox(const OpenBox&) = delete;
  OpenBox& operator=(const OpenBox&) = delete;
  ~OpenBox() { --boxes_.openBoxes_; }

 private:
  ModalBoxes& boxes_;
};

void ModalBoxes::showMessage(const std::string& text) {
  const OpenBox open(*this);
  skin_.showMessage(text);
}

void ModalBoxes::showError(const std::string& text) {
  const OpenBox open(*this);
  skin_.showError(text);
}

bool ModalBoxes::isSwitchBack(bool isActive) {
  if (openBoxes_ > 0) return false;
  if (!isActive) {
    isAway_ = true;
    return false;
  }
  if (!isAway_) return false;
  isAway_ = false;
  return true;
}

}  // namespace forms
