#pragma once

namespace forms {
class MessageSink;
}
namespace platform {
class ObjectFactory;
}

namespace app {

class WebPageOpener;

// Runs the program: the one ToolState, the window, the message loop until the window is closed
// or start-up refuses the host. The host handles are all released when it returns, before
// `automation` can shut down.
int runProgram(platform::ObjectFactory& automation, forms::MessageSink& messages,
               WebPageOpener& shell);

}  // namespace app
