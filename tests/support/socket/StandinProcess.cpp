/*
 * Starts a child program with its own environment, output pipe and error file, then watches it
 * from outside. The constructor prepares the arguments and descriptors before the spawn;
 * afterwards readLine drains the pipe, while the file and memory counts come from /proc under
 * pid_. That id ties the methods together: waitForExit sets it to -1 once the child is reaped, so
 * the /proc queries belong before that.
 */
#include "tests/support/socket/StandinProcess.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <thread>

extern char** environ;

namespace standintest {
namespace {

// The equals sign is part of the match, so a variable whose name merely begins the same way is
// kept.
constexpr std::string_view RuntimeVariable = "XDG_RUNTIME_DIR=";

std::vector<std::string> environmentWith(const std::filesystem::path& runtimeDir) {
  std::vector<std::string> entries;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    if (!std::string_view(*entry).starts_with(RuntimeVariable)) entries.emplace_back(*entry);
  }
  entries.push_back(std::string(RuntimeVariable) + runtimeDir.string());
  return entries;
}

// The pointers borrow from `texts`, which must stay alive and unchanged while they are used; the
// null marks the end of the array.
std::vector<char*> pointersTo(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (std::string& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

// The shell lowers the limit, then becomes the program, which keeps its process id.
std::string programWithLimit(std::vector<std::string>& arguments, std::optional<int> limit) {
  if (!limit) {
    arguments.insert(arguments.begin(), STANDIN_PROGRAM);
    return STANDIN_PROGRAM;
  }
  // The shell takes the word after the script as $0 and the rest as "$@". With a limit of 64 it
  // runs "ulimit -n 64" and, only if that succeeds, execs the program with its arguments.
  const std::string script = "ulimit -n " + std::to_string(*limit) + " && exec \"$0\" \"$@\"";
  arguments.insert(arguments.begin(), {"/bin/sh", "-c", script, STANDIN_PROGRAM});
  return "/bin/sh";
}

}  // namespace

StandinProcess::StandinProcess(const std::filesystem::path& runtimeDir,
                               std::vector<std::string> arguments, std::optional<int> openFileLimit)
{
  std::string errorName = (runtimeDir / "stderr-XXXXXX").string();
  // mkostemp writes the chosen name over the X's, so errorName is the real path only after this
  // call.
  const int errorFd = ::mkostemp(errorName.data(), O_CLOEXEC);
  if (errorFd < 0) throw std::runtime_error("mkostemp failed");
  errorFile_ = errorName;
  int pipeFds[2];
  if (::pipe2(pipeFds, O_CLOEXEC) != 0) throw std::runtime_error("pipe2 failed");
  output_ = pipeFds[0];
  lines_ = LineReader(output_);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The copies made by dup2 lack the close-on-exec flag, so the child keeps just these and loses
  // the originals.
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, errorFd, STDERR_FILENO);
  // This inserts into `arguments`, so it must come before pointersTo takes addresses from it.
  const std::string program = programWithLimit(arguments, openFileLimit);
  std::vector<std::string> environment = environmentWith(runtimeDir);
  const int spawned = ::posix_spawn(&pid_, program.c_str(), &actions, nullptr,
                                    pointersTo(arguments).data(), pointersTo(environment).data());
  // The parent must drop its write end, or the pipe would never report end of stream after the
  // child exits.
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipeFds[1]);
  ::close(errorFd);
  // posix_spawn returns the error number itself rather than setting errno.
  if (spawned != 0) throw std::runtime_error(std::string("posix_spawn: ") + std::strerror(spawned));
}

StandinProcess::~StandinProcess() {
  if (pid_ > 0) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  ::close(output_);
}

std::optional<std::string> StandinProcess::readLine(std::chrono::milliseconds wait) {
  return lines_.readLine(wait);
}

void StandinProcess::signal(int number) const { ::kill(pid_, number); }

int StandinProcess::waitForExit(std::chrono::milliseconds wait) {
  constexpr auto Step = std::chrono::milliseconds(10);
  const auto deadline = std::chrono::steady_clock::now() + wait;
  int status = 0;
  while (::waitpid(pid_, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) return -1;
    std::this_thread::sleep_for(Step);
  }
  // A reaped id can be reused by the system, so the destructor must no longer signal it.
  pid_ = -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int StandinProcess::openFileCount() const {
  const std::filesystem::path folder = "/proc/" + std::to_string(pid_) + "/fd";
  return static_cast<int>(std::distance(std::filesystem::directory_iterator(folder),
                                        std::filesystem::directory_iterator()));
}

std::size_t StandinProcess::peakResidentBytes() const {
  constexpr std::string_view PeakField = "VmHWM:";
  constexpr std::size_t BytesPerKilobyte = 1024;
  std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with(PeakField)) {
      // stoul skips the leading blanks and stops at the unit: "VmHWM:  5120 kB" gives 5120 * 1024
      // = 5242880.
      return std::stoul(line.substr(PeakField.size())) * BytesPerKilobyte;
    }
  }
  throw std::runtime_error("no VmHWM for process " + std::to_string(pid_));
}

std::string StandinProcess::errorOutput() const {
  std::ifstream in(errorFile_);
  return {std::istreambuf_iterator<char>(in), {}};
}

}  // namespace standintest
