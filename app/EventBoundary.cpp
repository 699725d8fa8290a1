/*
 * Runs a handler and turns a std::exception into an error box, its text ended with a full stop
 * unless empty or already so ended.
 */
#include "app/EventBoundary.h"

#include "app/MessageSink.h"

#include <exception>

namespace app {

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

}  // namespace app
