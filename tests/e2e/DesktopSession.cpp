/*
 * Builds a private desktop out of a temporary folder, an Xvfb server and openbox, in that order,
 * since each step needs the one before. The server reports its display number through its output
 * file, and environment() then hands that number, with the folder and the variables set so far, to
 * each program started later. XDG_RUNTIME_DIR is also set in the test process itself and put back
 * by the destructor, which stops the programs before it removes the folder.
 */
#include "DesktopSession.h"

#include "WaitUntil.h"

#include <stdlib.h>

#include <cstdlib>
#include <stdexcept>
#include <string_view>
#include <system_error>

extern char** environ;

namespace e2e {
namespace {

constexpr std::string_view RuntimeVariable = "XDG_RUNTIME_DIR";
// Replaced in the children's environment, whatever the test runner was started with.
constexpr std::string_view ReplacedVariables[] = {"DISPLAY", "XDG_RUNTIME_DIR", "QT_QPA_PLATFORM",
                                                  "LSAN_OPTIONS", "WAYLAND_DISPLAY"};

// The '=' right after the name keeps longer names apart: DISPLAY matches "DISPLAY=:1" but not
// "DISPLAY_X=1". The size check comes first so that the index stays inside the entry.
bool isNamed(std::string_view entry, std::string_view name) {
  return entry.size() > name.size() && entry.starts_with(name) && entry[name.size()] == '=';
}

bool isReplaced(std::string_view entry, const std::vector<std::string>& variables) {
  for (std::string_view name : ReplacedVariables) {
    if (isNamed(entry, name)) return true;
  }
  for (const std::string& variable : variables) {
    if (isNamed(entry, std::string_view(variable).substr(0, variable.find('=')))) return true;
  }
  return false;
}

std::filesystem::path makePrivateFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "kestrow-e2e-XXXXXX").string();
  // mkdtemp writes the chosen name over the X's in `pattern`, which then holds the folder's path.
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  return pattern;
}

std::optional<std::string> variable(std::string_view name) {
  const char* value = std::getenv(std::string(name).c_str());
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

// Text without a newline counts as no line yet, so a number still being written, such as "1" of
// "12", is not taken for the whole.
std::string firstLine(const std::string& text) {
  const auto end = text.find('\n');
  return end == std::string::npos ? std::string() : text.substr(0, end);
}

}  // namespace

DesktopSession::DesktopSession()
    : folder_(makePrivateFolder()), savedRuntimeDir_(variable(RuntimeVariable)) {
  ::setenv(std::string(RuntimeVariable).c_str(), folder_.c_str(), 1);
  try {
    startXServer();
    startWindowManager();
  } catch (...) {
    // The destructor does not run for a constructor that throws. The programs go first because
    // their output files lie in the folder.
    windowManager_.reset();
    xServer_.reset();
    std::filesystem::remove_all(folder_);
    throw;
  }
}

DesktopSession::~DesktopSession() {
  windowManager_.reset();
  xServer_.reset();
  if (savedRuntimeDir_) {
    ::setenv(std::string(RuntimeVariable).c_str(), savedRuntimeDir_->c_str(), 1);
  } else {
    ::unsetenv(std::string(RuntimeVariable).c_str());
  }
  std::error_code ignored;
  std::filesystem::remove_all(folder_, ignored);
}

std::vector<std::string> DesktopSession::environment() const {
  std::vector<std::string> entries;
  // Inherited entries that get a new value below are left out, so that the runner's value cannot
  // be found in place of the new one.
  for (char** entry = environ; *entry != nullptr; ++entry) {
    if (!isReplaced(*entry, variables_)) entries.emplace_back(*entry);
  }
  entries.insert(entries.end(), variables_.begin(), variables_.end());
  entries.push_back("DISPLAY=" + display_);
  entries.push_back(std::string(RuntimeVariable) + "=" + folder_.string());
  entries.push_back("QT_QPA_PLATFORM=xcb");
  // Qt and the X and font libraries keep caches alive until the process ends; see lsan.supp.
  entries.push_back("LSAN_OPTIONS=print_suppressions=0:suppressions=" E2E_LSAN_SUPPRESSIONS);
  return entries;
}

std::unique_ptr<ChildProcess> DesktopSession::start(const std::string& name,
                                                    const std::filesystem::path& program,
                                                    std::vector<std::string> arguments) {
  return std::make_unique<ChildProcess>(Launch{program, std::move(arguments), environment(),
                                               folder_ / (name + ".out"),
                                               folder_ / (name + ".err")});
}

void DesktopSession::setVariable(const std::string& entry) { variables_.push_back(entry); }

CommandResult DesktopSession::run(const std::filesystem::path& program,
                                  std::vector<std::string> arguments,
                                  std::chrono::milliseconds limit) {
  const std::string name = "command-" + std::to_string(++commandCount_);
  ChildProcess command(Launch{program, std::move(arguments), environment(),
                              folder_ / (name + ".out"), folder_ / (name + ".err")});
  // A command still running at the limit gives no code and becomes -1; `command` stops it on
  // leaving this function, after its output so far has been read.
  const std::optional<int> exitCode = command.waitForExit(limit);
  return {exitCode.value_or(-1), command.output()};
}

// -displayfd lets the server pick a free display and tell us which, once it accepts clients.
void DesktopSession::startXServer() {
  xServer_ = start("xvfb", "Xvfb",
                   {"-displayfd", "1", "-screen", "0", "1280x800x24", "-dpi", "96", "-nolisten",
                    "tcp", "-noreset"});
  std::string number;
  // An early exit of the server ends the wait as well, so a failed start is reported without
  // waiting out the limit.
  const bool isReady = waitUntil([&] {
    number = firstLine(xServer_->output());
    return !number.empty() || !xServer_->isRunning();
  });
  if (!isReady || number.empty()) {
    throw std::runtime_error("Xvfb did not start: " + xServer_->errorOutput());
  }
  display_ = ":" + number;
}

// The manager announces itself on the root window once it has taken over the screen.
void DesktopSession::startWindowManager() {
  windowManager_ = start("openbox", "openbox",
                         {"--config-file", E2E_OPENBOX_CONFIG, "--sm-disable"});
  const bool isManaging = waitUntil([this] {
    return run("xprop", {"-root", "_NET_SUPPORTING_WM_CHECK"}).output.find("window id") !=
               std::string::npos ||
           !windowManager_->isRunning();
  });
  // The wait also ends when the manager exits, so its success alone does not show that one is
  // running.
  if (!isManaging || !windowManager_->isRunning()) {
    throw std::runtime_error("openbox did not start: " + windowManager_->errorOutput());
  }
}

}  // namespace e2e
