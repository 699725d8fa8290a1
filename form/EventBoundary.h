#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace forms {

class MessageSink;

// Runs one event handler. An error it lets through ends the handler and is shown in the default
// error box; the program runs on, and nothing is thrown into the toolkit's event loop.
void runGuarded(MessageSink& messages, const std::function<void()>& handler);

// The error's text as the default error box shows it: closed by a full stop.
std::string errorBoxText(std::string_view what);

}  // namespace forms
