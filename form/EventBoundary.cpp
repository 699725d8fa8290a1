/*
 * Shows an exception that escapes a handler in an error box, adding a full stop unless the text is
 * empty or has one.
 */
#include "form/EventBoundary.h"

#include "form/MessageSink.h"

#include <exception>

namespace forms {

void runGuarded(MessageSink& messages, const std::function<void()>& handler) {
  try {
    handler();
  } catch (const std::exception& error) {
    messages.showError(errorBoxText(error.what()));
  }
}

std::string errorBoxText(std::string_view what) {
  std::string text(what);
  if (!text.empty() && text.back() != '.') text += '.';
  return text;
}

}  // namespace forms
