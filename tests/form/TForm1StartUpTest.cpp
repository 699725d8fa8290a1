/*
 * Checks the ways start-up can go: refused for want of a host or for too low a version, completed
 * with one refresh, or broken off by an error. Start-up creates the host object, asks its Version,
 * sets the activation hook and then refreshes. Where it stops decides what a later switch back
 * does, so several tests end with one. A refusal shows a message and requests termination, while
 * an error shows the error box and leaves the window open.
 */
#include "form/TForm1.h"

#include "tests/form/FormSession.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace formtest {
namespace {

using platform::Currency;
using platform::NullValue;
using platform::Variant;
using Names = std::vector<std::string>;

// Version followed by the six calls of one refresh; Level stands twice because the sector and the
// surface are each fetched from a fresh level object.
const Names FirstRefresh = {"Version", "MapMode", "GetCurSF", "Level",
                            "GetSector", "Level", "GetSurface"};
const ShownMessage NoHost{MessageKind::Message, "START JED (v8.5+) BEFORE USE"};
const ShownMessage TooOld{MessageKind::Message, "REQUIRES JED VERSION 8.5 OR HIGHER"};

// A refused start-up makes no further host call and hooks nothing: a later activation is
// ignored too.
void expectRefused(FormSession& session, const Names& calls, const ShownMessage& message) {
  // Expects a session that has already been opened. The calls are compared again after the switch
  // back, so a hook set by mistake would show as added names.
  EXPECT_EQ(session.recorder.callNames(), calls);
  EXPECT_EQ(session.shown(), std::vector<ShownMessage>{message});
  EXPECT_TRUE(session.form->hasRequestedTermination());
  EXPECT_EQ(session.view.terminationRequests, 1);
  EXPECT_TRUE(session.view.panelText.empty());
  session.switchBack();
  EXPECT_EQ(session.recorder.callNames(), calls);
}

TEST(FormCreate, withoutHostShowsOneMessageAndAsksNothing) {
  FormSession session;
  session.recorder.refuseCreation();
  session.open();
  expectRefused(session, {}, NoHost);
  // One attempt at creating the host and no retry.
  EXPECT_EQ(session.recorder.creations(), 1);
  EXPECT_FALSE(session.state.JedApp.hasObject());
}

TEST(FormCreate, refusesVersionsBelowTheMinimumAfterAskingOnlyTheVersion) {
  // Currency counts ten-thousandths, so 8499 is 0.8499, one step below the minimum. Null is
  // treated as too low, unlike an empty value, which is an error.
  const struct {
    const char* name;
    Variant version;
  } rows[] = {
      {"double 0.84", 0.84},
      {"the double nearest 0.85", 0.85},
      {"currency 0.8499", Currency{8499}},
      {"text 0.8499", "0.8499"},
      {"double 0", 0.0},
      {"null", NullValue{}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    FormSession session;
    // Has to come before open, as start-up reads the version there and does not ask again.
    session.level.setVersion(row.version);
    session.open();
    expectRefused(session, {"Version"}, TooOld);
  }
}

TEST(FormCreate, acceptsVersionsFromTheMinimumAndRefreshesOnce) {
  // The text 0.85 and the currency 8500 pass, although the double nearest 0.85 is refused: those
  // two reach the minimum exactly.
  const struct {
    const char* name;
    Variant version;
  } rows[] = {
      {"text 0.85", "0.85"},
      {"currency 0.85", Currency{8500}},
      {"double 8.5", 8.5},
      {"double 1", 1.0},
      {"double 8500", 8500.0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    FormSession session;
    session.level.setVersion(row.version);
    session.open();
    // The whole list is compared, so a second refresh during start-up would fail here.
    EXPECT_EQ(session.recorder.callNames(), FirstRefresh);
    EXPECT_TRUE(session.shown().empty());
    EXPECT_FALSE(session.form->hasRequestedTermination());
    EXPECT_EQ(session.view.terminationRequests, 0);
    EXPECT_EQ(session.view.panelText, "0 3");
  }
}

// A Version that is no number leaves start-up through the default error box: the window
// opens, but without the activation hook and with an empty panel.
TEST(FormCreate, versionThatIsNoNumberEndsStartUpInTheErrorBox) {
  // The last row does read as a number but is too large for Currency, hence its different message.
  // The box closes each text with a full stop.
  const struct {
    const char* name;
    Variant version;
    std::string text;
  } rows[] = {
      {"empty", Variant(), "Invalid variant operation."},
      {"text", "eight and a half", "Could not convert variant of type (String) into type (Double)."},
      {"NaN", std::nan(""), "Invalid variant operation."},
      {"text beyond the fixed-point scale", "1e30",
       "Overflow while converting variant of type (String) into type (Currency)."},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    FormSession session;
    session.level.setVersion(row.version);
    session.open();
    EXPECT_EQ(session.shown(), (std::vector<ShownMessage>{{MessageKind::Error, row.text}}));
    EXPECT_FALSE(session.form->hasRequestedTermination());
    EXPECT_TRUE(session.view.panelText.empty());
    // The error came before the hook was set, so coming back makes no call and Version stays the
    // only one.
    session.switchBack();
    EXPECT_EQ(session.recorder.callNames(), Names{"Version"});
  }
}

TEST(FormCreate, failingVersionQueryEndsStartUpInTheErrorBox) {
  FormSession session;
  // The trailing blank goes and the full stop already there is not doubled.
  session.recorder.failEvery("Version", {0x80020009, "JED is busy. "});
  session.open();
  EXPECT_EQ(session.shown(),
            (std::vector<ShownMessage>{{MessageKind::Error, "JED is busy."}}));
  session.switchBack();
  EXPECT_EQ(session.recorder.callNames(), Names{"Version"});
}

// The hook is in place before the first refresh, so a later activation tries again.
TEST(FormCreate, failingFirstRefreshLeavesTheActivationHookInPlace) {
  FormSession session;
  // Calls are counted from 0: Version is 0 and MapMode is 1. Just that one call fails, so the
  // refresh at the switch back can succeed.
  session.recorder.failCall(1, {0x80020009, "no map open"});
  session.open();
  EXPECT_EQ(session.recorder.callNames(), (Names{"Version", "MapMode"}));
  EXPECT_EQ(session.shown(),
            (std::vector<ShownMessage>{{MessageKind::Error, "no map open."}}));
  EXPECT_TRUE(session.view.panelText.empty());
  session.switchBack();
  EXPECT_EQ(session.view.panelText, "0 3");
  // The first refresh stopped at MapMode, so this one call belongs to the second.
  EXPECT_EQ(session.callsNamed("GetSurface"), 1u);
}

}  // namespace
}  // namespace formtest
