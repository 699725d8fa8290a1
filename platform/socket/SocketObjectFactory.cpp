/*
 * Turns a ProgID into a connection to its server and the root object on it. createObject() checks
 * the name, then the folder, then connects, and a failure in any of these becomes an
 * ObjectCreationError. The remote objects own the connection, and the factory keeps only weak
 * pointers, through which it sends pending releases and closes what is still open at the end.
 */
#include "platform/socket/SocketObjectFactory.h"

#include "platform/socket/ClientConnection.h"
#include "platform/socket/LocalSocket.h"
#include "platform/socket/RemoteObject.h"
#include "platform/socket/RuntimeFolder.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

namespace platform {

namespace {

constexpr std::string_view NotPlainNameText = "The ProgID is not a plain name: ";
constexpr std::string_view NoServerText = "No server of this ProgID is running: ";
constexpr std::string_view RefusedText = "The server of this ProgID refused the connection: ";
constexpr std::string_view UnreachableText = "The server of this ProgID cannot be reached: ";

[[noreturn]] void refuse(std::string_view text, std::string_view progId) {
  throw ObjectCreationError(std::string(text) + std::string(progId));
}

UniqueFd connectToServer(const std::string& folder, std::string_view progId) {
  try {
    return connectLocal(folder + "/" + std::string(progId));
  } catch (const std::system_error& error) {
    // ENOENT means there is no socket file, and ECONNREFUSED usually one that nobody listens on.
    // refuse() never returns, so no case falls into the next.
    switch (error.code().value()) {
      case ENOENT: refuse(NoServerText, progId);
      case ECONNREFUSED: refuse(RefusedText, progId);
      default: throw ObjectCreationError(std::string(UnreachableText) + std::string(progId) +
                                         " (" + error.code().message() + ")");
    }
  }
}

}  // namespace

// The effective user both names the fallback folder and must own the folder found.
SocketObjectFactory::SocketObjectFactory() : user_(::geteuid()) {}

SocketObjectFactory::~SocketObjectFactory() {
  for (const auto& weak : connections_) {
    // The lock keeps the connection alive during the call, and connections already gone are
    // skipped.
    if (const auto connection = weak.lock()) {
      connection->close();
    }
  }
}

void SocketObjectFactory::sendPendingReleases() {
  for (const auto& weak : connections_) {
    if (const auto connection = weak.lock()) {
      connection->sendPendingReleases();
    }
  }
}

ObjectRef SocketObjectFactory::createObject(std::string_view progId) {
  // This must come before the path is built, as a name like "../x" would lead out of the folder.
  if (!isPlainName(progId)) {
    refuse(NotPlainNameText, progId);
  }
  const std::string folder = runtimeFolderPath(user_);
  try {
    checkRuntimeFolder(folder, user_);
  } catch (const RuntimeFolderError& error) {
    throw ObjectCreationError(error.what());
  }
  auto connection = std::make_shared<ClientConnection>(connectToServer(folder, progId));
  // Dropping dead entries here keeps the list from growing with every object ever created.
  std::erase_if(connections_, [](const auto& weak) { return weak.expired(); });
  connections_.push_back(connection);
  // The move leaves the new object as owner, so the weak entry has to be stored before it.
  return std::make_shared<RemoteObject>(std::move(connection), RootHandle);
}

}  // namespace platform
