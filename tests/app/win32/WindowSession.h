#pragma once

#include "app/win32/ApplicationWindow.h"
#include "app/win32/MainWindow.h"
#include "app/win32/WebPageOpener.h"
#include "tests/support/RecordingMessages.h"
#include "tests/support/SampleHost.h"

#include <windows.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace win32test {

using testsupport::MessageKind;
using testsupport::RecordingMessages;
using testsupport::ShownMessage;

// Takes the shell's place: records the addresses it is asked to open.
class RecordingOpener : public app::WebPageOpener {
 public:
  void open(const std::string& address) override { opened.push_back(address); }

  std::vector<std::string> opened;
};

// The Win32 window over the sample host, its boxes recorded instead of shown.
struct WindowSession : testsupport::SampleHost {
  RecordingMessages messages;
  RecordingOpener shell;
  app::ApplicationWindow application;
  std::unique_ptr<app::MainWindow> form;
  bool hasQuit = false;

  // Creating the window runs its start-up against the host as configured so far.
  app::MainWindow& open() {
    form = std::make_unique<app::MainWindow>(application, state, recorder, messages, shell);
    return *form;
  }

  // Delivers what the thread's queue holds, as the program's message loop would; notes an
  // end of the loop requested meanwhile.
  void pump() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      if (message.message == WM_QUIT) {
        hasQuit = true;
        continue;
      }
      form->deliver(message);
    }
  }

  // Pumps for the whole of `time`.
  void pumpFor(std::chrono::milliseconds time) {
    const auto end = std::chrono::steady_clock::now() + time;
    while (std::chrono::steady_clock::now() < end) {
      pump();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }

  // Pumps until the condition holds, for up to five seconds.
  bool pumpUntil(const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < deadline) {
      pump();
      if (condition()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }

  // Shows the window and waits until it is the thread's active window with the focus inside.
  bool showActive() {
    form->show();
    return pumpUntil([this] {
      return GetActiveWindow() == form->handle() && GetFocus() != nullptr;
    });
  }
};

}  // namespace win32test
