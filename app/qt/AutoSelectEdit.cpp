#include "app/qt/AutoSelectEdit.h"

#include <QFocusEvent>

namespace app {

void AutoSelectEdit::focusInEvent(QFocusEvent* event) {
  QLineEdit::focusInEvent(event);
  // QLineEdit selects on its own only for the tab key and shortcuts.
  selectAll();
  isFocusingClick_ = event->reason() == Qt::MouseFocusReason;
}

// The click that brought the focus would put the cursor where it landed; the selection stays.
void AutoSelectEdit::mousePressEvent(QMouseEvent* event) {
  QLineEdit::mousePressEvent(event);
  if (!isFocusingClick_) return;
  isFocusingClick_ = false;
  selectAll();
}

}  // namespace app
