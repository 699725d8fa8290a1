/*
 * Serves the sample level as JED.App on a thread of its own, with a gate before the application
 * object that counts MapMode puts, fails them on request and passes on the rest. Gate and owner
 * share the flag and the counter, which are atomic because the test uses them while the serving
 * thread runs.
 */
#include "ServedEditor.h"

#include "platform/AutomationError.h"
#include "platform/Dispatch.h"
#include "standin/ApplicationObject.h"
#include "standin/SampleLevel.h"

namespace e2e {
namespace {

constexpr char RefreshFailure[] = "JED has no map open";

// The editor's application object, with every MapMode put counted and failed on request.
class RefreshGate : public platform::Dispatch {
 public:
  RefreshGate(platform::ObjectRef editor, std::shared_ptr<std::atomic<bool>> isFailing,
              std::shared_ptr<std::atomic<int>> refreshes)
      : editor_(std::move(editor)), isFailing_(std::move(isFailing)),
        refreshes_(std::move(refreshes)) {}

  platform::Variant invoke(std::string_view name, platform::CallKind kind,
                           std::span<platform::Argument> args) override {
    if (name == "MapMode" && kind == platform::CallKind::Put) {
      ++*refreshes_;
      if (*isFailing_) throw platform::AutomationError(platform::status::Exception, RefreshFailure);
    }
    return editor_->invoke(name, kind, args);
  }

 private:
  platform::ObjectRef editor_;
  std::shared_ptr<std::atomic<bool>> isFailing_;
  std::shared_ptr<std::atomic<int>> refreshes_;
};

}  // namespace

// The thread is the last member, so the server it runs is complete before it starts.
ServedEditor::ServedEditor()
    : level_(standin::makeSampleLevel()),
      isFailing_(std::make_shared<std::atomic<bool>>(false)),
      refreshes_(std::make_shared<std::atomic<int>>(0)),
      server_("JED.App", std::make_shared<RefreshGate>(standin::makeApplicationObject(level_),
                                                       isFailing_, refreshes_)),
      serving_([this] { server_.run(); }) {}

ServedEditor::~ServedEditor() {
  // Stopping comes first, since join() waits for run() to return.
  server_.stop();
  serving_.join();
}

}  // namespace e2e
