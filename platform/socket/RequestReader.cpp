/*
 * Takes one received line through decoding, the call on the served object and the encoding of its
 * reply. read() decodes with the object table as the handle map, answer() looks up the target,
 * invokes it and encodes the result, and failure() writes the error reply. Replies of both kinds
 * share one buffer, so each read may overwrite the text that the last outcome points to.
 */
#include "platform/socket/RequestReader.h"

#include "platform/AutomationError.h"

namespace platform {

namespace {

constexpr std::string_view UnknownFailureText = "The operation failed without saying why";
// The reply room kept between lines: far more than usual replies need.
constexpr std::size_t KeptReplyBytes = 4 * 1024;

}  // namespace

RequestReader::RequestReader(ObjectRef root, HeldObjects& held) : objects_(std::move(root), held) {}

RequestOutcome RequestReader::read(std::string_view line) {
  Request request;
  try {
    request = decodeRequest(line, objects_, document_);
  } catch (const ProtocolError& error) {
    if (!error.id()) {
      // Without an id the client could not match a reply to its request, so none is sent.
      return {{}, true};
    }
    return failure(*error.id(), status::Exception, error.what());
  }
  if (auto* call = std::get_if<CallRequest>(&request)) {
    return answer(*call);
  }
  // A release gets no reply. The connection closes when the table's release() returns false.
  return {{}, !objects_.release(std::get<ReleaseRequest>(request).handle)};
}

void RequestReader::shrinkRoom() {
  document_.shrinkRoom();
  if (reply_.capacity() > KeptReplyBytes) {
    // A fresh string gives the room back, which clear() would not do.
    reply_ = std::string();
  }
}

RequestOutcome RequestReader::answer(CallRequest& call) {
  ObjectRef target;
  try {
    target = objects_.objectOf(call.object);
  } catch (const ProtocolError& error) {
    return failure(call.id, status::Exception, error.what());
  }
  Variant result;
  // The object may throw anything, and each case becomes a failure reply under the call's id.
  try {
    result = target->invoke(call.name, call.kind, call.args);
  } catch (const AutomationError& error) {
    return failure(call.id, error.code(), error.description());
  } catch (const std::exception& error) {
    return failure(call.id, status::Exception, error.what());
  } catch (...) {
    return failure(call.id, status::Exception, std::string(UnknownFailureText));
  }
  // A reply that cannot hand out all of its objects hands out none of them.
  const Handle firstNew = objects_.nextHandle();
  try {
    encodeSuccess(reply_, call.id, result, call.args, objects_);
  } catch (const ProtocolError& error) {
    // Encoding may have numbered some objects before it threw, and the client never learns those
    // handles.
    objects_.releaseFrom(firstNew);
    return failure(call.id, status::Exception, error.what());
  }
  return {reply_, false};
}

RequestOutcome RequestReader::failure(std::int64_t id, std::uint32_t code,
                                      std::string description) {
  encodeFailure(reply_, FailureReply{id, code, std::move(description)});
  return {reply_, false};
}

}  // namespace platform
