/*
 * Checks where the runtime folder lies, which states of it are refused, how a missing one is made,
 * and which names may serve as ProgIDs. The folder tests build real entries on disk at the paths a
 * TestRuntimeDir gives them, and the refusals are told apart by their error texts.
 */
#include "platform/socket/RuntimeFolder.h"

#include "tests/support/ErrorAssert.h"
#include "tests/support/socket/TestRuntimeDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

using namespace platform;
using platformtest::expectThrowsWithText;
using platformtest::TestRuntimeDir;

TEST(RuntimeFolder, liesInTheRuntimeDirOnlyWhenThatIsAbsolute) {
  const TestRuntimeDir runtime;
  EXPECT_EQ(runtimeFolderPath(1000), runtime.base() + "/automation");
  ::setenv("XDG_RUNTIME_DIR", "/run/user/1000/", 1);
  // The slash at the end of the variable is not doubled in the result.
  EXPECT_EQ(runtimeFolderPath(1000), "/run/user/1000/automation");
  ::setenv("XDG_RUNTIME_DIR", "run/user/1000", 1);
  // A relative value would depend on the working directory, so it counts as unset. The fallback
  // name carries the uid, since /tmp is shared by all users.
  EXPECT_EQ(runtimeFolderPath(1000), "/tmp/automation-1000");
  ::setenv("XDG_RUNTIME_DIR", "", 1);
  EXPECT_EQ(runtimeFolderPath(1000), "/tmp/automation-1000");
  ::unsetenv("XDG_RUNTIME_DIR");
  EXPECT_EQ(runtimeFolderPath(1000), "/tmp/automation-1000");
}

TEST(RuntimeFolder, refusesFoldersOthersCouldReachOrReplace) {
  const TestRuntimeDir runtime;
  const std::string path = runtime.folder();
  // A private folder of the same user, so the link row can fail only for being a link.
  const std::string target = runtime.base() + "/elsewhere";
  ::mkdir(target.c_str(), 0700);
  // The two mode rows call chmod after mkdir because the umask cuts the mode given to mkdir: 0740
  // under a mask of 077 would come out as 0700.
  const struct {
    const char* name;
    void (*make)(const std::string& path, const std::string& target);
    // The last row asks for the uid after the caller's own, which makes the folder a stranger's
    // without needing root.
    uid_t user;
    std::string text;
  } cases[] = {
      {"missing", [](const std::string&, const std::string&) {}, ::geteuid(),
       "The runtime folder cannot be read: " + path + " (No such file or directory)"},
      {"a link to a good folder",
       [](const std::string& at, const std::string& to) { ::symlink(to.c_str(), at.c_str()); },
       ::geteuid(), "The runtime folder is a link: " + path},
      {"a file", [](const std::string& at, const std::string&) { std::ofstream{at}; },
       ::geteuid(), "The runtime folder is no folder: " + path},
      {"group may read", [](const std::string& at, const std::string&) {
         ::mkdir(at.c_str(), 0700);
         ::chmod(at.c_str(), 0740);
       }, ::geteuid(), "The runtime folder is open to group or others: " + path},
      {"others may enter", [](const std::string& at, const std::string&) {
         ::mkdir(at.c_str(), 0700);
         ::chmod(at.c_str(), 0701);
       }, ::geteuid(), "The runtime folder is open to group or others: " + path},
      {"another user's", [](const std::string& at, const std::string&) {
         ::mkdir(at.c_str(), 0700);
       }, ::geteuid() + 1, "The runtime folder belongs to another user: " + path},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    // Each row starts from nothing, as an entry left by the row before would make mkdir or symlink
    // fail. A link is removed itself, not the folder it points to.
    std::filesystem::remove_all(path);
    row.make(path, target);
    expectThrowsWithText<RuntimeFolderError>([&] { checkRuntimeFolder(path, row.user); },
                                             row.text);
    // A missing folder is no error for ensureRuntimeFolder, which makes it, so that row applies to
    // the plain check alone.
    if (std::string_view(row.name) != "missing") {
      expectThrowsWithText<RuntimeFolderError>([&] { ensureRuntimeFolder(path, row.user); },
                                               row.text);
    }
  }
}

TEST(RuntimeFolder, isMadePrivateWhenMissing) {
  const TestRuntimeDir runtime;
  // With a mask of 0 nothing is filtered from the requested mode, so the 0700 found below must
  // come from ensureRuntimeFolder. The mask belongs to the whole process and is put back right
  // after.
  const mode_t oldMask = ::umask(0);
  ensureRuntimeFolder(runtime.folder(), ::geteuid());
  ::umask(oldMask);
  struct stat status {};
  ASSERT_EQ(::lstat(runtime.folder().c_str(), &status), 0);
  EXPECT_TRUE(S_ISDIR(status.st_mode));
  EXPECT_EQ(status.st_mode & 07777, 0700U);
  EXPECT_NO_THROW(checkRuntimeFolder(runtime.folder(), ::geteuid()));
}

TEST(RuntimeFolder, takesOnlyPlainNamesAsProgIds) {
  const struct {
    // Only the exact names "." and ".." are refused for their dots, so "..x" passes. The last row
    // gives its length of 7 because the view would otherwise end at the zero byte and be the plain
    // name "JED".
    std::string_view progId;
    bool isPlain;
  } cases[] = {
      {"JED.App", true},   {"a", true},           {"..x", true},  {"", false},
      {".", false},        {"..", false},         {"a/b", false}, {"/JED.App", false},
      {"../JED.App", false}, {std::string_view("JED\0App", 7), false},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(std::string(row.progId));
    EXPECT_EQ(isPlainName(row.progId), row.isPlain);
  }
}

}  // namespace
