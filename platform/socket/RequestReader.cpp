#include "platform/socket/RequestReader.h"

#include "platform/AutomationError.h"

namespace platform {

namespace {

constexpr std::string_view UnknownFailureText = "The operation failed without saying why";

std::vector<std::optional<Variant>> finalRefs(CallRequest& call) {
  std::vector<std::optional<Variant>> refs;
  if (!hasByRefArgument(call.args)) {
    return refs;
  }
  for (auto& argument : call.args) {
    refs.push_back(argument.isByRef ? std::optional<Variant>(std::move(argument.value))
                                    : std::nullopt);
  }
  return refs;
}

}  // namespace

RequestReader::RequestReader(ObjectRef root) : objects_(std::move(root)) {}

RequestOutcome RequestReader::read(std::string_view line) {
  Request request;
  try {
    request = decodeRequest(line, objects_);
  } catch (const ProtocolError& error) {
    if (!error.id()) {
      return {{}, true};
    }
    return failure(*error.id(), status::Exception, error.what());
  }
  if (auto* call = std::get_if<CallRequest>(&request)) {
    return answer(*call);
  }
  return {{}, !objects_.release(std::get<ReleaseRequest>(request).handle)};
}

RequestOutcome RequestReader::answer(CallRequest& call) {
  ObjectRef target;
  try {
    target = objects_.objectOf(call.object);
  } catch (const ProtocolError& error) {
    return failure(call.id, status::Exception, error.what());
  }
  Variant result;
  try {
    result = target->invoke(call.name, call.kind, call.args);
  } catch (const AutomationError& error) {
    return failure(call.id, error.code(), error.description());
  } catch (const std::exception& error) {
    return failure(call.id, status::Exception, error.what());
  } catch (...) {
    return failure(call.id, status::Exception, std::string(UnknownFailureText));
  }
  return {encodeReply(SuccessReply{call.id, std::move(result), finalRefs(call)}, objects_), false};
}

RequestOutcome RequestReader::failure(std::int64_t id, std::uint32_t code,
                                      std::string description) {
  return {encodeReply(FailureReply{id, code, std::move(description)}, objects_), false};
}

}  // namespace platform
