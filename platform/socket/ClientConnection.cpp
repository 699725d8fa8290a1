/*
 * Sends each call as one request line and blocks until its reply line arrives, turning the outcome
 * into a result or an AutomationError. call() encodes the request into sent_, exchange() writes it
 * behind the queued releases and checks the reply, and storeRefs() then fills the by-reference
 * arguments. The codec calls back into handleOf() and objectOf() to map objects to handles. A
 * transport or protocol failure closes fd_, and that closed state is what later calls and releases
 * test first.
 */
#include "platform/socket/ClientConnection.h"

#include "platform/AutomationError.h"
#include "platform/socket/LocalSocket.h"
#include "platform/socket/RemoteObject.h"

#include <system_error>

namespace platform {

namespace {

constexpr std::string_view ForeignObjectText =
    "An object can only be passed to the server it came from";
constexpr std::string_view ServerEndedText = "The server closed the connection";
constexpr std::string_view ReplyTooLongText = "The reply is longer than a line may be";
constexpr std::string_view WrongIdText = "The reply answers another request";
constexpr std::string_view RootResultText = "The server sent handle 0 as a new object";
constexpr std::string_view RefsMismatchText = "The reply's refs do not match the arguments";

// Runs before any argument is changed, so a reply with missing refs fails the call and leaves
// `args` as they were.
void checkRefs(const SuccessReply& reply, std::span<const Argument> args) {
  if (!hasByRefArgument(args)) {
    return;
  }
  if (reply.refs.size() != args.size()) {
    throw ProtocolError(std::string(RefsMismatchText));
  }
  for (std::size_t index = 0; index < args.size(); ++index) {
    if (args[index].isByRef && !reply.refs[index]) {
      throw ProtocolError(std::string(RefsMismatchText));
    }
  }
}

void storeRefs(SuccessReply& reply, std::span<Argument> args) {
  // Without by-reference arguments checkRefs() accepts any number of refs, so both sizes bound the
  // loop.
  for (std::size_t index = 0; index < reply.refs.size() && index < args.size(); ++index) {
    if (args[index].isByRef) {
      args[index].value = std::move(*reply.refs[index]);
    }
  }
}

}  // namespace

ClientConnection::ClientConnection(UniqueFd fd) : fd_(std::move(fd)), received_(MaxLineBytes) {}

Variant ClientConnection::call(Handle object, std::string_view name, CallKind kind,
                               std::span<Argument> args) {
  if (!isOpen()) {
    throw AutomationError(status::ServerUnavailable, {});
  }
  const std::int64_t id = nextId_++;
  // Encoding can refuse an argument; that fails this call only, before anything is sent.
  encodeCall(sent_, id, object, name, kind, args, *this);
  SuccessReply reply = exchange(id, args);
  storeRefs(reply, args);
  return std::move(reply.result);
}

SuccessReply ClientConnection::exchange(std::int64_t id, std::span<Argument> args) {
  Reply reply;
  try {
    // The view may point into pendingReleases_ itself, so the queue is cleared only after the send
    // has finished.
    sendAll(fd_.get(), withPendingReleases());
    pendingReleases_.clear();
    reply = decodeReply(readReplyLine(), *this, document_);
    if (std::visit([](const auto& answer) { return answer.id; }, reply) != id) {
      throw ProtocolError(std::string(WrongIdText));
    }
    if (auto* success = std::get_if<SuccessReply>(&reply)) {
      checkRefs(*success, args);
      return std::move(*success);
    }
  } catch (const ProtocolError&) {
    failCall();
  } catch (const std::system_error&) {
    failCall();
  }
  // Only a failure reply gets here. It is a proper answer, so the connection stays open for the
  // next call.
  auto& failure = std::get<FailureReply>(reply);
  throw AutomationError(failure.code, std::move(failure.description));
}

// The connection cannot be used: nothing more goes out on it.
void ClientConnection::failCall() {
  fd_.reset();
  throw AutomationError(status::CallFailed, {});
}

std::string_view ClientConnection::readReplyLine() {
  for (;;) {
    if (auto line = received_.takeLine()) {
      return *line;
    }
    if (received_.isOverlong()) {
      throw ProtocolError(std::string(ReplyTooLongText));
    }
    spinUntilReadable(fd_.get(), ReplyAwakeWait);
    if (!received_.receiveFrom(fd_.get())) {
      throw ProtocolError(std::string(ServerEndedText));
    }
  }
}

void ClientConnection::release(Handle handle) noexcept {
  if (!isOpen()) {
    return;
  }
  try {
    encodeRelease(releaseLine_, handle);
    pendingReleases_.append(releaseLine_);
  } catch (const std::exception&) {
    // A release that cannot be queued would leave the server counting a reference nobody holds, so
    // the connection is given up instead.
    close();
  }
}

void ClientConnection::sendPendingReleases() noexcept {
  if (!isOpen() || pendingReleases_.empty()) {
    return;
  }
  try {
    // The socket may stop inside a line. If it takes 30 of 50 bytes, the other 20 stay in front
    // and the next call's write completes that line first.
    pendingReleases_.erase(0, sendSome(fd_.get(), pendingReleases_));
  } catch (const std::system_error&) {
    // The next call meets the broken connection and fails as a call does.
  }
}

void ClientConnection::close() noexcept {
  sendPendingReleases();
  pendingReleases_.clear();
  fd_.reset();
}

std::string_view ClientConnection::withPendingReleases() {
  if (pendingReleases_.empty()) {
    return sent_;
  }
  // From here the queue also holds the request; exchange() must clear it after sending, or the
  // request would go out twice.
  pendingReleases_.append(sent_);
  return pendingReleases_;
}

Handle ClientConnection::handleOf(const ObjectRef& object) {
  const auto* remote = dynamic_cast<const RemoteObject*>(object.get());
  // A null object fails the cast as well and gets the same error. It is thrown while encoding, so
  // the connection survives.
  if (remote == nullptr || remote->connection() != this) {
    throw AutomationError(status::TypeMismatch, std::string(ForeignObjectText));
  }
  return remote->handle();
}

ObjectRef ClientConnection::objectOf(Handle handle) {
  if (handle == RootHandle) {
    throw ProtocolError(std::string(RootResultText));
  }
  // shared_from_this() needs this connection to be owned by a shared_ptr already; otherwise it
  // throws std::bad_weak_ptr.
  return std::make_shared<RemoteObject>(shared_from_this(), handle);
}

}  // namespace platform
