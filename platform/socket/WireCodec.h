#pragma once

#include "platform/Dispatch.h"
#include "platform/Variant.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// The automation protocol's messages, one JSON object per line. Client and server share this
// one codec so that both read exactly what the other writes. It writes and reads the text by
// hand: a JSON tree per call cost more than the round trip itself.
namespace platform {

// The longest line either side accepts, its '\n' not counted.
constexpr std::size_t MaxLineBytes = std::size_t{1} << 20;

// A handle of one connection: 0 is the object created from the ProgID.
using Handle = std::int64_t;
constexpr Handle RootHandle = 0;

// A line that is not a well-formed message. Carries the request's id when it could be read, so
// the server can still answer.
class ProtocolError : public std::runtime_error {
 public:
  explicit ProtocolError(const std::string& what, std::optional<std::int64_t> id = {})
      : std::runtime_error(what), id_(id) {}

  const std::optional<std::int64_t>& id() const { return id_; }

 private:
  std::optional<std::int64_t> id_;
};

// How object values cross one connection. Each side maps its own way: the server hands out a
// new handle for every object it sends; the client makes a new remote object for every handle.
class HandleMap {
 public:
  virtual ~HandleMap() = default;

  // The handle that an object is sent as.
  virtual Handle handleOf(const ObjectRef& object) = 0;
  // The object a received handle stands for; throws ProtocolError when there is none.
  virtual ObjectRef objectOf(Handle handle) = 0;
};

struct CallRequest {
  std::int64_t id = 0;
  Handle object = RootHandle;
  std::string name;
  CallKind kind = CallKind::Get;
  std::vector<Argument> args;
};

struct ReleaseRequest {
  Handle handle = RootHandle;
};

using Request = std::variant<CallRequest, ReleaseRequest>;

struct SuccessReply {
  std::int64_t id = 0;
  Variant result;
  // One entry per argument: the final value of a by-reference one, nothing for one by value.
  // Left empty (and out of the line) when no argument is by reference.
  std::vector<std::optional<Variant>> refs;
};

struct FailureReply {
  std::int64_t id = 0;
  std::uint32_t code = 0;
  std::string description;
};

using Reply = std::variant<SuccessReply, FailureReply>;

// Whether any argument is passed by reference, which makes a reply carry refs.
bool hasByRefArgument(std::span<const Argument> args);

class JsonDocument;

// A null ObjectRef is sent as {"null": null}. Invalid UTF-8 in strings is replaced, not refused.
// Lines come back ended by '\n'; decoding takes them with or without it.
std::string encodeRequest(const Request& request, HandleMap& handles);
Request decodeRequest(std::string_view line, HandleMap& handles);
std::string encodeReply(const Reply& reply, HandleMap& handles);
Reply decodeReply(std::string_view line, HandleMap& handles);

// The same for the two ends' own loops, which keep the room of one line and of one parsed
// document from call to call. Each encoder replaces what `line` held.
void encodeCall(std::string& line, std::int64_t id, Handle object, std::string_view name,
                CallKind kind, std::span<const Argument> args, HandleMap& handles);
void encodeRelease(std::string& line, Handle handle);
// The reply to a call whose arguments, with their final values, are `args`.
void encodeSuccess(std::string& line, std::int64_t id, const Variant& result,
                   std::span<const Argument> args, HandleMap& handles);
void encodeFailure(std::string& line, const FailureReply& failure);
Request decodeRequest(std::string_view line, HandleMap& handles, JsonDocument& document);
Reply decodeReply(std::string_view line, HandleMap& handles, JsonDocument& document);

}  // namespace platform
