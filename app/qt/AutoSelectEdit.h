#pragma once

#include <QLineEdit>

namespace app {

// A single-line edit box that selects its whole text whenever it receives the focus, however
// the focus came: by the tab key, by a click, or by the program.
class AutoSelectEdit : public QLineEdit {
  Q_OBJECT

 public:
  using QLineEdit::QLineEdit;

 protected:
  void focusInEvent(QFocusEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  bool isFocusingClick_ = false;
};

}  // namespace app
