#include "platform/socket/LineBuffer.h"

#include <gtest/gtest.h>

namespace {

using platform::LineBuffer;

TEST(LineBuffer, handsOutLinesSplitAcrossChunks) {
  LineBuffer buffer(16);
  buffer.append("{\"a\"");
  EXPECT_EQ(buffer.takeLine(), std::nullopt);
  EXPECT_TRUE(buffer.hasPartialLine());
  buffer.append(":1}\n{}\n{");
  EXPECT_EQ(buffer.takeLine(), "{\"a\":1}");
  EXPECT_EQ(buffer.takeLine(), "{}");
  EXPECT_EQ(buffer.takeLine(), std::nullopt);
  buffer.append("}\n");
  EXPECT_EQ(buffer.takeLine(), "{}");
  EXPECT_FALSE(buffer.hasPartialLine());
}

TEST(LineBuffer, refusesALineOverTheLimitWhetherEndedOrNot) {
  const struct {
    const char* name;
    std::string bytes;
    bool isOverlong;
  } cases[] = {
      {"at the limit, ended", std::string(8, 'x') + "\n", false},
      {"at the limit, open", std::string(8, 'x'), false},
      {"over the limit, ended", std::string(9, 'x') + "\n", true},
      {"over the limit, open", std::string(9, 'x'), true},
      {"short line before a long one", "ok\n" + std::string(9, 'x'), false},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    LineBuffer buffer(8);
    buffer.append(row.bytes);
    EXPECT_EQ(buffer.isOverlong(), row.isOverlong);
    if (row.isOverlong) {
      EXPECT_EQ(buffer.takeLine(), std::nullopt);
      EXPECT_TRUE(buffer.isOverlong());
    }
  }
}

TEST(LineBuffer, notesAnOverlongLineThatFollowsAShortOne) {
  LineBuffer buffer(8);
  buffer.append("ok\n" + std::string(9, 'x'));
  EXPECT_EQ(buffer.takeLine(), "ok");
  EXPECT_EQ(buffer.takeLine(), std::nullopt);
  EXPECT_TRUE(buffer.isOverlong());
}

}  // namespace
