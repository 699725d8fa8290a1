/*
 * Tests how ModalBoxes passes boxes on to a skin and tells the user's return from another program
 * apart from activation changes that its own boxes cause. isSwitchBack takes the new activation
 * state and depends on the calls and boxes before it, so the order of calls in each test matters.
 */
#include "form/ModalBoxes.h"

#include "tests/support/RecordingMessages.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace formtest {
namespace {

using testsupport::MessageKind;
using testsupport::RecordingMessages;
using testsupport::ShownMessage;

TEST(ModalBoxes, showsEachBoxThroughTheSkin) {
  RecordingMessages skin;
  forms::ModalBoxes boxes(skin);
  boxes.showMessage("INVALID SECTORS NUMBER");
  boxes.showError("JED has closed.");
  EXPECT_EQ(skin.shown, (std::vector<ShownMessage>{{MessageKind::Message, "INVALID SECTORS NUMBER"},
                                                   {MessageKind::Error, "JED has closed."}}));
}

TEST(ModalBoxes, firstActivationAndEachReturnAfterLeavingAreSwitchesBack) {
  RecordingMessages skin;
  forms::ModalBoxes boxes(skin);
  // The first activation counts although nothing was left before it. After that, true counts only
  // when a false came since the last true; a repeated false changes nothing.
  EXPECT_TRUE(boxes.isSwitchBack(true));
  EXPECT_FALSE(boxes.isSwitchBack(true)) << "active again without leaving";
  EXPECT_FALSE(boxes.isSwitchBack(false));
  EXPECT_FALSE(boxes.isSwitchBack(false));
  EXPECT_TRUE(boxes.isSwitchBack(true));
  EXPECT_FALSE(boxes.isSwitchBack(true));
}

// Whatever the platform reports while a box is open, and the return to the window when it has
// closed, none of it is a switch back; leaving afterwards is.
TEST(ModalBoxes, ownBoxComingAndGoingIsNoSwitchBack) {
  const struct {
    const char* name;
    std::vector<bool> whileOpen;
  } rows[] = {
      {"no change while open", {}},
      {"the window loses the focus to the box", {false}},
      {"the program looks inactive and active again", {false, true}},
      {"the user leaves and comes back to the box", {false, true, false, true}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // This skin reports activation changes from inside showError, while ModalBoxes still has the
    // box open, and keeps the answers in seen. The row {false, true} must give {false, false}.
    struct Skin : RecordingMessages {
      void showError(const std::string& text) override {
        RecordingMessages::showError(text);
        for (bool isActive : whileOpen) seen.push_back(boxes->isSwitchBack(isActive));
      }
      // A pointer set later, because the ModalBoxes constructor needs the skin to exist first.
      forms::ModalBoxes* boxes = nullptr;
      std::vector<bool> whileOpen;
      std::vector<bool> seen;
    } skin;
    forms::ModalBoxes boxes(skin);
    skin.boxes = &boxes;
    skin.whileOpen = row.whileOpen;
    // Uses up the first activation, so that a later true cannot count merely for being the first.
    ASSERT_TRUE(boxes.isSwitchBack(true));
    boxes.showError("JED has closed.");
    EXPECT_EQ(skin.seen, std::vector<bool>(row.whileOpen.size(), false));
    // The return after the box is absorbed once; the false and true that follow are a real leaving
    // and coming back, and count again.
    EXPECT_FALSE(boxes.isSwitchBack(true)) << "the window active again after the box";
    EXPECT_FALSE(boxes.isSwitchBack(false));
    EXPECT_TRUE(boxes.isSwitchBack(true));
  }
}

// A box before the window was ever active puts the program in front: the window's first
// activation after it is no switch back.
TEST(ModalBoxes, boxBeforeTheFirstActivationTakesItsPlace) {
  RecordingMessages skin;
  forms::ModalBoxes boxes(skin);
  boxes.showError("no map open.");
  // Without the box before it, this first activation would count as a switch back.
  EXPECT_FALSE(boxes.isSwitchBack(true));
  EXPECT_FALSE(boxes.isSwitchBack(false));
  EXPECT_TRUE(boxes.isSwitchBack(true));
}

TEST(ModalBoxes, boxThatEndsByAnErrorIsClosedAllTheSame) {
  struct ThrowingSkin : RecordingMessages {
    void showMessage(const std::string&) override { throw std::runtime_error("no display"); }
  } skin;
  forms::ModalBoxes boxes(skin);
  // The exception reaches the caller, yet the box must no longer count as open: otherwise the true
  // below would be taken for a change during the box and answered with false.
  EXPECT_THROW(boxes.showMessage("ZERO SECTORS"), std::runtime_error);
  EXPECT_FALSE(boxes.isSwitchBack(false));
  EXPECT_TRUE(boxes.isSwitchBack(true));
}

}  // namespace
}  // namespace formtest
