/*
 * Starts a program with posix_spawnp, its input taken from /dev/null and its output going to two
 * files, and tracks it until it ends. Every question whether it has ended goes through reap, which
 * stores the exit code in exitCode_ once; after that the process is neither waited for nor
 * signalled again. Output is read back from the files, so it is available while the program runs
 * and afterwards.
 */
#include "ChildProcess.h"

#include "WaitUntil.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace e2e {
namespace {

constexpr auto StopGrace = std::chrono::seconds(10);
constexpr int SignalledBase = 128;

// The pointers refer to the strings' own storage, so `texts` must outlive them unchanged; the
// closing null is how the spawn call finds the end of the array.
std::vector<char*> pointersTo(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (std::string& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

std::string readFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

class FileActions {
 public:
  FileActions() { posix_spawn_file_actions_init(&actions_); }
  FileActions(const FileActions&) = delete;
  FileActions& operator=(const FileActions&) = delete;
  ~FileActions() { posix_spawn_file_actions_destroy(&actions_); }

  void openOnto(int fd, const std::filesystem::path& file) {
    posix_spawn_file_actions_addopen(&actions_, fd, file.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
  }
  const posix_spawn_file_actions_t* get() const { return &actions_; }

 private:
  posix_spawn_file_actions_t actions_;
};

}  // namespace

ChildProcess::ChildProcess(const Launch& launch)
    : program_(launch.program), outputFile_(launch.outputFile), errorFile_(launch.errorFile) {
  FileActions actions;
  actions.openOnto(STDIN_FILENO, "/dev/null");
  actions.openOnto(STDOUT_FILENO, outputFile_);
  actions.openOnto(STDERR_FILENO, errorFile_);
  std::vector<std::string> arguments = launch.arguments;
  arguments.insert(arguments.begin(), launch.program.string());
  std::vector<std::string> environment = launch.environment;
  const int spawned = ::posix_spawnp(&pid_, launch.program.c_str(), actions.get(), nullptr,
                                    pointersTo(arguments).data(), pointersTo(environment).data());
  // posix_spawnp returns the error number itself, hence strerror on the result rather than on
  // errno.
  if (spawned != 0) {
    throw std::runtime_error("cannot start " + launch.program.string() + ": " +
                             std::strerror(spawned));
  }
}

ChildProcess::~ChildProcess() {
  if (!isRunning()) return;
  signal(SIGTERM);
  if (waitForExit(StopGrace)) return;
  signal(SIGKILL);
  // Without WNOHANG this blocks until the killed program is collected, so no zombie is left.
  reap(0);
}

bool ChildProcess::reap(int options) {
  if (exitCode_) return true;
  int status = 0;
  if (::waitpid(pid_, &status, options) != pid_) return false;
  // A program killed by signal 9 yields 128 + 9 = 137.
  exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : SignalledBase + WTERMSIG(status);
  return true;
}

bool ChildProcess::isRunning() { return !reap(WNOHANG); }

void ChildProcess::signal(int number) const {
  // Once the program is reaped, its pid may belong to another process.
  if (!exitCode_) ::kill(pid_, number);
}

std::optional<int> ChildProcess::waitForExit(std::chrono::milliseconds limit) {
  // The wait's own result is not needed: exitCode_ is still empty if the limit passed first.
  waitUntil([this] { return !isRunning(); }, limit);
  return exitCode_;
}

std::string ChildProcess::output() const { return readFile(outputFile_); }

std::string ChildProcess::errorOutput() const { return readFile(errorFile_); }

}  // namespace e2e
