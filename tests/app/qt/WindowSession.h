#pragma once

#include "app/qt/MainWindow.h"
#include "tests/support/RecordingMessages.h"
#include "tests/support/SampleHost.h"

#include <QGuiApplication>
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

// The application's activation event as the platform raises it when the user switches back.
inline void switchBackToProgram() {
  emit qApp->applicationStateChanged(Qt::ApplicationInactive);
  emit qApp->applicationStateChanged(Qt::ApplicationActive);
}

}  // namespace apptest
