#pragma once

#include "app/qt/MainWindow.h"
#include "tests/support/RecordingMessages.h"
#include "tests/support/SampleHost.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTest>

#include <memory>

namespace apptest {

using testsupport::MessageKind;
using testsupport::RecordingMessages;
using testsupport::ShownMessage;

// The Qt window over the sample host, its boxes recorded instead of shown.
struct WindowSession : testsupport::SampleHost {
  RecordingMessages messages;
  std::unique_ptr<app::MainWindow> form;

  // Creating the window runs its start-up against the host as configured so far.
  app::MainWindow& open() {
    form = std::make_unique<app::MainWindow>(state, recorder, messages);
    return *form;
  }

  // Shows the window and waits until it is the active one; false if it never became active.
  bool showActive() {
    form->show();
    form->activateWindow();
    return QTest::qWaitForWindowActive(form.get());
  }
};

// The window's activation events as Qt sends them when the user switches away and back.
inline void switchBackToProgram(QWidget& window) {
  QEvent deactivate(QEvent::WindowDeactivate);
  QCoreApplication::sendEvent(&window, &deactivate);
  QEvent activate(QEvent::WindowActivate);
  QCoreApplication::sendEvent(&window, &activate);
}

}  // namespace apptest
