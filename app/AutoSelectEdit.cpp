#include "app/AutoSelectEdit.h"

namespace app {

void AutoSelectEdit::focusInEvent(QFocusEvent* event) {
  QLineEdit::focusInEvent(event);
  // QLineEdit selects on its own only for the tab key and shortcuts.
  selectAll();
}

}  // namespace app
