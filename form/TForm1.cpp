#include "form/TForm1.h"

#include "form/EventBoundary.h"
#include "form/FormDesign.h"
#include "form/FormView.h"
#include "form/VersionCheck.h"
#include "host/HostHandle.h"
#include "host/ToolState.h"
#include "pipe/BendMode.h"
#include "pipe/CreateCommand.h"
#include "platform/ObjectFactory.h"

#include <cstdint>
#include <exception>

namespace forms {
namespace {

using host::byRef;
using host::byValue;
using platform::CallKind;

constexpr char JedProgId[] = "JED.App";
constexpr char StartJedText[] = "START JED (v8.5+) BEFORE USE";
constexpr char TooOldText[] = "REQUIRES JED VERSION 8.5 OR HIGHER";
// The host's plan view, in which a surface is selected.
constexpr std::int32_t SurfaceMapMode = 1;

// Sends the releases a handler's objects left waiting when the handler ends, however it ends
// (an error box comes after): the program then waits on its user, and the host is not to hold
// the objects let go of until the next event.
class ReleasesSentAtEnd {
 public:
  explicit ReleasesSentAtEnd(platform::ObjectFactory& automation) : automation_(automation) {}
  ReleasesSentAtEnd(const ReleasesSentAtEnd&) = delete;
  ReleasesSentAtEnd& operator=(const ReleasesSentAtEnd&) = delete;
  ~ReleasesSentAtEnd() { automation_.sendPendingReleases(); }

 private:
  platform::ObjectFactory& automation_;
};

}  // namespace

TForm1::TForm1(FormView& view, host::ToolState& state, platform::ObjectFactory& automation)
    : view_(view), boxes_(view), state_(state), automation_(automation) {}

void TForm1::handle(Handler handler) {
  runGuarded(boxes_, [this, handler] {
    const ReleasesSentAtEnd releases(automation_);
    (this->*handler)();
  });
}

void TForm1::activationChanged(bool isActive) {
  if (boxes_.isSwitchBack(isActive) && isActivationHooked_) handle(&TForm1::OnActivated);
}

void TForm1::FormCreate() {
  if (!connectHost()) {
    showMessage(StartJedText);
    return requestTermination();
  }
  if (!isSupportedHostVersion(state_.JedApp.call("Version", CallKind::Get))) {
    showMessage(TooOldText);
    return requestTermination();
  }
  isActivationHooked_ = true;
  UpdateSurfaceSelections();
}

void TForm1::OnActivated() { UpdateSurfaceSelections(); }

void TForm1::UpdateSurfaceSelections() {
  state_.JedApp.call("MapMode", CallKind::Put, {byValue(SurfaceMapMode)});
  state_.JedApp.call("GetCurSF", CallKind::Method, {byRef(state_.CurSC), byRef(state_.CurSF)});
  host::HostHandle level;
  level.receive(state_.JedApp, "Level", CallKind::Get);
  state_.CurSector.receive(level, "GetSector", CallKind::Method, {byRef(state_.CurSC)});
  // The first level object goes before the second is fetched.
  level.release();
  level.receive(state_.JedApp, "Level", CallKind::Get);
  state_.CurSurface.receive(level, "GetSurface", CallKind::Method,
                            {byRef(state_.CurSC), byRef(state_.CurSF)});
  view_.setPanelText(std::to_string(state_.CurSC) + ' ' + std::to_string(state_.CurSF));
}

void TForm1::CreateButtonClick() { pipes::CreateButtonClick(*this, state_); }

// A shell that cannot open the page is no error of this program's.
void TForm1::VarnLinkPicDblClick() { view_.openWebPage(MakerAddress); }

void TForm1::FormClose() {}

void TForm1::RLButtonClick() {
  const std::string mode = view_.caption(Button::RLButton);
  if (mode == pipes::RadiusCaption) {
    view_.setCaption(Button::RLButton, std::string(pipes::LengthCaption));
    return setBendAngleEnabled(false);
  }
  if (mode == pipes::LengthCaption) {
    return view_.setCaption(Button::RLButton, std::string(pipes::IncrementCaption));
  }
  if (mode == pipes::IncrementCaption) {
    view_.setCaption(Button::RLButton, std::string(pipes::RadiusCaption));
    setBendAngleEnabled(true);
  }
}

std::string TForm1::createCaption() const { return view_.caption(Button::CreateButton); }

void TForm1::setCreateCaption(const std::string& caption) {
  view_.setCaption(Button::CreateButton, caption);
}

std::string TForm1::modeCaption() const { return view_.caption(Button::RLButton); }

std::string TForm1::boxText(pipes::EditBox box) const { return view_.boxText(box); }

// The box waits on the user, so the host gets what the handler has let go of so far first.
void TForm1::showMessage(const std::string& text) {
  automation_.sendPendingReleases();
  boxes_.showMessage(text);
}

void TForm1::focusBox(pipes::EditBox box) { view_.focusBox(box); }

void TForm1::updateSurfaceSelections() { UpdateSurfaceSelections(); }

// Any failure to obtain the object means the same to the user: the host is not there.
bool TForm1::connectHost() {
  try {
    state_.JedApp = host::HostHandle(automation_.createObject(JedProgId));
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

void TForm1::requestTermination() {
  hasRequestedTermination_ = true;
  view_.requestTermination();
}

// The label goes first, then the box.
void TForm1::setBendAngleEnabled(bool isEnabled) {
  view_.enableControl(Control::BendAngleLabel, isEnabled);
  view_.enableControl(Control::BendAngleBox, isEnabled);
}

}  // namespace forms
