#include "standin/view/ServerNotifier.h"

#include <QSocketNotifier>
#include <QTimer>

#include <cstring>
#include <iostream>

namespace standin {
namespace {

constexpr std::string_view AcceptFailedText = "jed-standin: cannot take a connection: ";

}  // namespace

ServerNotifier::ServerNotifier(platform::AutomationServer& server, QObject* parent)
    : QObject(parent),
      server_(server),
      listening_(new QSocketNotifier(server_.listeningFd(), QSocketNotifier::Read, this)) {
  connect(listening_, &QSocketNotifier::activated, this, &ServerNotifier::acceptConnections);
  for (int fd : server_.connectionFds()) connectionOpened(fd);
  server_.setObserver(this);
}

ServerNotifier::~ServerNotifier() { server_.setObserver(nullptr); }

void ServerNotifier::connectionOpened(int fd) {
  const auto serve = [this, fd] { server_.serveConnection(fd); };
  auto* input = new QSocketNotifier(fd, QSocketNotifier::Read, this);
  connect(input, &QSocketNotifier::activated, this, serve);
  auto* output = new QSocketNotifier(fd, QSocketNotifier::Write, this);
  output->setEnabled(false);
  connect(output, &QSocketNotifier::activated, this, serve);
  connections_[fd] = {input, output};
}

void ServerNotifier::connectionWaitChanged(int fd, platform::ConnectionWait wait) {
  const auto found = connections_.find(fd);
  if (found == connections_.end()) return;
  const bool isWaitingForOutput = wait == platform::ConnectionWait::ForOutput;
  found->second.input->setEnabled(!isWaitingForOutput);
  found->second.output->setEnabled(isWaitingForOutput);
}

void ServerNotifier::connectionClosing(int fd) {
  const auto found = connections_.find(fd);
  if (found == connections_.end()) return;
  for (QSocketNotifier* notifier : {found->second.input, found->second.output}) {
    notifier->setEnabled(false);
    notifier->deleteLater();
  }
  connections_.erase(found);
}

// A failed accept leaves the connection pending, so the listening fd stays readable: it is
// left alone for a while instead of being retried at once, and a streak is reported once.
void ServerNotifier::acceptConnections() {
  const platform::AcceptOutcome outcome = server_.acceptConnections();
  if (outcome.error == 0) return;
  if (outcome.isFirstFailure) std::cerr << AcceptFailedText << std::strerror(outcome.error) << '\n';
  listening_->setEnabled(false);
  QTimer::singleShot(platform::AcceptRetryDelay, this, [this] {
    listening_->setEnabled(true);
    acceptConnections();
  });
}

}  // namespace standin
