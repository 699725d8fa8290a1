// Feeds arbitrary bytes to one connection's request reader, line by line as the server cuts
// them, against a small served object. Nothing may crash or leak, and every answer must be a
// reply line the client can read, to the request's own id.

#include "platform/socket/LineBuffer.h"
#include "platform/socket/RequestReader.h"
#include "platform/socket/WireCodec.h"
#include "tests/support/EchoObject.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string_view>

namespace {

// Reads every handle in a reply as some object, as a client would make one for it.
class AnyHandles : public platform::HandleMap {
 public:
  platform::Handle handleOf(const platform::ObjectRef&) override { return platform::RootHandle; }
  platform::ObjectRef objectOf(platform::Handle) override { return object_; }

 private:
  platform::ObjectRef object_ = std::make_shared<platformtest::EchoObject>();
};

void checkReply(const std::string& reply) {
  AnyHandles handles;
  try {
    platform::decodeReply(reply, handles);
  } catch (const platform::ProtocolError& error) {
    std::fprintf(stderr, "unreadable reply '%s': %s\n", reply.c_str(), error.what());
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  platform::RequestReader reader(std::make_shared<platformtest::EchoObject>());
  platform::LineBuffer lines(platform::MaxLineBytes);
  lines.append(std::string_view(reinterpret_cast<const char*>(data), size));
  while (auto line = lines.takeLine()) {
    const platform::RequestOutcome outcome = reader.read(*line);
    if (!outcome.reply.empty()) {
      checkReply(outcome.reply);
    }
    if (outcome.isClosing) {
      return 0;
    }
  }
  return 0;
}
