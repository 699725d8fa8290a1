#include "standin/view/ServerNotifier.h"

#include <QSocketNotifier>

#include <iostream>
#include <system_error>

namespace standin {
namespace {

constexpr std::string_view AcceptFailedText = "jed-standin: cannot take a connection: ";

}  // namespace

ServerNotifier::ServerNotifier(platform::AutomationServer& server, QObject* parent)
    : QObject(parent), server_(server) {
  auto* listening = new QSocketNotifier(server_.listeningFd(), QSocketNotifier::Read, this);
  connect(listening, &QSocketNotifier::activated, this, &ServerNotifier::acceptConnections);
  for (int fd : server_.connectionFds()) connectionOpened(fd);
  server_.setObserver(this);
}

ServerNotifier::~ServerNotifier() { server_.setObserver(nullptr); }

void ServerNotifier::connectionOpened(int fd) {
  auto* notifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
  connect(notifier, &QSocketNotifier::activated, this, [this, fd] { server_.serveConnection(fd); });
  connections_[fd] = notifier;
}

void ServerNotifier::connectionClosing(int fd) {
  const auto found = connections_.find(fd);
  if (found == connections_.end()) return;
  found->second->setEnabled(false);
  found->second->deleteLater();
  connections_.erase(found);
}

// Nothing may be thrown through the event loop; a failed accept costs only that connection.
void ServerNotifier::acceptConnections() {
  try {
    server_.acceptConnections();
  } catch (const std::system_error& error) {
    std::cerr << AcceptFailedText << error.what() << '\n';
  }
}

}  // namespace standin
