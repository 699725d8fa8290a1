// Feeds arbitrary bytes to one connection's request reader, line by line as the server cuts
// them, against a small served object. Nothing may crash or leak, and every answer must be a
// reply line the client can read, to the request's own id. Each line must also read, as a
// request and as a reply, exactly as the JSON-tree codec reads it.

#include "platform/socket/LineBuffer.h"
#include "platform/socket/RequestReader.h"
#include "platform/socket/WireCodec.h"
#include "tests/support/EchoObject.h"
#include "tests/support/NlohmannWireCodec.h"
#include "tests/support/WireReading.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string_view>

namespace {

// Reads every handle below a bound as one object, as a client would make one for it, and
// refuses the others as a server refuses a handle it never gave.
class SomeHandles : public platform::HandleMap {
 public:
  explicit SomeHandles(platform::Handle bound) : bound_(bound) {}

  platform::Handle handleOf(const platform::ObjectRef&) override { return platform::RootHandle; }
  platform::ObjectRef objectOf(platform::Handle handle) override {
    if (handle >= bound_) {
      throw platform::ProtocolError("unknown handle");
    }
    return object_;
  }

 private:
  platform::Handle bound_;
  platform::ObjectRef object_ = std::make_shared<platformtest::EchoObject>();
};

void checkReply(std::string_view reply) {
  SomeHandles handles(std::numeric_limits<platform::Handle>::max());
  try {
    platform::decodeReply(reply, handles);
  } catch (const platform::ProtocolError& error) {
    std::fprintf(stderr, "unreadable reply '%.*s': %s\n", static_cast<int>(reply.size()),
                 reply.data(), error.what());
    std::abort();
  }
}

void expectSameReading(std::string_view line, const std::string& reading,
                       const std::string& reference) {
  if (reading == reference) {
    return;
  }
  std::fprintf(stderr, "line '%.*s'\n read as  %s\n the tree: %s\n", static_cast<int>(line.size()),
               line.data(), reading.c_str(), reference.c_str());
  std::abort();
}

void compareWithTheTree(std::string_view line) {
  // The tree took a NUL byte outside a string for the end of the line and read no further;
  // the hand-written codec refuses such a line, as the server does.
  if (line.find('\0') != std::string_view::npos) {
    return;
  }
  constexpr platform::Handle KnownHandles = 4;
  SomeHandles handles(KnownHandles);
  expectSameReading(
      line, platformtest::spelledReading([&] { return platform::decodeRequest(line, handles); }),
      platformtest::spelledReading([&] { return platformtest::referenceDecodeRequest(line, handles); }));
  expectSameReading(
      line, platformtest::spelledReading([&] { return platform::decodeReply(line, handles); }),
      platformtest::spelledReading([&] { return platformtest::referenceDecodeReply(line, handles); }));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  platform::HeldObjects held(platform::MaxHeldObjects);
  platform::RequestReader reader(std::make_shared<platformtest::EchoObject>(), held);
  platform::LineBuffer lines(platform::MaxLineBytes);
  lines.append(std::string_view(reinterpret_cast<const char*>(data), size));
  while (auto line = lines.takeLine()) {
    compareWithTheTree(*line);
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
