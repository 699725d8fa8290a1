#include "form/TForm1.h"

#include "tests/form/FormSession.h"

#include <gtest/gtest.h>

#include <vector>

namespace formtest {
namespace {

const ShownMessage NoMapOpen{MessageKind::Error, "no map open."};

// Start-up's refresh, then one at the window's first activation, then one at each switch back.
TEST(OnActivated, refreshesAtTheFirstActivationAndAtEachSwitchBack) {
  FormSession session;
  session.open();
  ASSERT_EQ(session.callsNamed("MapMode"), 1u);
  session.form->activationChanged(true);
  EXPECT_EQ(session.callsNamed("MapMode"), 2u);
  session.form->activationChanged(true);
  EXPECT_EQ(session.callsNamed("MapMode"), 2u) << "active again without having left";
  session.level.select({0, 5});
  session.switchBack();
  EXPECT_EQ(session.callsNamed("MapMode"), 3u);
  EXPECT_EQ(session.view.panelText, "0 5");
  session.switchBack();
  EXPECT_EQ(session.callsNamed("MapMode"), 4u);
  EXPECT_TRUE(session.shown().empty());
}

// The platform reports the window inactive while the error box is up and active again once it
// has closed: that is the box coming and going, not the user coming back.
TEST(OnActivated, failingRefreshGivesOneBoxPerSwitchBack) {
  FormSession session;
  session.open();
  session.form->activationChanged(true);
  session.recorder.failEvery("MapMode", {0x80020009, "no map open"});
  session.view.whileBoxIsOpen = [&session] {
    session.form->activationChanged(false);
    session.form->activationChanged(true);
    session.form->activationChanged(false);
  };
  const std::size_t before = session.callsNamed("MapMode");
  session.switchBack();
  session.form->activationChanged(true);
  EXPECT_EQ(session.callsNamed("MapMode"), before + 1);
  EXPECT_EQ(session.shown(), std::vector<ShownMessage>{NoMapOpen});

  session.switchBack();
  session.form->activationChanged(true);
  EXPECT_EQ(session.callsNamed("MapMode"), before + 2) << "a later switch back tries again";
  EXPECT_EQ(session.shown(), (std::vector<ShownMessage>{NoMapOpen, NoMapOpen}));
}

// Start-up's box is the program's first time in front: the window's first activation after it
// makes no second refresh, later switches back try again.
TEST(OnActivated, failingFirstRefreshGivesOneBoxThenLaterSwitchesBackTryAgain) {
  FormSession session;
  session.recorder.failCall(1, {0x80020009, "no map open"});
  session.view.whileBoxIsOpen = [&session] { session.form->activationChanged(true); };
  session.open();
  session.form->activationChanged(true);
  EXPECT_EQ(session.callsNamed("MapMode"), 1u);
  EXPECT_EQ(session.shown(), std::vector<ShownMessage>{NoMapOpen});

  session.switchBack();
  EXPECT_EQ(session.callsNamed("MapMode"), 2u);
  EXPECT_EQ(session.view.panelText, "0 3");
  EXPECT_EQ(session.shown().size(), 1u);
}

// The Create command's own messages are boxes of the program's too.
TEST(OnActivated, commandsMessageBoxComingAndGoingMakesNoRefresh) {
  FormSession session;
  session.open();
  session.form->activationChanged(true);
  session.view.boxTexts[pipes::EditBox::RLBox] = "0";
  session.view.whileBoxIsOpen = [&session] { session.form->activationChanged(false); };
  const std::size_t before = session.callsNamed("MapMode");
  session.form->handle(&forms::TForm1::CreateButtonClick);
  session.form->activationChanged(true);
  EXPECT_EQ(session.callsNamed("MapMode"), before);
  EXPECT_EQ(session.shown().size(), 1u);
}

}  // namespace
}  // namespace formtest
