/*
 * Drives the form's button, picture and close handlers against a fake view and a recorded host,
 * and checks what comes out: captions, enablings, focused boxes, opened pages, messages and host
 * calls. Tests that need no host use a form whose start-up was refused, so nothing but the handler
 * under test has touched the view. The others open the form normally first, and clear the recorder
 * where start-up's own calls would hide the answer. Handlers run through handle where the event's
 * route matters, since a host failure there ends as an error box, and by a direct call where they
 * just set the scene.
 */
#include "form/TForm1.h"

#include "tests/form/FormSession.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace formtest {
namespace {

using forms::Button;
using forms::Control;
using pipes::EditBox;
using Enablings = std::vector<std::pair<Control, bool>>;

// The behaviour before start-up has touched the view: no host is there.
struct RefusedForm {
  // The refusal has to be set before open, because start-up asks for the host during it. Start-up
  // then shows its one message, which is cleared so that a test can expect an empty list.
  RefusedForm() {
    session.recorder.refuseCreation();
    session.open();
    session.view.messages.shown.clear();
  }
  forms::TForm1& form() { return *session.form; }

  FormSession session;
};

TEST(RLButtonClick, cyclesTheModesAndSwitchesTheBendAngleLabelThenBox) {
  FormSession session;
  session.open();
  session.recorder.clear();
  // Start-up leaves the button at RADIUS, so the first click gives LENGTH. INCREMENT expects no
  // changes because LENGTH has already disabled the label and the box, and the fourth click shows
  // that the cycle closes after three modes.
  const struct {
    const char* caption;
    Enablings changes;
  } afterClicks[] = {
      {"LENGTH", {{Control::BendAngleLabel, false}, {Control::BendAngleBox, false}}},
      {"INCREMENT", {}},
      {"RADIUS", {{Control::BendAngleLabel, true}, {Control::BendAngleBox, true}}},
      {"LENGTH", {{Control::BendAngleLabel, false}, {Control::BendAngleBox, false}}},
  };
  for (const auto& expected : afterClicks) {
    SCOPED_TRACE(expected.caption);
    // Emptied before the click so that the comparison sees this click's changes alone, in order:
    // label, then box.
    session.view.enablings.clear();
    session.form->handle(&forms::TForm1::RLButtonClick);
    EXPECT_EQ(session.view.captions.at(Button::RLButton), expected.caption);
    EXPECT_EQ(session.view.enablings, expected.changes);
    // Disabling the box must not touch its text: the angle is still there when RADIUS enables it
    // again.
    EXPECT_EQ(session.view.boxTexts.at(EditBox::BendAngleBox), "90");
  }
  EXPECT_TRUE(session.recorder.calls().empty());
  EXPECT_TRUE(session.shown().empty());
}

// The caption itself is the mode, matched exactly: another case, a trailing blank or an empty text
// falls outside the cycle and changes nothing.
TEST(RLButtonClick, leavesAnyOtherCaptionAsItIs) {
  for (const char* caption : {"radius", "RADIUS ", "", "WAIT"}) {
    SCOPED_TRACE(caption);
    RefusedForm window;
    window.session.view.captions[Button::RLButton] = caption;
    window.form().RLButtonClick();
    EXPECT_EQ(window.session.view.captions.at(Button::RLButton), caption);
    EXPECT_TRUE(window.session.view.enablings.empty());
  }
}

TEST(VarnLinkPicDblClick, opensTheMakersAddressAndReportsNothing) {
  RefusedForm window;
  window.form().handle(&forms::TForm1::VarnLinkPicDblClick);
  EXPECT_EQ(window.session.view.openedPages,
            std::vector<std::string>{"https://varnworks.example/"});
  EXPECT_TRUE(window.session.shown().empty());
}

TEST(CreateButtonClick, buildsThePipeThenRefreshesOnDone) {
  FormSession session;
  session.open();
  // One click takes the mode from RADIUS to LENGTH, so the 10 in RLBox is read as a length.
  session.form->RLButtonClick();
  session.view.boxTexts[EditBox::RLBox] = "10";
  session.view.boxTexts[EditBox::SectorsBox] = "2";
  session.form->handle(&forms::TForm1::CreateButtonClick);
  EXPECT_EQ(session.view.captions.at(Button::CreateButton), "DONE");
  // The level starts with one sector and the run adds two, giving 3. The panel still shows
  // start-up's selection, because building alone does not refresh it.
  EXPECT_EQ(session.level.sectors().size(), 3u);
  EXPECT_EQ(session.view.panelText, "0 3");

  // On DONE the same button refreshes instead of building: the panel moves to sector 2, the last
  // of the three, and the caption returns to CREATE for another run.
  session.form->handle(&forms::TForm1::CreateButtonClick);
  EXPECT_EQ(session.view.captions.at(Button::CreateButton), "CREATE");
  EXPECT_EQ(session.view.panelText, "2 5");
  EXPECT_TRUE(session.shown().empty());
}

TEST(CreateButtonClick, hostFailureEndsInTheErrorBox) {
  FormSession session;
  session.open();
  // With the held surface emptied, the command fails when it calls on it. The caption must still
  // be CREATE afterwards, or the next click would not start a run.
  session.state.CurSurface.release();
  session.form->handle(&forms::TForm1::CreateButtonClick);
  EXPECT_EQ(session.shown(),
            (std::vector<ShownMessage>{
                {MessageKind::Error, "Variant does not reference an automation object."}}));
  EXPECT_EQ(session.view.captions.at(Button::CreateButton), "CREATE");
}

TEST(CreateButtonClick, refusalShowsTheMessageThenFocusesTheBox) {
  FormSession session;
  session.open();
  // The mode is still RADIUS here, so the zero is refused as a radius, by a plain message and not
  // an error.
  session.view.boxTexts[EditBox::RLBox] = "0";
  session.form->handle(&forms::TForm1::CreateButtonClick);
  EXPECT_EQ(session.shown(), (std::vector<ShownMessage>{
                                 {MessageKind::Message, "CANNOT HAVE A ZERO RADIUS"}}));
  EXPECT_EQ(session.view.focusedBoxes, std::vector<EditBox>{EditBox::RLBox});
}

TEST(TForm1, answersThePipeCommandsQuestionsFromItsView) {
  RefusedForm window;
  testsupport::FakeFormView& view = window.session.view;
  forms::TForm1& form = window.form();
  // Texts that are no plain numbers show that the form hands them on unparsed; judging them is
  // left to the pipe command.
  view.boxTexts = {{EditBox::RLBox, "2,5"}, {EditBox::SectorsBox, "ten"},
                   {EditBox::BendAngleBox, "-45"}};
  form.RLButtonClick();
  EXPECT_EQ(form.boxText(EditBox::RLBox), "2,5");
  EXPECT_EQ(form.boxText(EditBox::SectorsBox), "ten");
  EXPECT_EQ(form.boxText(EditBox::BendAngleBox), "-45");
  EXPECT_EQ(form.modeCaption(), "LENGTH");
  EXPECT_EQ(form.createCaption(), "CREATE");
  form.setCreateCaption("WAIT");
  EXPECT_EQ(view.captions.at(Button::CreateButton), "WAIT");
  form.focusBox(EditBox::SectorsBox);
  EXPECT_EQ(view.focusedBoxes, std::vector<EditBox>{EditBox::SectorsBox});
  form.showMessage("ZERO SECTORS");
  EXPECT_EQ(window.session.shown().back(), (ShownMessage{MessageKind::Message, "ZERO SECTORS"}));
}

TEST(FormClose, asksTheHostNothing) {
  FormSession session;
  session.open();
  // Start-up's calls are dropped here, so a call found below can only come from closing.
  session.recorder.clear();
  session.form->handle(&forms::TForm1::FormClose);
  EXPECT_TRUE(session.recorder.calls().empty());
  EXPECT_TRUE(session.shown().empty());
}

}  // namespace
}  // namespace formtest
