#include "form/EventBoundary.h"

#include "host/HostError.h"
#include "tests/support/RecordingMessages.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace formtest {
namespace {

using testsupport::MessageKind;
using testsupport::RecordingMessages;
using testsupport::ShownMessage;

TEST(EventBoundary, showsAnEscapedErrorClosedByAFullStopAndReturns) {
  RecordingMessages messages;
  int stepsDone = 0;
  forms::runGuarded(messages, [&stepsDone] {
    ++stepsDone;
    throw host::HostError("Sector 40 does not exist");
  });
  // Reaching this line shows that the exception went no further than runGuarded; the count shows
  // that the handler was not run again.
  EXPECT_EQ(stepsDone, 1);
  EXPECT_EQ(messages.shown,
            (std::vector<ShownMessage>{{MessageKind::Error, "Sector 40 does not exist."}}));
}

TEST(EventBoundary, catchesEveryStandardError) {
  RecordingMessages messages;
  forms::runGuarded(messages, [] { throw std::overflow_error("Floating point overflow"); });
  forms::runGuarded(messages, [] { throw std::bad_alloc(); });
  // The text of bad_alloc differs between standard libraries, so only the kind of its box is
  // checked.
  ASSERT_EQ(messages.shown.size(), 2u);
  EXPECT_EQ(messages.shown[0].text, "Floating point overflow.");
  EXPECT_EQ(messages.shown[1].kind, MessageKind::Error);
}

TEST(EventBoundary, showsNothingWhenTheHandlerSucceeds) {
  RecordingMessages messages;
  bool hasRun = false;
  forms::runGuarded(messages, [&hasRun] { hasRun = true; });
  EXPECT_TRUE(hasRun);
  EXPECT_TRUE(messages.shown.empty());
}

TEST(EventBoundary, closesTheTextWithExactlyOneFullStop) {
  // A full stop is added only where text lacks one: "Already closed." stays as it is, and empty
  // text stays empty.
  const struct {
    const char* what;
    const char* shown;
  } rows[] = {
      {"Invalid variant operation", "Invalid variant operation."},
      {"OLE error 80004005", "OLE error 80004005."},
      {"Already closed.", "Already closed."},
      {"", ""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    EXPECT_EQ(forms::errorBoxText(row.what), row.shown);
  }
}

}  // namespace
}  // namespace formtest
