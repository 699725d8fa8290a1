#pragma once

namespace forms {
class MessageSink;
}
namespace platform {
class ObjectFactory;
}

namespace app {

// Runs the program on an existing QApplication: the one ToolState, the window, the event loop.
// The host handles are all released when it returns, before `automation` can shut down.
int runProgram(platform::ObjectFactory& automation, forms::MessageSink& messages);

}  // namespace app
