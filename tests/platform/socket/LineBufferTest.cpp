/*
 * Checks how a line buffer cuts a byte stream into lines, how it reports a line above its limit,
 * and how much room it holds on to. The earlier tests append strings directly, while the last one
 * lets the buffer read from a socket pair itself.
 */
#include "platform/socket/LineBuffer.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

#include <string>

namespace {

using platform::LineBuffer;

TEST(LineBuffer, handsOutLinesSplitAcrossChunks) {
  LineBuffer buffer(16);
  buffer.append("{\"a\"");
  EXPECT_EQ(buffer.takeLine(), std::nullopt);
  EXPECT_TRUE(buffer.hasPartialLine());
  // This chunk ends the open line, brings a whole one and starts a third, so two lines can be
  // taken and the lone brace waits for the next append.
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
    // The newline does not count toward the limit: at a limit of 8, eight x and a newline pass,
    // while nine x are refused even before their newline has come.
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
    // The line at the front is the one judged, so the last row expects false while "ok" still
    // stands before the nine x.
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
  // With "ok" gone the nine x are at the front, and asking for them yields nothing instead of a
  // cut line.
  EXPECT_EQ(buffer.takeLine(), std::nullopt);
  EXPECT_TRUE(buffer.isOverlong());
}

void takeAllLines(LineBuffer& buffer) {
  while (buffer.takeLine()) {
  }
}

// Sends `bytes` through a socket pair into the buffer one read at a time, taking the lines of
// each as a server does, and reads once more, as a server does after a read that filled its
// room.
void receiveThroughASocket(LineBuffer& buffer, const std::string& bytes) {
  int ends[2];
  // Non-blocking, because the closing read finds an empty socket whose other end is still open,
  // where a blocking read would wait for ever.
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0, ends), 0);
  for (std::size_t sent = 0; sent < bytes.size(); sent += LineBuffer::ReadChunkBytes) {
    const std::string chunk = bytes.substr(sent, LineBuffer::ReadChunkBytes);
    // Write and read take turns in this one thread. Writing all bytes first could fill the socket,
    // and the write would then come up short.
    ASSERT_EQ(::write(ends[1], chunk.data(), chunk.size()), static_cast<ssize_t>(chunk.size()));
    ASSERT_TRUE(buffer.receiveFrom(ends[0]));
    takeAllLines(buffer);
  }
  ASSERT_TRUE(buffer.receiveFrom(ends[0]));
  takeAllLines(buffer);
  ::close(ends[0]);
  ::close(ends[1]);
}

// Held open, a line costs at most its limit and one read; taken, it leaves little room behind.
TEST(LineBuffer, keepsNoMoreRoomThanTheLinesItHoldsNeed) {
  constexpr std::size_t Limit = 1024 * 1024;
  constexpr std::size_t Read = LineBuffer::ReadChunkBytes;
  const struct {
    const char* name;
    std::string bytes;
    // The last row still holds 512 KiB of y as an open line, so it gets the bound of an open line
    // although one was taken before.
    std::size_t mostRoom;
  } cases[] = {
      {"an open line of the limit", std::string(Limit, 'x'), Limit + Read},
      {"an open line one short of the limit", std::string(Limit - 1, 'x'), Limit + Read},
      {"a taken line of the limit", std::string(Limit, 'x') + "\n", 2 * Read},
      {"a taken line and the start of the next", std::string(Limit, 'x') + "\n{\"id\"", 2 * Read},
      {"a taken line and half of the next", std::string(Limit / 2, 'x') + "\n" +
                                                std::string(Limit / 2, 'y'), Limit + Read},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    LineBuffer buffer(Limit);
    receiveThroughASocket(buffer, row.bytes);
    EXPECT_FALSE(buffer.isOverlong());
    EXPECT_LE(buffer.roomBytes(), row.mostRoom);
  }
}

}  // namespace
