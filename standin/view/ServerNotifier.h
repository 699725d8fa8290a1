#pragma once

#include "platform/socket/AutomationServer.h"

#include <QObject>

class QSocketNotifier;

namespace standin {

// Serves the automation server from the Qt event loop: one socket notifier on the server's
// ready fd, which stands for the listening socket and every connection. When it fires, the
// server's own loop runs for as long as calls follow each other closely, a frame's time at the
// most; calls are answered between the window's own events. The server wakes its loop also
// when a peer takes a reply, so that the loop's CPU is awake for the next request. The server
// must outlive it.
class ServerNotifier : public QObject {
 public:
  explicit ServerNotifier(platform::AutomationServer& server, QObject* parent = nullptr);
  ServerNotifier(const ServerNotifier&) = delete;
  ServerNotifier& operator=(const ServerNotifier&) = delete;
  ~ServerNotifier() override = default;

 private:
  void serve();
  void reportAcceptFailure(const platform::AcceptOutcome& outcome);

  platform::AutomationServer& server_;
  QSocketNotifier* ready_;
};

}  // namespace standin
