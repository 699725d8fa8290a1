#include "standin/view/ServerNotifier.h"

#include <QElapsedTimer>
#include <QSocketNotifier>
#include <QTimer>

#include <cstring>
#include <iostream>

namespace standin {
namespace {

constexpr std::string_view AcceptFailedText = "jed-standin: cannot take a connection: ";
// A client streaming calls sends the next within this long of a reply: the loop waits that
// long for it itself rather than going back to the Qt loop between every two calls...
constexpr int CallGapMs = 1;
// ...but goes back after this long at the most, so that the window's events and paints wait
// no longer than a frame.
constexpr qint64 ServeBurstMs = 16;

}  // namespace

ServerNotifier::ServerNotifier(platform::AutomationServer& server, QObject* parent)
    : QObject(parent),
      server_(server),
      ready_(new QSocketNotifier(server_.readyFd(), QSocketNotifier::Read, this)) {
  connect(ready_, &QSocketNotifier::activated, this, &ServerNotifier::serve);
}

void ServerNotifier::serve() {
  QElapsedTimer burst;
  burst.start();
  int waitMs = 0;
  do {
    server_.pollOnce(waitMs);
    reportAcceptFailure(server_.lastPoll().accept);
    waitMs = CallGapMs;
  } while (server_.lastPoll().readyCount > 0 && burst.elapsed() < ServeBurstMs);
  // Bytes a read could not take raise no new readiness: the loop comes back for them at once.
  if (server_.hasReadsPending()) QTimer::singleShot(0, this, &ServerNotifier::serve);
}

// A failed accept leaves the connection pending; the server leaves the listening socket out of
// its ready fd for a while, so the loop comes back for it then. A streak is reported once.
void ServerNotifier::reportAcceptFailure(const platform::AcceptOutcome& outcome) {
  if (outcome.error == 0) return;
  if (outcome.isFirstFailure) std::cerr << AcceptFailedText << std::strerror(outcome.error) << '\n';
  QTimer::singleShot(platform::AcceptRetryDelay, Qt::PreciseTimer, this, &ServerNotifier::serve);
}

}  // namespace standin
