#include "WineDesktop.h"

#include <algorithm>
#include <stdexcept>

namespace e2e {
namespace {

// Making a prefix starts a dozen wine programs; on a loaded machine that takes its time.
constexpr auto PrefixWait = std::chrono::minutes(3);
constexpr std::string_view Wine = "wine";

std::vector<std::string> underWine(const std::filesystem::path& program,
                                   std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), program.string());
  return arguments;
}

}  // namespace

// No .NET or browser engine to install, no menu entries for the desktop: only the prefix.
WineDesktop::WineDesktop() {
  session_.setVariable("WINEPREFIX=" + (folder() / "prefix").string());
  session_.setVariable("HOME=" + folder().string());
  session_.setVariable("WINEARCH=win64");
  session_.setVariable("WINEDEBUG=-all");
  session_.setVariable("WINEDLLOVERRIDES=mscoree,mshtml=;winemenubuilder.exe=d");
  const CommandResult boot = session_.run("wineboot", {"-i"}, PrefixWait);
  if (boot.exitCode != 0) throw std::runtime_error("wineboot failed: " + boot.output);
  // The prefix is made by programs that outlive wineboot; they are done when the wineserver,
  // left without programs, ends.
  const CommandResult settled = session_.run("wineserver", {"-w"}, PrefixWait);
  if (settled.exitCode != 0) throw std::runtime_error("the new wine prefix did not settle");
}

// Ends every program of this prefix, the servers COM started among them.
WineDesktop::~WineDesktop() { session_.run("wineserver", {"-k"}); }

std::unique_ptr<ChildProcess> WineDesktop::start(const std::string& name,
                                                 const std::filesystem::path& program,
                                                 std::vector<std::string> arguments) {
  return session_.start(name, Wine, underWine(program, std::move(arguments)));
}

CommandResult WineDesktop::run(const std::filesystem::path& program,
                               std::vector<std::string> arguments) {
  return session_.run(Wine, underWine(program, std::move(arguments)));
}

std::string windowsPath(const std::filesystem::path& file) {
  std::string path = "Z:" + std::filesystem::absolute(file).string();
  std::replace(path.begin(), path.end(), '/', '\\');
  return path;
}

}  // namespace e2e
