#pragma once

#include "app/Main.h"
#include "host/ToolState.h"
#include "standin/ApplicationObject.h"
#include "standin/Level.h"
#include "standin/SampleLevel.h"
#include "tests/app/RecordingMessages.h"
#include "tests/support/RecordingHost.h"

#include <QGuiApplication>
#include <QTest>

#include <memory>

namespace apptest {

// The window over the stand-in editor's sample level, every call recorded. Members go in the
// order the program holds them: the host outlives the tool state, which outlives the window.
struct WindowSession {
  standin::Level level = standin::makeSampleLevel();
  testsupport::RecordingHost recorder{standin::makeApplicationObject(level)};
  host::ToolState state;
  RecordingMessages messages;
  std::unique_ptr<app::TForm1> form;

  // Creating the window runs its start-up against the host as configured so far.
  app::TForm1& open() {
    form = std::make_unique<app::TForm1>(state, recorder, messages);
    return *form;
  }

  // Shows the window and waits until it is the active one; false if it never became active.
  bool showActive() {
    form->show();
    form->activateWindow();
    return QTest::qWaitForWindowActive(form.get());
  }

  std::size_t callsNamed(std::string_view name) const {
    std::size_t count = 0;
    for (const testsupport::RecordedCall& call : recorder.calls()) count += call.name == name;
    return count;
  }
};

// The application's activation event as the platform raises it when the user switches back.
inline void switchBackToProgram() {
  emit qApp->applicationStateChanged(Qt::ApplicationInactive);
  emit qApp->applicationStateChanged(Qt::ApplicationActive);
}

}  // namespace apptest
