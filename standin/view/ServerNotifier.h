#pragma once

#include "platform/socket/AutomationServer.h"

#include <QObject>

#include <map>

class QSocketNotifier;

namespace standin {

// Serves the automation server from the Qt event loop: a socket notifier on its listening fd
// and a pair on each connection's fd, one for reading and one for writing, of which only the
// one the connection waits for is on. Calls are answered one request at a time between the
// window's own events. The server must outlive it.
class ServerNotifier : public QObject, private platform::ConnectionObserver {
 public:
  explicit ServerNotifier(platform::AutomationServer& server, QObject* parent = nullptr);
  ServerNotifier(const ServerNotifier&) = delete;
  ServerNotifier& operator=(const ServerNotifier&) = delete;
  ~ServerNotifier() override;

 private:
  struct ConnectionNotifiers {
    QSocketNotifier* input;
    QSocketNotifier* output;
  };

  void connectionOpened(int fd) override;
  void connectionWaitChanged(int fd, platform::ConnectionWait wait) override;
  void connectionClosing(int fd) override;
  void acceptConnections();

  platform::AutomationServer& server_;
  QSocketNotifier* listening_;
  // Owned as children; each goes with deleteLater, as it may be the one whose signal is running.
  std::map<int, ConnectionNotifiers> connections_;
};

}  // namespace standin
